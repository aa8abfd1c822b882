<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr" sourcelanguage="en">
<context>
    <name>QVAuthorizationView</name>
    <message>
        <source>Padlock</source>
        <translation>Cadenas</translation>
    </message>
    <message>
        <source>Locked</source>
        <translation>Verrouillé</translation>
    </message>
    <message>
        <source>Unlocked</source>
        <translation>Déverrouillé</translation>
    </message>
    <message>
        <source>Click the padlock to make changes.</source>
        <translation>Cliquez sur le cadenas pour apporter des modifications.</translation>
    </message>
    <message>
        <source>Click the padlock to prevent further changes.</source>
        <translation>Cliquez sur le cadenas pour empêcher d’autres modifications.</translation>
    </message>
</context>
<context>
    <name>QVHyperlink</name>
    <message>
        <source>Visited</source>
        <translation>Visité</translation>
    </message>
    <message>
        <source>Not visited</source>
        <translation>Non visité</translation>
    </message>
</context>
</TS>

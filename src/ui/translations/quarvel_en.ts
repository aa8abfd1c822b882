<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="en">
<context>
    <name>QVAuthorizationView</name>
    <message>
        <source>Padlock</source>
        <translation>Padlock</translation>
    </message>
    <message>
        <source>Locked</source>
        <translation>Locked</translation>
    </message>
    <message>
        <source>Unlocked</source>
        <translation>Unlocked</translation>
    </message>
    <message>
        <source>Click the padlock to make changes.</source>
        <translation>Click the padlock to make changes.</translation>
    </message>
    <message>
        <source>Click the padlock to prevent further changes.</source>
        <translation>Click the padlock to prevent further changes.</translation>
    </message>
</context>
<context>
    <name>QVHyperlink</name>
    <message>
        <source>Visited</source>
        <translation>Visited</translation>
    </message>
    <message>
        <source>Not visited</source>
        <translation>Not visited</translation>
    </message>
</context>
</TS>

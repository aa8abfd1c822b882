<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es" sourcelanguage="en">
<context>
    <name>QVAuthorizationView</name>
    <message>
        <source>Padlock</source>
        <translation>Candado</translation>
    </message>
    <message>
        <source>Locked</source>
        <translation>Bloqueado</translation>
    </message>
    <message>
        <source>Unlocked</source>
        <translation>Desbloqueado</translation>
    </message>
    <message>
        <source>Click the padlock to make changes.</source>
        <translation>Haga clic en el candado para realizar cambios.</translation>
    </message>
    <message>
        <source>Click the padlock to prevent further changes.</source>
        <translation>Haga clic en el candado para impedir más cambios.</translation>
    </message>
</context>
<context>
    <name>QVHyperlink</name>
    <message>
        <source>Visited</source>
        <translation>Visitado</translation>
    </message>
    <message>
        <source>Not visited</source>
        <translation>No visitado</translation>
    </message>
</context>
</TS>

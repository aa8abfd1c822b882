<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="en">
<context>
    <name>QVAuthorizationView</name>
    <message>
        <source>Padlock</source>
        <translation>挂锁</translation>
    </message>
    <message>
        <source>Locked</source>
        <translation>已锁定</translation>
    </message>
    <message>
        <source>Unlocked</source>
        <translation>已解锁</translation>
    </message>
    <message>
        <source>Click the padlock to make changes.</source>
        <translation>点按挂锁以进行更改。</translation>
    </message>
    <message>
        <source>Click the padlock to prevent further changes.</source>
        <translation>点按挂锁以防止再次更改。</translation>
    </message>
</context>
<context>
    <name>QVHyperlink</name>
    <message>
        <source>Visited</source>
        <translation>已访问</translation>
    </message>
    <message>
        <source>Not visited</source>
        <translation>未访问</translation>
    </message>
</context>
</TS>

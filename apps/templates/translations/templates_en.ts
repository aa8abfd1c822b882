<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="en">
<context>
    <name>FillDialog</name>
    <message numerus="yes">
        <source>%n record(s) read; choose one to fill the form.</source>
        <translation>
            <numerusform>%n record read; choose it to fill the form.</numerusform>
            <numerusform>%n records read; choose one to fill the form.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Only the first %n record(s) are offered.</source>
        <translation>
            <numerusform>Only the first %n record is offered.</numerusform>
            <numerusform>Only the first %n records are offered.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n record(s) could not be used: %1.</source>
        <translation>
            <numerusform>%n record could not be used: %1.</numerusform>
            <numerusform>%n records could not be used: %1.</numerusform>
        </translation>
    </message>
</context>
</TS>

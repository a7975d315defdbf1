<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="pt_BR">
<context>
    <name>I18nProbe</name>
    <message>
        <source>Olá</source>
        <translation>Hello</translation>
    </message>
</context>
</TS>

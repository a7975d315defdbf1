<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_ES" sourcelanguage="pt_BR">
<context>
    <name>TF_RAnteMortemV3</name>
    <message>
        <source>Relatório Ante Mortem</source>
        <translation>Informe Ante Mortem</translation>
    </message>
    <message>
        <source>Empresa</source>
        <translation>Empresa</translation>
    </message>
    <message>
        <source>Data Abate</source>
        <translation>Fecha Faena</translation>
    </message>
    <message>
        <source>Ordenar por</source>
        <translation>Ordenar por</translation>
    </message>
    <message>
        <source>Número do Lote</source>
        <translation>Número de Lote</translation>
    </message>
    <message>
        <source>Sequência de Abate</source>
        <translation>Secuencia de Faena</translation>
    </message>
    <message>
        <source>Gerando página %1…</source>
        <translation>Generando página %1…</translation>
    </message>
    <message>
        <source>Ocultar Tempo de Viagem</source>
        <translation>Ocultar Tiempo de Viaje</translation>
    </message>
</context>
</TS>

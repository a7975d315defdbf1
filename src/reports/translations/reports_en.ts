<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="pt_BR">
<context>
    <name>TF_RAnteMortemV3</name>
    <message>
        <source>Relatório Ante Mortem</source>
        <translation>Ante Mortem Report</translation>
    </message>
    <message>
        <source>Empresa</source>
        <translation>Company</translation>
    </message>
    <message>
        <source>Data Abate</source>
        <translation>Slaughter Date</translation>
    </message>
    <message>
        <source>Ordenar por</source>
        <translation>Order by</translation>
    </message>
    <message>
        <source>Número do Lote</source>
        <translation>Lot Number</translation>
    </message>
    <message>
        <source>Sequência de Abate</source>
        <translation>Slaughter Sequence</translation>
    </message>
    <message>
        <source>Gerando página %1…</source>
        <translation>Generating page %1…</translation>
    </message>
    <message>
        <source>Ocultar Tempo de Viagem</source>
        <translation>Hide Travel Time</translation>
    </message>
</context>
</TS>

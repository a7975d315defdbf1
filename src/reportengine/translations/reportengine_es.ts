<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_ES" sourcelanguage="pt_BR">
<context>
    <name>ReportEngine</name>
    <message>
        <source>O relatório %1 imprime o campo %2, que não existe nos seus dados.</source>
        <translation>El informe %1 imprime el campo %2, que no existe en sus datos.</translation>
    </message>
    <message>
        <source>A linha %1 dos dados já foi liberada.</source>
        <translation>La fila %1 de los datos ya fue liberada.</translation>
    </message>
    <message>
        <source>Não foi possível gravar o arquivo PDF %1: %2</source>
        <translation>No fue posible grabar el archivo PDF %1: %2</translation>
    </message>
    <message>
        <source>Não foi possível reler o PDF que está sendo gravado.</source>
        <translation>No fue posible releer el PDF que se está grabando.</translation>
    </message>
    <message>
        <source>Não foi possível reler o PDF que está sendo gravado: %1</source>
        <translation>No fue posible releer el PDF que se está grabando: %1</translation>
    </message>
    <message>
        <source>O relatório %1 não tem um item chamado %2.</source>
        <translation>El informe %1 no tiene un elemento llamado %2.</translation>
    </message>
    <message>
        <source>O relatório %1 não tem a página %2.</source>
        <translation>El informe %1 no tiene la página %2.</translation>
    </message>
    <message>
        <source>Relatório %1: não há dispositivo em que desenhar.</source>
        <translation>Informe %1: no hay dispositivo en que dibujar.</translation>
    </message>
    <message>
        <source>Relatório %1: não foi possível iniciar a página %2.</source>
        <translation>Informe %1: no fue posible iniciar la página %2.</translation>
    </message>
    <message>
        <source>Relatório %1: não foi possível iniciar o PDF.</source>
        <translation>Informe %1: no fue posible iniciar el PDF.</translation>
    </message>
    <message>
        <source>Relatório %1: não foi possível iniciar a impressora %2.</source>
        <translation>Informe %1: no fue posible iniciar la impresora %2.</translation>
    </message>
    <message>
        <source>Uma linha de %1 valores não corresponde a %2 campos.</source>
        <translation>Una línea de %1 valores no corresponde a %2 campos.</translation>
    </message>
    <message>
        <source>Layout de relatório %1: %2 %3</source>
        <translation>Diseño de informe %1: %2 %3</translation>
    </message>
    <message>
        <source>Layout de relatório %1: JSON inválido na posição %2: %3</source>
        <translation>Diseño de informe %1: JSON inválido en la posición %2: %3</translation>
    </message>
    <message>
        <source>Layout de relatório %1: não é um objeto JSON</source>
        <translation>Diseño de informe %1: no es un objeto JSON</translation>
    </message>
    <message>
        <source>Não foi possível ler o layout de relatório %1: %2</source>
        <translation>No fue posible leer el diseño de informe %1: %2</translation>
    </message>
    <message>
        <source>deve ser uma lista</source>
        <translation>debe ser una lista</translation>
    </message>
    <message>
        <source>deve ser um objeto</source>
        <translation>debe ser un objeto</translation>
    </message>
    <message>
        <source>cabeçalho e rodapé não deixam espaço para o corpo</source>
        <translation>encabezado y pie no dejan espacio para el cuerpo</translation>
    </message>
    <message>
        <source>tem a chave desconhecida "%1"</source>
        <translation>tiene la clave desconocida "%1"</translation>
    </message>
    <message>
        <source>precisa de "%1" como objeto</source>
        <translation>necesita "%1" como objeto</translation>
    </message>
    <message>
        <source>precisa de "%1" como número</source>
        <translation>necesita "%1" como número</translation>
    </message>
    <message>
        <source>tem "%1" negativo</source>
        <translation>tiene "%1" negativo</translation>
    </message>
    <message>
        <source>precisa de "%1" como texto</source>
        <translation>necesita "%1" como texto</translation>
    </message>
    <message>
        <source>precisa de "%1" como true ou false</source>
        <translation>necesita "%1" como true o false</translation>
    </message>
    <message>
        <source>tem "%1" fora de: %2</source>
        <translation>tiene "%1" fuera de: %2</translation>
    </message>
    <message>
        <source>as margens não deixam área de impressão</source>
        <translation>los márgenes no dejan área de impresión</translation>
    </message>
    <message>
        <source>tem um tamanho de fonte fora dos limites</source>
        <translation>tiene un tamaño de fuente fuera de los límites</translation>
    </message>
    <message>
        <source>precisa de "items" como lista</source>
        <translation>necesita "items" como lista</translation>
    </message>
    <message>
        <source>precisa de um "type"</source>
        <translation>necesita un "type"</translation>
    </message>
    <message>
        <source>tem uma rotação diferente de 0, 90, 180 ou 270</source>
        <translation>tiene una rotación distinta de 0, 90, 180 o 270</translation>
    </message>
    <message>
        <source>só pode crescer como memo</source>
        <translation>solo puede crecer como memo</translation>
    </message>
    <message>
        <source>não pode crescer quando girado</source>
        <translation>no puede crecer cuando está girado</translation>
    </message>
    <message>
        <source>é um texto fixo e não aceita "field" nem "variable"</source>
        <translation>es un texto fijo y no acepta "field" ni "variable"</translation>
    </message>
    <message>
        <source>precisa de "field" ou "text"</source>
        <translation>necesita "field" o "text"</translation>
    </message>
    <message>
        <source>precisa de uma "variable"</source>
        <translation>necesita una "variable"</translation>
    </message>
    <message>
        <source>não aceita "text"</source>
        <translation>no acepta "text"</translation>
    </message>
    <message>
        <source>tem uma espessura de linha fora dos limites</source>
        <translation>tiene un grosor de línea fuera de los límites</translation>
    </message>
    <message>
        <source>precisa de "%1" como lista de pelo menos duas posições</source>
        <translation>necesita "%1" como lista de al menos dos posiciones</translation>
    </message>
    <message>
        <source>tem em "%1" uma posição que não é um comprimento</source>
        <translation>tiene en "%1" una posición que no es una longitud</translation>
    </message>
    <message>
        <source>precisa de "%1" em ordem crescente</source>
        <translation>necesita "%1" en orden creciente</translation>
    </message>
</context>
</TS>

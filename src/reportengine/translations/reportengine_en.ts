<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="pt_BR">
<context>
    <name>ReportEngine</name>
    <message>
        <source>O relatório %1 imprime o campo %2, que não existe nos seus dados.</source>
        <translation>Report %1 prints the field %2, which its data does not have.</translation>
    </message>
    <message>
        <source>A linha %1 dos dados já foi liberada.</source>
        <translation>Row %1 of the data was already let go.</translation>
    </message>
    <message>
        <source>Não foi possível gravar o arquivo PDF %1: %2</source>
        <translation>The PDF file %1 cannot be written: %2</translation>
    </message>
    <message>
        <source>Não foi possível reler o PDF que está sendo gravado.</source>
        <translation>The PDF being written cannot be read back.</translation>
    </message>
    <message>
        <source>Não foi possível reler o PDF que está sendo gravado: %1</source>
        <translation>The PDF being written cannot be read back: %1</translation>
    </message>
    <message>
        <source>O relatório %1 não tem um item chamado %2.</source>
        <translation>Report %1 has no item named %2.</translation>
    </message>
    <message>
        <source>O relatório %1 não tem a página %2.</source>
        <translation>Report %1 has no page %2.</translation>
    </message>
    <message>
        <source>Relatório %1: não há dispositivo em que desenhar.</source>
        <translation>Report %1: there is no device to draw on.</translation>
    </message>
    <message>
        <source>Relatório %1: não foi possível iniciar a página %2.</source>
        <translation>Report %1: page %2 cannot be started.</translation>
    </message>
    <message>
        <source>Relatório %1: não foi possível iniciar o PDF.</source>
        <translation>Report %1: the PDF cannot be started.</translation>
    </message>
    <message>
        <source>Relatório %1: não foi possível iniciar a impressora %2.</source>
        <translation>Report %1: the printer %2 cannot be started.</translation>
    </message>
    <message>
        <source>Uma linha de %1 valores não corresponde a %2 campos.</source>
        <translation>A row of %1 values does not match %2 fields.</translation>
    </message>
    <message>
        <source>Layout de relatório %1: %2 %3</source>
        <translation>Report layout %1: %2 %3</translation>
    </message>
    <message>
        <source>Layout de relatório %1: JSON inválido na posição %2: %3</source>
        <translation>Report layout %1: not valid JSON at offset %2: %3</translation>
    </message>
    <message>
        <source>Layout de relatório %1: não é um objeto JSON</source>
        <translation>Report layout %1: not a JSON object</translation>
    </message>
    <message>
        <source>Não foi possível ler o layout de relatório %1: %2</source>
        <translation>Report layout %1 cannot be read: %2</translation>
    </message>
    <message>
        <source>deve ser uma lista</source>
        <translation>must be a list</translation>
    </message>
    <message>
        <source>deve ser um objeto</source>
        <translation>must be an object</translation>
    </message>
    <message>
        <source>cabeçalho e rodapé não deixam espaço para o corpo</source>
        <translation>header and footer leave no room for the body</translation>
    </message>
    <message>
        <source>tem a chave desconhecida "%1"</source>
        <translation>has an unknown key "%1"</translation>
    </message>
    <message>
        <source>precisa de "%1" como objeto</source>
        <translation>needs "%1" as an object</translation>
    </message>
    <message>
        <source>precisa de "%1" como número</source>
        <translation>needs "%1" as a number</translation>
    </message>
    <message>
        <source>tem "%1" negativo</source>
        <translation>has a negative "%1"</translation>
    </message>
    <message>
        <source>precisa de "%1" como texto</source>
        <translation>needs "%1" as a text</translation>
    </message>
    <message>
        <source>precisa de "%1" como true ou false</source>
        <translation>needs "%1" as true or false</translation>
    </message>
    <message>
        <source>tem "%1" fora de: %2</source>
        <translation>has "%1" not one of: %2</translation>
    </message>
    <message>
        <source>as margens não deixam área de impressão</source>
        <translation>margins leave no printable area</translation>
    </message>
    <message>
        <source>tem um tamanho de fonte fora dos limites</source>
        <translation>has a font size out of range</translation>
    </message>
    <message>
        <source>precisa de "items" como lista</source>
        <translation>needs "items" as a list</translation>
    </message>
    <message>
        <source>precisa de um "type"</source>
        <translation>needs a "type"</translation>
    </message>
    <message>
        <source>tem uma rotação diferente de 0, 90, 180 ou 270</source>
        <translation>has a rotation other than 0, 90, 180 or 270</translation>
    </message>
    <message>
        <source>só pode crescer como memo</source>
        <translation>can grow only as a memo</translation>
    </message>
    <message>
        <source>não pode crescer quando girado</source>
        <translation>cannot grow when rotated</translation>
    </message>
    <message>
        <source>é um texto fixo e não aceita "field" nem "variable"</source>
        <translation>is a fixed text and takes neither "field" nor "variable"</translation>
    </message>
    <message>
        <source>precisa de "field" ou "text"</source>
        <translation>needs either "field" or "text"</translation>
    </message>
    <message>
        <source>precisa de uma "variable"</source>
        <translation>needs a "variable"</translation>
    </message>
    <message>
        <source>não aceita "text"</source>
        <translation>takes no "text"</translation>
    </message>
    <message>
        <source>tem uma espessura de linha fora dos limites</source>
        <translation>has a line width out of range</translation>
    </message>
    <message>
        <source>precisa de "%1" como lista de pelo menos duas posições</source>
        <translation>needs "%1" as a list of at least two positions</translation>
    </message>
    <message>
        <source>tem em "%1" uma posição que não é um comprimento</source>
        <translation>has a position in "%1" that is not a length</translation>
    </message>
    <message>
        <source>precisa de "%1" em ordem crescente</source>
        <translation>needs "%1" in ascending order</translation>
    </message>
</context>
</TS>

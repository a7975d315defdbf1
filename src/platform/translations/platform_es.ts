<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_ES" sourcelanguage="pt_BR">
<context>
    <name>SystemError</name>
    <message>
        <source>a cota de disco do usuário se esgotou</source>
        <translation>se agotó la cuota de disco del usuario</translation>
    </message>
    <message>
        <source>erro de entrada e saída no dispositivo</source>
        <translation>error de entrada y salida en el dispositivo</translation>
    </message>
    <message>
        <source>erro desconhecido</source>
        <translation>error desconocido</translation>
    </message>
    <message>
        <source>há arquivos abertos demais neste processo</source>
        <translation>hay demasiados archivos abiertos en este proceso</translation>
    </message>
    <message>
        <source>há arquivos abertos demais no sistema</source>
        <translation>hay demasiados archivos abiertos en el sistema</translation>
    </message>
    <message>
        <source>não há espaço livre no dispositivo</source>
        <translation>no queda espacio libre en el dispositivo</translation>
    </message>
    <message>
        <source>não há memória suficiente</source>
        <translation>no hay memoria suficiente</translation>
    </message>
    <message>
        <source>não é um arquivo comum</source>
        <translation>no es un archivo común</translation>
    </message>
    <message>
        <source>o arquivo ficou grande demais para o sistema de arquivos</source>
        <translation>el archivo quedó demasiado grande para el sistema de archivos</translation>
    </message>
    <message>
        <source>o arquivo já existe</source>
        <translation>el archivo ya existe</translation>
    </message>
    <message>
        <source>o arquivo ou a pasta não existe</source>
        <translation>el archivo o la carpeta no existe</translation>
    </message>
    <message>
        <source>o arquivo ou o dispositivo está ocupado</source>
        <translation>el archivo o el dispositivo está ocupado</translation>
    </message>
    <message>
        <source>o arquivo passou do tamanho máximo permitido a este processo (%1)</source>
        <translation>el archivo superó el tamaño máximo permitido a este proceso (%1)</translation>
    </message>
    <message>
        <source>o caminho passa por links simbólicos demais</source>
        <translation>la ruta pasa por demasiados enlaces simbólicos</translation>
    </message>
    <message>
        <source>o dispositivo não existe</source>
        <translation>el dispositivo no existe</translation>
    </message>
    <message>
        <source>o nome do arquivo é longo demais</source>
        <translation>el nombre del archivo es demasiado largo</translation>
    </message>
    <message>
        <source>o sistema de arquivos só permite leitura</source>
        <translation>el sistema de archivos es de solo lectura</translation>
    </message>
    <message>
        <source>operação não permitida</source>
        <translation>operación no permitida</translation>
    </message>
    <message>
        <source>permissão negada</source>
        <translation>permiso denegado</translation>
    </message>
    <message>
        <source>uma parte do caminho não é uma pasta</source>
        <translation>una parte de la ruta no es una carpeta</translation>
    </message>
    <message>
        <source>é uma pasta</source>
        <translation>es una carpeta</translation>
    </message>
</context>
</TS>

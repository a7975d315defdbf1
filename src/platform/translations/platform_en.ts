<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="pt_BR">
<context>
    <name>SystemError</name>
    <message>
        <source>a cota de disco do usuário se esgotou</source>
        <translation>the user&apos;s disk quota is exhausted</translation>
    </message>
    <message>
        <source>erro de entrada e saída no dispositivo</source>
        <translation>input/output error on the device</translation>
    </message>
    <message>
        <source>erro desconhecido</source>
        <translation>unknown error</translation>
    </message>
    <message>
        <source>há arquivos abertos demais neste processo</source>
        <translation>too many open files in this process</translation>
    </message>
    <message>
        <source>há arquivos abertos demais no sistema</source>
        <translation>too many open files in the system</translation>
    </message>
    <message>
        <source>não há espaço livre no dispositivo</source>
        <translation>no space left on device</translation>
    </message>
    <message>
        <source>não há memória suficiente</source>
        <translation>not enough memory</translation>
    </message>
    <message>
        <source>não é um arquivo comum</source>
        <translation>it is not a regular file</translation>
    </message>
    <message>
        <source>o arquivo ficou grande demais para o sistema de arquivos</source>
        <translation>the file grew too large for the file system</translation>
    </message>
    <message>
        <source>o arquivo já existe</source>
        <translation>the file already exists</translation>
    </message>
    <message>
        <source>o arquivo ou a pasta não existe</source>
        <translation>no such file or folder</translation>
    </message>
    <message>
        <source>o arquivo ou o dispositivo está ocupado</source>
        <translation>the file or device is busy</translation>
    </message>
    <message>
        <source>o arquivo passou do tamanho máximo permitido a este processo (%1)</source>
        <translation>the file went past the size this process may write (%1)</translation>
    </message>
    <message>
        <source>o caminho passa por links simbólicos demais</source>
        <translation>the path goes through too many symbolic links</translation>
    </message>
    <message>
        <source>o dispositivo não existe</source>
        <translation>no such device</translation>
    </message>
    <message>
        <source>o nome do arquivo é longo demais</source>
        <translation>the file name is too long</translation>
    </message>
    <message>
        <source>o sistema de arquivos só permite leitura</source>
        <translation>the file system is read-only</translation>
    </message>
    <message>
        <source>operação não permitida</source>
        <translation>operation not permitted</translation>
    </message>
    <message>
        <source>permissão negada</source>
        <translation>permission denied</translation>
    </message>
    <message>
        <source>uma parte do caminho não é uma pasta</source>
        <translation>a part of the path is not a folder</translation>
    </message>
    <message>
        <source>é uma pasta</source>
        <translation>it is a folder</translation>
    </message>
</context>
</TS>

#pragma once
// The table of SystemErrorText.h: the module's wording of the system's error
// numbers. Kept in a header of its own so that the translation tools of the
// Qt side read the texts.
#include "SystemErrorText.h"

#include <cerrno>

// Marks the texts for the translation catalogues without Qt.
#ifndef QT_TRANSLATE_NOOP
#define QT_TRANSLATE_NOOP(context, text) text
#endif

namespace platform {

inline constexpr SystemErrorText kSystemErrorTexts[] = {
    {ENOSPC, QT_TRANSLATE_NOOP("SystemError", "não há espaço livre no dispositivo")},
    {EDQUOT, QT_TRANSLATE_NOOP("SystemError", "a cota de disco do usuário se esgotou")},
    {EFBIG, QT_TRANSLATE_NOOP("SystemError", "o arquivo ficou grande demais para o sistema de arquivos")},
    {ENOENT, QT_TRANSLATE_NOOP("SystemError", "o arquivo ou a pasta não existe")},
    {ENOTDIR, QT_TRANSLATE_NOOP("SystemError", "uma parte do caminho não é uma pasta")},
    {EACCES, QT_TRANSLATE_NOOP("SystemError", "permissão negada")},
    {EPERM, QT_TRANSLATE_NOOP("SystemError", "operação não permitida")},
    {EROFS, QT_TRANSLATE_NOOP("SystemError", "o sistema de arquivos só permite leitura")},
    {ENAMETOOLONG, QT_TRANSLATE_NOOP("SystemError", "o nome do arquivo é longo demais")},
    {EISDIR, QT_TRANSLATE_NOOP("SystemError", "é uma pasta")},
    {ELOOP, QT_TRANSLATE_NOOP("SystemError", "o caminho passa por links simbólicos demais")},
    {EIO, QT_TRANSLATE_NOOP("SystemError", "erro de entrada e saída no dispositivo")},
    {EBUSY, QT_TRANSLATE_NOOP("SystemError", "o arquivo ou o dispositivo está ocupado")},
    {EMFILE, QT_TRANSLATE_NOOP("SystemError", "há arquivos abertos demais neste processo")},
    {ENFILE, QT_TRANSLATE_NOOP("SystemError", "há arquivos abertos demais no sistema")},
    {ENOMEM, QT_TRANSLATE_NOOP("SystemError", "não há memória suficiente")},
    {EEXIST, QT_TRANSLATE_NOOP("SystemError", "o arquivo já existe")},
    {ENXIO, QT_TRANSLATE_NOOP("SystemError", "o dispositivo não existe")},
    {kNotARegularFile, QT_TRANSLATE_NOOP("SystemError", "não é um arquivo comum")},
    {0, QT_TRANSLATE_NOOP("SystemError", "erro desconhecido")}, // no error number was left
};

// The size limit of the process's files, which a write past it meets as EFBIG.
inline constexpr const char* kFileSizeLimitText =
    QT_TRANSLATE_NOOP("SystemError", "o arquivo passou do tamanho máximo permitido a este processo (%1)");

} // namespace platform

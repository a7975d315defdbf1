#pragma once
// The module library's entry points, as the host resolves them. Each keeps
// its argument slots: the host values in the first (and DBSync's third) slot
// are accepted and ignored. None returns a result. An error is thrown to the
// caller as an Exception (see datalayer/Exceptions.h).
#include "datalayer/Engine.h"

extern "C" {
// Hands the host's open connection to the module and switches its language.
using DBSyncProc = void (*)(void* hostValue1, hDBIDb hostDatabase, void* hostValue3);
// Shows the ante-mortem report; modal when `modal` is not 0.
using ExFRAnteMortemV3Proc = void (*)(void* hostValue1, unsigned char modal);
// Shows the ante-mortem notice of one slaughter date (days since 1899-12-30)
// and company (0: all) in the preview window, modal.
using ExFPreviewAnteMortemV3Proc = void (*)(void* hostValue1, double dataAbate, int empresa);
// Frees the module's shared objects before the library is unloaded.
using LibExitProc = void (*)();
// Shows the export dialog for the ante-mortem rows of a company (0: all), a
// slaughter date (days since 1899-12-30) and an order (0 lot, 1 sequence).
using ExFRAnteMortemV3ExportarProc = void (*)(void* hostValue1, double company, double slaughterDate, int order);
}

namespace module_library {

// The library's base name; the platform adds its prefix and suffix
// ("libantemortem_module.so").
inline constexpr const char* kBaseName = "antemortem_module";

inline constexpr const char* kDBSync = "DBSync";
inline constexpr const char* kExFRAnteMortemV3 = "Ex_F_RAnteMortemV3";
inline constexpr const char* kExFPreviewAnteMortemV3 = "Ex_F_PreviewAnteMortemV3";
inline constexpr const char* kLibExit = "LibExit";
inline constexpr const char* kExFRAnteMortemV3Exportar = "Ex_F_RAnteMortemV3Exportar";

} // namespace module_library

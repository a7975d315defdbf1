#pragma once
// The library that holds the soap command, and the loader the antemortem
// program runs it through.
#include <QStringList>

extern "C" int antemortem_run_soap(const QStringList& arguments);

namespace cli {

// The library's file name, looked for beside the program.
inline constexpr const char* kSoapCommandLibrary = "libantemortem_soap.so";

// Loads the library and runs the soap command; a missing library is an error
// on standard error (exit code 3).
int runSoapFromLibrary(const QStringList& arguments);

} // namespace cli

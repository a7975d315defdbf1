#pragma once
// Where things are on this machine, in Qt terms.
#include <QString>

namespace platform {

// The machine-wide folder for shared application data (/var/lib, or
// ANTEMORTEM_COMMON_DATA_DIR). Not created.
QString commonDataFolderPath();

// The folder of the executable or shared library holding the given address
// (the module passes an address of its own to find the folder it was loaded
// from); empty when it cannot be told.
QString folderOfModuleContaining(const void* address);

// The folder holding a library or helper program shipped with the program in
// programFolder: that folder in a build tree, the installed private library
// folder once installed (InstalledLayout.h).
QString privateLibraryFolder(const QString& programFolder, const QString& fileName);

// The file name of a shared library on this platform ("PDFSplitMerge" ->
// "libPDFSplitMerge.so").
QString sharedLibraryFile(const QString& baseName);

// An executable of the given name: the one in `preferredFolder` when there is
// one, else the one found on the search path, else the bare name.
QString locateProgram(const QString& name, const QString& preferredFolder);

} // namespace platform

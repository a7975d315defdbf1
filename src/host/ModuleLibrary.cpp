/*
 * Loads the module library, resolves its entry points by name and wraps each one in a method with
 * the host's own types. A library without a required entry point is unloaded and reported as a
 * StartupError; an optional one leaves a null pointer, which the matching method tests before
 * calling. The module's exit routine runs at most once and before the library is unloaded.
 */
#include "ModuleLibrary.h"
#include "HostOptions.h"
#include "datalayer/DateTime.h"
#include "datalayer/Exceptions.h"

#include <QDir>

namespace host {

namespace {

// The entry points the host resolves; a missing required one stops the host.
struct EntryPoint {
    const char* name;
    bool required;
};
// The flag decides the constructor's check alone: an entry marked false needs its own null test in
// the method that calls it.
constexpr EntryPoint kEntryPoints[] = {
    {module_library::kDBSync, true},
    {module_library::kExFRAnteMortemV3, true},
    {module_library::kExFPreviewAnteMortemV3, false},
    {module_library::kLibExit, true},
    {module_library::kExFRAnteMortemV3Exportar, false},
};

} // namespace

ModuleLibrary::ModuleLibrary(const QString& folder)
    : library_(QDir(folder).filePath(QString::fromLatin1(module_library::kBaseName)))
{
    if (!library_.load())
        throw StartupError(QStringLiteral("Cannot load the module library %1 from %2: %3")
                               .arg(QString::fromLatin1(module_library::kBaseName), folder, library_.errorString()),
                           ExitFailure);
    for (const EntryPoint& entry : kEntryPoints) {
        if (entry.required && !library_.resolve(entry.name)) {
            const QString file = library_.fileName();
            // The destructor does not run for a constructor that throws, so the library is
            // unloaded by hand, without calling the module's exit routine.
            library_.unload();
            throw StartupError(QStringLiteral("The module library %1 does not export %2.")
                                   .arg(file, QString::fromLatin1(entry.name)),
                               ExitFailure);
        }
    }
    // The casts are unchecked: each type must match the signature the module really exports, or
    // the call misreads its arguments.
    dbSync_ = reinterpret_cast<DBSyncProc>(library_.resolve(module_library::kDBSync));
    exFRAnteMortemV3_ = reinterpret_cast<ExFRAnteMortemV3Proc>(library_.resolve(module_library::kExFRAnteMortemV3));
    libExit_ = reinterpret_cast<LibExitProc>(library_.resolve(module_library::kLibExit));
    exFPreviewAnteMortemV3_ =
        reinterpret_cast<ExFPreviewAnteMortemV3Proc>(library_.resolve(module_library::kExFPreviewAnteMortemV3));
    exFRAnteMortemV3Exportar_ =
        reinterpret_cast<ExFRAnteMortemV3ExportarProc>(library_.resolve(module_library::kExFRAnteMortemV3Exportar));
}

ModuleLibrary::~ModuleLibrary()
{
    // The exit routine is code inside the library, so it has to run before the unload.
    exit();
    library_.unload();
}

void ModuleLibrary::dbSync(hDBIDb database)
{
    // The host passes no values in the slots the module ignores.
    dbSync_(nullptr, database, nullptr);
}

void ModuleLibrary::showReport(bool modal)
{
    exFRAnteMortemV3_(nullptr, modal ? 1 : 0);
}

void ModuleLibrary::showPreview(const QDate& dataAbate, qint64 company)
{
    if (!exFPreviewAnteMortemV3_)
        throw Exception(QStringLiteral("The module library %1 has no preview.").arg(fileName()));
    // The date crosses as a plain number of days, and the company is narrowed to int here, whereas
    // exportReport passes it as a double.
    exFPreviewAnteMortemV3_(nullptr, TDateTime::fromDate(dataAbate).days(), static_cast<int>(company));
}

void ModuleLibrary::exportReport(qint64 company, const QDate& slaughterDate, int order)
{
    if (!exFRAnteMortemV3Exportar_)
        throw StartupError(QStringLiteral("The module library %1 does not export %2.")
                               .arg(fileName(), QString::fromLatin1(module_library::kExFRAnteMortemV3Exportar)),
                           ExitFailure);
    exFRAnteMortemV3Exportar_(nullptr, static_cast<double>(company), TDateTime::fromDate(slaughterDate).days(), order);
}

void ModuleLibrary::exit()
{
    if (exited_)
        return;
    // Set before the call, so that a later exit(), such as the destructor's after an explicit one,
    // does nothing even if this call throws.
    exited_ = true;
    libExit_();
}

} // namespace host

#pragma once
// The module library loaded at run time from the host program's own folder,
// with its entry points resolved. Destroying it ends the module (LibExit)
// when that was not done yet, then unloads the library.
#include <QDate>
#include <QLibrary>
#include <QString>

#include "plugin/ModuleExports.h"

namespace host {

class ModuleLibrary {
public:
    // Loads the library from `folder` and resolves its entry points; throws
    // StartupError naming the file or the missing export.
    explicit ModuleLibrary(const QString& folder);
    ~ModuleLibrary();
    ModuleLibrary(const ModuleLibrary&) = delete;
    ModuleLibrary& operator=(const ModuleLibrary&) = delete;

    QString fileName() const { return library_.fileName(); }

    void dbSync(hDBIDb database);
    void showReport(bool modal);
    // The notice of a slaughter date and company (0: all) in the module's
    // preview window. Only when the module exports it.
    bool canPreview() const { return exFPreviewAnteMortemV3_ != nullptr; }
    void showPreview(const QDate& dataAbate, qint64 company);
    // Whether the library offers the export dialog of the report's rows.
    bool canExport() const { return exFRAnteMortemV3Exportar_ != nullptr; }
    void exportReport(qint64 company, const QDate& slaughterDate, int order);
    void exit();

private:
    QLibrary library_;
    DBSyncProc dbSync_ = nullptr;
    ExFRAnteMortemV3Proc exFRAnteMortemV3_ = nullptr;
    ExFPreviewAnteMortemV3Proc exFPreviewAnteMortemV3_ = nullptr;
    LibExitProc libExit_ = nullptr;
    ExFRAnteMortemV3ExportarProc exFRAnteMortemV3Exportar_ = nullptr; // optional
    bool exited_ = false;
};

} // namespace host

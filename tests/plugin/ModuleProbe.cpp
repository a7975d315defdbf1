// Loads the module library in a process without the host's QApplication
// ("none": no application object at all, "core": only a QCoreApplication)
// and calls its first export. Prints the error it gives and exits with 0 when
// the export failed cleanly, 1 when it did not fail.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <cstdio>
#include <memory>

#include "datalayer/Exceptions.h"
#include "plugin/ModuleExports.h"

int main(int argc, char** argv)
{
    const bool withCore = argc > 1 && qstrcmp(argv[1], "core") == 0;
    std::unique_ptr<QCoreApplication> core;
    if (withCore)
        core = std::make_unique<QCoreApplication>(argc, argv);

    const QString folder = QFileInfo(QString::fromLocal8Bit(argv[0])).absolutePath();
    QLibrary library(QDir(folder).filePath(QString::fromLatin1(module_library::kBaseName)));
    if (!library.load()) {
        std::fprintf(stderr, "%s\n", qPrintable(library.errorString()));
        return 2;
    }
    auto dbSync = reinterpret_cast<DBSyncProc>(library.resolve(module_library::kDBSync));
    auto libExit = reinterpret_cast<LibExitProc>(library.resolve(module_library::kLibExit));
    int result = 1;
    try {
        dbSync(nullptr, nullptr, nullptr);
        std::printf("DBSync did not fail\n");
    } catch (const Exception& error) {
        std::printf("%s\n", qPrintable(error.message()));
        result = 0;
    }
    libExit();
    library.unload();
    return result;
}

// zariz-host --db DIR|URL [--company N] [--language 1|2|3] [--report modal|modeless]
//            [--export YYYY-MM-DD] [--preview YYYY-MM-DD]
// zariz-host --ask-db [options]
// zariz-host --help | --version
//
// The desktop host of the ante-mortem module: opens the host database folder,
// selects a company for its session, leaves its connection parameters for the
// module, loads the module library from its own folder, hands the connection
// over and offers the report, the export of its rows and the preview of its
// notice from its menu, or opens one at once with --report, --export or
// --preview. At quit it ends the module
// before unloading it. A start-up failure is one line on standard error and
// a non-zero exit code.
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QScopeGuard>
#include <QTextStream>
#include <QTimer>

#include "HandOver.h"
#include "HostOptions.h"
#include "HostSession.h"
#include "HostWindow.h"
#include "ModuleLibrary.h"
#include "datalayer/Exceptions.h"
#include "errors/SecretRedaction.h"
#include "hostdb/DriverMessages.h"
#include "hostdb/SqliteProcess.h"
#include "platform/InstalledLayout.h"
#include "platform/RuntimeFolder.h"
#include "plugin/ModuleExports.h"

#include <optional>

#ifndef ANTEMORTEM_VERSION
#define ANTEMORTEM_VERSION "0"
#endif

namespace {

// The passwords the arguments carry: a database address that holds one is
// refused, and no message may repeat it.
QStringList& argumentSecrets()
{
    static QStringList secrets;
    return secrets;
}

// The module library's folder: the host's own folder in a build tree, the
// installed private library folder otherwise.
QString moduleFolder()
{
    const QString own = QApplication::applicationDirPath();
    const std::string file = "lib" + std::string(module_library::kBaseName) + ".so";
    return QFile::decodeName(
        platform::privateLibraryFolder(std::filesystem::path(QFile::encodeName(own).toStdString()), file).c_str());
}

// The host database folder chosen in a dialog (started from the desktop's
// menu); empty when the user cancels.
QString askForDatabaseFolder()
{
    const QString folder = QFileDialog::getExistingDirectory(nullptr, QStringLiteral("Abrir a base de dados do ZARIZ"),
                                                             QDir::homePath());
    if (folder.isEmpty())
        return {};
    try {
        host::HostSession::requireDatabaseFolder(folder);
    } catch (const host::StartupError& error) {
        QMessageBox::critical(nullptr, QStringLiteral("ZARIZ"), error.message());
        throw;
    }
    return folder;
}

void printError(const QString& message)
{
    QTextStream(stderr) << "zariz-host: " << errors::redactAddressSecrets(message, argumentSecrets()) << Qt::endl;
}

int run(int argc, char** argv)
{
    platform::ensurePrivateRuntimeFolder();
    hostdb::configureSqliteForThisProcess();
    hostdb::quietStatementCleanupWarnings();
    // Bad arguments and a missing database are reported before the window
    // system is touched, so they need no display.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    for (const QString& argument : arguments)
        argumentSecrets() << errors::addressSecrets(argument);
    host::HostOptions options = host::HostOptions::parse(arguments);
    if (options.help || options.version) {
        QTextStream(stdout) << (options.help ? host::HostOptions::usage() : QStringLiteral("zariz-host " ANTEMORTEM_VERSION))
                            << Qt::endl;
        return host::ExitOk;
    }
    if (!options.askDatabase)
        host::HostSession::requireDatabaseFolder(options.databaseFolder);

    // The module is ended (LibExit) while the application object lives, but
    // its library is unloaded only after the application object is gone:
    // what the module registered with Qt (clean-up routines run when the
    // application object is destroyed) must still be there then.
    std::optional<host::ModuleLibrary> loaded;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zariz-host"));
    QApplication::setDesktopFileName(QStringLiteral("zariz-host"));
    if (options.askDatabase) {
        options.databaseFolder = askForDatabaseFolder();
        if (options.databaseFolder.isEmpty())
            return host::ExitOk; // cancelled
    }
    host::HostSession session(options.databaseFolder);
    const qint64 company = session.selectCompany(options.company);
    // Loaded before the parameters are written, so that a missing library
    // leaves no rows behind.
    host::ModuleLibrary& module = loaded.emplace(moduleFolder());
    const auto endModule = qScopeGuard([&module] { module.exit(); });
    host::handConnectionToModule(session, module, host::sessionParameters(session, options.language, company));

    host::HostWindow window(module, {session.folder(), company, session.companyName(company), options.language,
                                     module.fileName()});
    window.show();
    if (options.report) {
        const bool modal = *options.report == host::ReportMode::Modal;
        QTimer::singleShot(0, &window, [&window, modal] { window.showReport(modal); });
    }
    if (options.preview) {
        const QDate date = *options.preview;
        QTimer::singleShot(0, &window, [&window, date, company] { window.showPreview(date, company); });
    }
    if (options.exportDate) {
        const QDate date = *options.exportDate;
        QTimer::singleShot(0, &window, [&window, date] { window.exportReport(date); });
    }
    return app.exec();
}

} // namespace

int main(int argc, char** argv)
{
    try {
        return run(argc, argv);
    } catch (const host::StartupError& error) {
        printError(error.message());
        return error.exitCode();
    } catch (const Exception& error) {
        printError(error.message());
        return host::ExitFailure;
    } catch (const std::exception& error) {
        printError(QString::fromLocal8Bit(error.what()));
        return host::ExitFailure;
    }
}

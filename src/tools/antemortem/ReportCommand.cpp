#include "ReportCommand.h"
#include "CommandLine.h"
#include "HostSession.h"
#include "ReportOptions.h"
#include "ReportWarmUp.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <unistd.h>

#include "ZarizPdf.h"
#include "datalayer/Exceptions.h"
#include "datalayer/Query.h"
#include "platform/MessageBox.h"
#include "platform/SystemFolders.h"
#include "reports/AnteMortemPdf.h"
#include "reports/AnteMortemReports.h"
#include "reports/PageProgressLine.h"

namespace cli {

namespace {

// Message boxes of the shared routines become lines on standard error: the
// command line has no windows to show them in.
class MessagesToStandardError {
public:
    MessagesToStandardError()
        : previous_(platform::setMessageResponder([](const platform::MessageRequest& request) {
              printError(request.text);
              return platform::MessageResult::Ok;
          }))
    {
    }
    ~MessagesToStandardError() { platform::setMessageResponder(std::move(previous_)); }

private:
    platform::MessageResponder previous_;
};

QString absolute(const QString& path)
{
    return QFileInfo(path).absoluteFilePath();
}

// A normal user on a fresh machine has no registered merge component (its
// machine-wide registration needs administrator rights): the command line
// then registers the one beside it for this user, and says so.
void registerComponentForUserWhenMissing()
{
    if (ClassePDFRegistrada())
        return;
    const QString library =
        QDir(platform::privateLibraryFolder(QCoreApplication::applicationDirPath(), NomeDLLPDFSplitMerge()))
            .filePath(NomeDLLPDFSplitMerge());
    if (RegistrarDLLUsuario(library, false))
        printError(QStringLiteral("The PDF component was not registered: registered %1 for this user.").arg(library));
}

// "Gerando página n…" on standard error while the pages are written, when
// standard error is a terminal someone watches; nothing otherwise.
class TerminalProgress {
public:
    TerminalProgress() : shown_(isatty(fileno(stderr)) != 0) {}
    ~TerminalProgress() { clear(); }

    reportengine::PageProgress callback()
    {
        if (!shown_)
            return {};
        return antemortem::PageProgressLine([this](int page) {
            const QByteArray line = antemortem::pageProgressText(page).toLocal8Bit();
            std::fprintf(stderr, "\r%s", line.constData());
            std::fflush(stderr);
            width_ = std::max(width_, static_cast<int>(line.size()));
        });
    }

    // Wipes the line, so that what follows starts on a clean one.
    void clear()
    {
        if (width_ == 0)
            return;
        std::fprintf(stderr, "\r%*s\r", width_, "");
        std::fflush(stderr);
        width_ = 0;
    }

private:
    bool shown_;
    int width_ = 0;
};

} // namespace

int runReport(const QStringList& arguments)
{
    QCommandLineParser parser;
    addReportOptions(parser);
    parser.addOption({QStringLiteral("hide-travel-time"), QStringLiteral("Leave the travel time blank.")});
    parser.addOption({QStringLiteral("front"), QStringLiteral("Front pages PDF."), QStringLiteral("FILE")});
    parser.addOption({QStringLiteral("back"), QStringLiteral("Back page PDF."), QStringLiteral("FILE")});
    parser.addOption({QStringLiteral("out"), QStringLiteral("Merged notice PDF."), QStringLiteral("FILE")});
    parseOptions(parser, arguments);
    if (!parser.positionalArguments().isEmpty())
        throw UsageError(QStringLiteral("Unexpected argument: %1").arg(parser.positionalArguments().first()));
    const ReportOptions options = readReportOptions(parser);
    for (const char* name : {"front", "back", "out"}) {
        const QString option = QString::fromLatin1(name);
        if (parser.isSet(option) && parser.value(option).isEmpty())
            throw UsageError(QStringLiteral("--%1 needs a file name.").arg(option));
    }

    MessagesToStandardError messages;
    ReportWarmUp warmUp;
    try {
        HostSession session(options.database);
        // The back page's row first: the report's rows are then read one way,
        // as the pages are written, and a server's connection runs nothing
        // else meanwhile.
        TQuery verso;
        verso.SetDatabaseName(QStringLiteral("Data_Base"));
        AnteMortemQuery::openVerso(verso);
        TQuery relatorio;
        relatorio.SetDatabaseName(QStringLiteral("Data_Base"));
        relatorio.SetUniDirectional(true);
        AnteMortemQuery::open(relatorio, options.filter);
        if (relatorio.IsEmpty()) {
            printError(QStringLiteral("Não existem dados a serem exibidos para a data informada."));
            return NothingToPrint;
        }

        auto pathOf = [&](const char* option, const char* defaultName) {
            const QString given = parser.value(QString::fromLatin1(option));
            return given.isEmpty() ? QDir(GetPastaTemporaria()).filePath(QString::fromLatin1(defaultName)) : absolute(given);
        };
        const QString front = pathOf("front", antemortem::kFrontFileName);
        const QString back = pathOf("back", antemortem::kBackFileName);
        TerminalProgress progress;
        // Read while the font list may still be loading beside.
        antemortem::readFrontLayout();
        warmUp.waitForFonts();
        antemortem::writeLayoutPdfs(relatorio, verso, !parser.isSet(QStringLiteral("hide-travel-time")), front, back,
                                    progress.callback());
        progress.clear();

        warmUp.wait();
        antemortem::ensurePdfComponent();
        registerComponentForUserWhenMissing();
        const QString out = parser.value(QStringLiteral("out"));
        const QString merged = MergePDF({front, back}, out.isEmpty() ? QString::fromLatin1(antemortem::kMergedFileName)
                                                                      : absolute(out));
        printLine(merged);
    } catch (const Exception& e) {
        printError(e.message());
        return DatabaseOrFileError;
    }
    return Ok;
}

} // namespace cli

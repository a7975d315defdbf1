// The report export through a real load of the module library, on a demo
// host database: the window the host gets, the PDF it produces, the opener
// it calls and the server clock check.
#include <QAbstractButton>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "HostDbFixture.h"
#include "LoadedModule.h"
#include "ModalWatch.h"
#include "PdfTestSupport.h"
#include "ZarizPdf.h"
#include "datalayer/DateTime.h"
#include "hostdb/DemoData.h"
#include "hostdb/HostDatabase.h"
#include "hostdb/PgSession.h"

namespace {

const QString kReportWindow = QStringLiteral("F_RAnteMortemV3");
const QString kClockWarning = QStringLiteral("Data/hora do servidor é muito diferente do computador local.");

// The host's side, shared by the tests of this program: a demo database with
// company 1 selected, the merge component registered in a private common
// data folder, a private system temporary folder, an opener that records
// what it is given, and the module loaded and synchronised once. The module
// is ended at the end but its library stays until the process ends, after
// the application object (the report engine leaves clean-up work with Qt).
class ReportHost {
public:
    ReportHost()
    {
        database.generate({});
        handle = hostdb::HostDatabase::openHandle(database.location(), connectionName);
        exec("select \"ZARIZ.SET_NLS_PARAMETERS\"()");
        exec("select \"ZARIZ.PKG_ZARIZ.SET_EMPRESA\"(1)");

        QProcess regsvr;
        regsvr.start(binaryFile(QStringLiteral("regsvr")), {QStringLiteral("/s"), binaryFile(NomeDLLPDFSplitMerge())});
        EXPECT_TRUE(regsvr.waitForFinished(30000));
        EXPECT_EQ(regsvr.exitCode(), 0) << regsvr.readAllStandardError().toStdString();

        module.dbSync(kHostValue1, handle, kHostValue3);
    }
    ~ReportHost()
    {
        module.exitAndKeepLoaded();
        hostdb::HostDatabase::closeHandle(handle);
    }
    void exec(const char* sql)
    {
        QSqlQuery q(QSqlDatabase::database(connectionName, false));
        EXPECT_TRUE(q.exec(backendSpelling(QString::fromUtf8(sql)))) << q.lastError().text().toStdString();
    }
    // The server ends the session from inside the report query, as when an
    // administrator or a restart kills it (server only).
    void stageConnectionDrop()
    {
        hostdb::PgSession owner(database.ownerLocation());
        owner.exec("CREATE OR REPLACE FUNCTION zariz.nls_date_text(p_data date) RETURNS text"
                   " LANGUAGE plpgsql SECURITY DEFINER AS $$ BEGIN"
                   " PERFORM pg_terminate_backend(pg_backend_pid()); RETURN NULL; END $$");
    }
    void showReport(bool modal) { module.exFRAnteMortemV3(kHostValue1, modal ? 1 : 0); }
    void setServerAhead(int seconds) { hostdb::HostDatabase::setClockOffset(connectionName, seconds); }
    // The user's private folder inside the system temporary folder.
    QDir privateTempFolder() const
    {
        const QStringList folders = QDir(systemTemp.path()).entryList({QStringLiteral("antemortem-*")}, QDir::Dirs);
        EXPECT_EQ(folders.size(), 1);
        return QDir(folders.isEmpty() ? QString() : QDir(systemTemp.path()).filePath(folders.first()));
    }

    testdb::TestHostDatabase database;
    const QString connectionName = QStringLiteral("report-export");
    hDBIDb handle = nullptr;
    TempDir commonData;
    ScopedEnv commonDataSetting{"ANTEMORTEM_COMMON_DATA_DIR", commonData.path()};
    TempDir openerLog;
    ScopedEnv opener{"ANTEMORTEM_OPEN_COMMAND", argRecorderProgram()};
    ScopedEnv recorderLog{"RECORDER_LOG", openerLog.file(QStringLiteral("args"))};
    ScopedEnv recorderExit{"RECORDER_EXIT", QStringLiteral("0")};
    TempDir systemTemp; // made last, so no other test folder lands in it
    ScopedEnv tmpdir{"TMPDIR", systemTemp.path()};
    LoadedModule module;
};

// The PDF files under a folder and its subfolders.
QStringList pdfsUnder(const QString& folder)
{
    QStringList pdfs;
    QDirIterator files(folder, {QStringLiteral("*.pdf")}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext())
        pdfs << files.next();
    return pdfs;
}

// The module keeps one error dialog: while this lives, every time it comes
// up its text is noted and it is closed.
class ErrorDialogTexts {
public:
    ErrorDialogTexts()
    {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            QWidget* dialog = QApplication::activeModalWidget();
            if (!dialog || dialog->objectName() != QLatin1String("F_Erro") || !dialog->isVisible())
                return;
            if (auto* memo = dialog->findChild<QPlainTextEdit*>(QStringLiteral("Memo1")))
                texts << memo->toPlainText();
            dialog->close();
        });
        timer_.start();
    }

    QStringList texts;

private:
    QTimer timer_;
};

// Fills the report window's company and slaughter date and clicks Visualiza.
void askForTheNotice(QWidget& form, const QString& company, const QString& date)
{
    auto* companyEdit = form.findChild<QLineEdit*>(QStringLiteral("edEmpresa"));
    auto* dateEdit = form.findChild<QLineEdit*>(QStringLiteral("cxDataAbate"));
    auto* report = form.findChild<QAbstractButton*>(QStringLiteral("B_Visualiza"));
    ASSERT_TRUE(companyEdit && dateEdit && report);
    companyEdit->setFocus();
    companyEdit->selectAll();
    QTest::keyClicks(companyEdit, company);
    dateEdit->setFocus();
    dateEdit->selectAll();
    QTest::keyClicks(dateEdit, date);
    QTest::mouseClick(report, Qt::LeftButton);
}

class ReportExportTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { host = std::make_unique<ReportHost>(); }
    static void TearDownTestSuite() { host.reset(); }
    void SetUp() override { host->setServerAhead(0); }

    static std::unique_ptr<ReportHost> host;
};
std::unique_ptr<ReportHost> ReportExportTest::host;

TEST_F(ReportExportTest, ModalWindowProducesTheMergedNoticeAndHandsItToTheOpener)
{
    ModalWatch watch(kReportWindow, [](QWidget& form) {
        auto* company = form.findChild<QLineEdit*>(QStringLiteral("edEmpresa"));
        auto* date = form.findChild<QLineEdit*>(QStringLiteral("cxDataAbate"));
        auto* report = form.findChild<QAbstractButton*>(QStringLiteral("B_Visualiza"));
        ASSERT_TRUE(company && date && report);
        EXPECT_EQ(company->text(), QStringLiteral("1")) << "the session's company";
        company->setFocus();
        company->selectAll();
        QTest::keyClicks(company, QStringLiteral("0"));
        date->setFocus();
        date->selectAll();
        QTest::keyClicks(date, QStringLiteral("15122026"));
        EXPECT_EQ(date->text(), QStringLiteral("15/12/2026"));
        QTest::mouseClick(report, Qt::LeftButton);
    });
    host->showReport(true);

    EXPECT_EQ(watch.shown, 1);
    EXPECT_TRUE(watch.messages.isEmpty()) << watch.messages.join('\n').toStdString();
    EXPECT_TRUE(reportWindows().isEmpty()) << "a modal window is freed";

    const QDir temp = host->privateTempFolder();
    const QString merged = temp.filePath(QStringLiteral("AnteMortem.pdf"));
    const qsizetype frontPages = pageWidthsOf(temp.filePath(QStringLiteral("relatorio.pdf"))).size();
    EXPECT_GE(frontPages, 2) << "all companies' 40 lots of the day";
    EXPECT_EQ(pageWidthsOf(merged).size(), frontPages + 1);
    EXPECT_EQ(recordedArguments(host->openerLog.file(QStringLiteral("args")), 10000), QStringList{merged});
}

TEST_F(ReportExportTest, ModalWindowNeedsServerAndLocalClocksWithinThreeHours)
{
    const int minute = 60;
    const int threeHours = 3 * 60 * minute;
    const struct {
        const char* label;
        int serverAheadSeconds;
        bool modal;
        bool shown;
    } cases[] = {
        {"3 h 1 min ahead", threeHours + minute, true, false},
        {"3 h 1 min behind", -(threeHours + minute), true, false},
        {"exactly 3 h ahead", threeHours, true, true},
        {"modeless, 3 h 1 min ahead", threeHours + minute, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        host->setServerAhead(c.serverAheadSeconds);
        ModalWatch watch(kReportWindow);
        host->showReport(c.modal);
        if (c.modal) {
            EXPECT_EQ(watch.shown, c.shown ? 1 : 0);
            EXPECT_EQ(watch.messages, c.shown ? QStringList() : QStringList{kClockWarning});
            if (!c.shown) {
                EXPECT_EQ(watch.icons, QList<QMessageBox::Icon>{QMessageBox::Warning});
            }
            EXPECT_TRUE(reportWindows().isEmpty()) << "freed either way";
        } else {
            const QList<QWidget*> windows = reportWindows();
            ASSERT_EQ(windows.size(), 1);
            EXPECT_TRUE(windows[0]->isVisible());
            EXPECT_FALSE(windows[0]->isModal());
            EXPECT_EQ(windows[0]->parent(), LoadedModule::applicationWindow()) << "owned by the application object";
            EXPECT_TRUE(watch.messages.isEmpty());
            windows[0]->close();
            EXPECT_EQ(reportWindows().size(), 1) << "closing only hides it";
        }
    }
}

TEST_F(ReportExportTest, PreviewShowsTheNoticeOfTheDateAndCompanyAndWritesNoFile)
{
    const auto preview = reinterpret_cast<ExFPreviewAnteMortemV3Proc>(
        host->module.resolve(module_library::kExFPreviewAnteMortemV3));
    ASSERT_NE(preview, nullptr);
    const double demoDate = TDateTime::fromDate(QDate(2026, 12, 15)).days();
    const QString opened = host->openerLog.file(QStringLiteral("args"));
    QFile::remove(opened);

    QString status;
    {
        // Ready once the notice is laid out and its first page shown (until
        // then the status line tells the page being laid out).
        const auto statusLine = [](QWidget& window) {
            auto* line = window.findChild<QLabel*>(QStringLiteral("L_Status"));
            return line ? line->text() : QString();
        };
        ModalWatch watch(
            QStringLiteral("F_Preview"), [&](QWidget& window) { status = statusLine(window); },
            [&](QWidget& window) { return statusLine(window).startsWith(QStringLiteral("Página 1 de")); });
        preview(kHostValue1, demoDate, 0);
        EXPECT_EQ(watch.shown, 1);
        EXPECT_TRUE(watch.messages.isEmpty()) << watch.messages.join('\n').toStdString();
    }
    const int pages = status.section(QLatin1Char(' '), -1).toInt();
    EXPECT_GE(pages, 3) << "all companies' front pages and the back page";
    EXPECT_FALSE(QFile::exists(opened)) << "nothing goes to the opener";
    EXPECT_EQ(LoadedModule::applicationWindow()->findChild<QWidget*>(QStringLiteral("F_Preview")), nullptr)
        << "the preview window is released";

    // A day without lots: the report's own warning and no window.
    ModalWatch empty(QStringLiteral("F_Preview"));
    preview(kHostValue1, TDateTime::fromDate(QDate(2001, 1, 1)).days(), 0);
    EXPECT_EQ(empty.shown, 0);
    EXPECT_EQ(empty.messages,
              QStringList{QStringLiteral("Não existem dados a serem exibidos para a data informada.")});
}

// Another session holds a lock the report needs for longer than the
// connection's lock limit: the error dialog says the database is busy, no
// file is left, and once the lock is gone the same window makes the notice.
TEST_F(ReportExportTest, ALockHeldElsewhereEndsInTheErrorDialogAndTheWindowWorksOnceItIsGone)
{
    if (!testdb::onServer())
        GTEST_SKIP() << "a server connection";
    host->exec("select set_config('lock_timeout', '1s', false)");
    auto locker = std::make_unique<hostdb::PgSession>(host->database.ownerLocation());
    locker->exec("BEGIN; LOCK TABLE zariz_pec.lote_abate IN ACCESS EXCLUSIVE MODE");
    const QString opened = host->openerLog.file(QStringLiteral("args"));
    QFile::remove(opened);
    for (const QString& pdf : pdfsUnder(host->systemTemp.path()))
        QFile::remove(pdf);

    ErrorDialogTexts errorDialog;
    QStringList leftAfterTheFailure;
    ModalWatch watch(kReportWindow, [&](QWidget& form) {
        askForTheNotice(form, QStringLiteral("0"), QStringLiteral("15122026"));
        leftAfterTheFailure = pdfsUnder(host->systemTemp.path());
        locker.reset(); // the other session ends; its lock goes
        QTest::mouseClick(form.findChild<QAbstractButton*>(QStringLiteral("B_Visualiza")), Qt::LeftButton);
    });
    host->showReport(true);
    host->exec("select set_config('lock_timeout', '30s', false)");

    EXPECT_EQ(watch.shown, 1);
    ASSERT_EQ(errorDialog.texts.size(), 1) << watch.messages.join('\n').toStdString();
    EXPECT_TRUE(errorDialog.texts[0].contains(QStringLiteral("ocupado por outra operação")))
        << errorDialog.texts[0].toStdString();
    EXPECT_TRUE(leftAfterTheFailure.isEmpty()) << leftAfterTheFailure.join(' ').toStdString();
    EXPECT_TRUE(watch.messages.isEmpty()) << watch.messages.join('\n').toStdString();
    EXPECT_TRUE(reportWindows().isEmpty()) << "the notice was made and the window closed";
    const QString merged = host->privateTempFolder().filePath(QStringLiteral("AnteMortem.pdf"));
    EXPECT_EQ(recordedArguments(opened, 10000), QStringList{merged});
}

// Last: the session it ends is the one the other tests of this process share.
// The server drops the connection while the report's query runs: the
// module's error dialog says so, no notice or layout file is left, nothing
// is opened, and the window goes on answering (a second click says the
// connection is no longer open) until it is closed.
TEST_F(ReportExportTest, ADroppedConnectionShowsTheErrorDialogLeavesNoFileAndTheWindowStillCloses)
{
    if (!testdb::onServer())
        GTEST_SKIP() << "a server connection";
    host->stageConnectionDrop();
    const QString opened = host->openerLog.file(QStringLiteral("args"));
    QFile::remove(opened);

    ErrorDialogTexts errorDialog;
    bool answeredAfterTheFailure = false;
    ModalWatch watch(kReportWindow, [&](QWidget& form) {
        askForTheNotice(form, QStringLiteral("0"), QStringLiteral("15122026"));
        // The click guard let go: the button answers again.
        QTest::mouseClick(form.findChild<QAbstractButton*>(QStringLiteral("B_Visualiza")), Qt::LeftButton);
        answeredAfterTheFailure = form.isVisible();
    });
    host->showReport(true);

    EXPECT_EQ(watch.shown, 1);
    EXPECT_TRUE(answeredAfterTheFailure);
    ASSERT_GE(errorDialog.texts.size(), 1) << watch.messages.join('\n').toStdString();
    EXPECT_TRUE(errorDialog.texts[0].contains(QStringLiteral("connection to the database server was lost")))
        << errorDialog.texts[0].toStdString();
    ASSERT_EQ(errorDialog.texts.size(), 2) << "one dialog per click";
    EXPECT_TRUE(errorDialog.texts[1].contains(QStringLiteral("no longer open"))) << errorDialog.texts[1].toStdString();
    EXPECT_TRUE(watch.messages.isEmpty()) << "no plain message box";
    EXPECT_TRUE(reportWindows().isEmpty()) << "the modal window is closed and freed";
    const QStringList pdfs = pdfsUnder(host->systemTemp.path());
    EXPECT_TRUE(pdfs.isEmpty()) << pdfs.join(' ').toStdString();
    EXPECT_FALSE(QFile::exists(opened)) << "nothing opened";
}

} // namespace

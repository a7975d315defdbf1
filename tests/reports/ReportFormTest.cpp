// The ante-mortem report window on a demo host database: its controls, the
// company field with its label and lookup, and the report flow with its
// warnings, its failure and its result.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QToolButton>
#include <gtest/gtest.h>

#include "FormsTestSupport.h"
#include "MaskedDateEdit.h"
#include "PdfReadBack.h"
#include "PdfTestSupport.h"
#include "TF_RAnteMortemV3.h"
#include "HostDbFixture.h"
#include "TempDir.h"
#include "WholeNumberEdit.h"
#include "ZarizPdf.h"
#include "datalayer/Database.h"
#include "datalayer/Query.h"
#include "lookup/QueryTableModel.h"
#include "hostdb/DemoData.h"
#include "hostdb/HostDatabase.h"
#include "i18n/LanguageDispatcher.h"
#include "i18n/LanguageLink.h"
#include "lookup/TF_PesquisaGlobal5.h"
#include "platform/CommonDataFolder.h"
#include "platform/MessageBox.h"
#include "platform/Shell.h"

namespace {

// Every file below a folder, its sub-folders' included.
QStringList filesUnder(const QString& folder)
{
    // The iterator descends into sub-folders, so a file left inside a temporary folder created by
    // the report is found too, not just one lying at the top.
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    return files;
}

// How many travel times ("hh:mm") the pages of a PDF show.
int travelTimesIn(const QString& pdf)
{
    // Anchored at both ends, so a word counts when it is a time and nothing else; a time inside a
    // longer word is left out.
    static const QRegularExpression time(QStringLiteral("^\\d{2}:\\d{2}$"));
    const PdfInspector inspector(pdf);
    int count = 0;
    for (const PdfWord& word : inspector.words())
        count += time.match(word.text).hasMatch() ? 1 : 0;
    return count;
}

// The warning tests keep references to these two strings and tell them apart by address, so they
// must stay two separate named objects.
const QString kNoDate = QStringLiteral("Por Favor, informe uma data!");
const QString kNoData = QStringLiteral("Não existem dados a serem exibidos para a data informada.");

// The demo database (four companies, lots from 15/12/2026) with company 1
// selected in the session and reached through the alias "Data_Base", the
// module's lookup dialog, and every message box answered and recorded.
class ReportForm : public ::testing::Test {
protected:
    // The form is created last, when the database alias, the lookup dialog and the message
    // responder are already in place. A failing statement in exec is recorded as a fatal failure
    // but returns from exec alone, so the steps after it still run.
    void SetUp() override
    {
        database_.generate({});
        // Static, so the number keeps growing over the tests of one process and each gets a
        // connection name of its own: report-form-1, report-form-2 and so on.
        static int serial = 0;
        connectionName = QStringLiteral("report-form-%1").arg(++serial);
        handle = hostdb::HostDatabase::openHandle(database_.location(), connectionName);
        exec("select \"ZARIZ.SET_NLS_PARAMETERS\"()");
        exec("select \"ZARIZ.PKG_ZARIZ.SET_EMPRESA\"(1)");
        database = std::make_unique<TDatabase>();
        database->SetDatabaseName(QStringLiteral("Data_Base"));
        database->SetHandle(handle);

        lookup = std::make_unique<TF_PesquisaGlobal5>();
        // The global pointer just borrows the dialog; the fixture's unique_ptr owns it, and
        // TearDown clears the global before the dialog is destroyed.
        F_PesquisaGlobal5 = lookup.get();
        // The responder captures the fixture, so it must be taken out again before the fixture
        // goes away. It answers Ok at once, which keeps a warning from blocking the test, and
        // stores the request for later checks.
        previousResponder = platform::setMessageResponder([this](const platform::MessageRequest& request) {
            messages.push_back(request);
            return platform::MessageResult::Ok;
        });
        form = std::make_unique<TF_RAnteMortemV3>();
    }
    // Undoes SetUp in reverse: the form goes first, while what it was built on still exists, and
    // the raw handle is closed last, after the TDatabase it was given to.
    void TearDown() override
    {
        form.reset();
        platform::setMessageResponder(std::move(previousResponder));
        F_PesquisaGlobal5 = nullptr;
        lookup.reset();
        database.reset();
        hostdb::HostDatabase::closeHandle(handle);
    }
    void exec(const char* sql)
    {
        // The false argument keeps Qt from opening the connection by itself, so a statement on a
        // closed connection fails here instead of quietly reconnecting.
        QSqlQuery q(QSqlDatabase::database(connectionName, false));
        ASSERT_TRUE(q.exec(backendSpelling(QString::fromUtf8(sql)))) << q.lastError().text().toStdString();
    }
    template <class T>
    T* control(const char* name)
    {
        // Looks up by class and object name together, so a control of the right name but another
        // class counts as missing. The failure is recorded and null returned; callers that
        // dereference the result at once rely on the control being there.
        T* found = form->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QStringList messageTexts() const
    {
        QStringList texts;
        for (const auto& m : messages)
            texts << m.text;
        return texts;
    }
    // Types a company code and leaves the field with Tab, as a user would.
    void typeCompany(const QString& code)
    {
        // Goes through real key events because the label and the field's text are settled when the
        // field is left. The old text is selected and deleted first, so an empty code leaves an
        // empty field for Tab to act on.
        form->edEmpresa->setFocus();
        form->edEmpresa->selectAll();
        QTest::keyClick(form->edEmpresa, Qt::Key_Delete);
        QTest::keyClicks(form->edEmpresa, code);
        QTest::keyClick(form->edEmpresa, Qt::Key_Tab);
    }

    // Declared first and so destroyed last, after the members that work on this database.
    testdb::TestHostDatabase database_;
    QString connectionName;
    hDBIDb handle = nullptr;
    std::unique_ptr<TDatabase> database;
    std::unique_ptr<TF_PesquisaGlobal5> lookup;
    std::vector<platform::MessageRequest> messages;
    platform::MessageResponder previousResponder;
    std::unique_ptr<TF_RAnteMortemV3> form;
};

TEST_F(ReportForm, ControlsCarryTheirNamesTextsAndTabOrderAndShowFillsCompanyAndToday)
{
    EXPECT_EQ(form->objectName(), QStringLiteral("F_RAnteMortemV3"));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Relatório Ante Mortem"));
    EXPECT_EQ(form->size(), QSize(531, 209));
    for (const char* name : {"B_Visualiza", "B_Imprime", "B_Sair", "Panel_ToolBar"})
        control<QWidget>(name);
    for (const char* name : {"Q_Relatorio", "Q_verso"})
        control<TQuery>(name);
    // Checked before the form is shown: the label starts at the text for all companies, and
    // showing the form replaces it with the session company's name.
    EXPECT_EQ(control<QLabel>("lblEmpresa")->text(), QStringLiteral("< Todas >"));
    EXPECT_EQ(control<QLabel>("lblEmpresa")->width(), 271);
    EXPECT_TRUE(control<QLabel>("lblEmpresa")->font().bold());
    EXPECT_EQ(control<QToolButton>("b_empresa")->size(), QSize(21, 21));
    EXPECT_TRUE(control<QToolButton>("b_empresa")->autoRaise());
    EXPECT_EQ(control<QCheckBox>("cbTempoViagem")->text(), QStringLiteral("Ocultar Tempo de Viagem"));
    EXPECT_FALSE(form->cbTempoViagem->isChecked());
    QRadioButton* items[] = {control<QRadioButton>("cxOrdenacaoItem0"), control<QRadioButton>("cxOrdenacaoItem1")};
    EXPECT_EQ(items[0]->text(), QStringLiteral("Número do Lote"));
    EXPECT_EQ(items[1]->text(), QStringLiteral("Sequência de Abate"));
    EXPECT_EQ(items[0]->parent(), control<QWidget>("cxOrdenacao"));
    EXPECT_EQ(items[0]->y(), items[1]->y()) << "two columns";
    EXPECT_EQ(form->OrdenacaoItemIndex(), 0);
    items[1]->setChecked(true);
    EXPECT_EQ(form->OrdenacaoItemIndex(), 1);
    // Back to the first option, because the tab order below expects that button as the group's
    // stop.
    items[0]->setChecked(true);

    ASSERT_TRUE(showActive(*form));
    EXPECT_EQ(control<QLineEdit>("edEmpresa")->text(), QStringLiteral("1"));
    EXPECT_EQ(control<QLineEdit>("cxDataAbate")->text(), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    EXPECT_EQ(form->lblEmpresa->text(), QStringLiteral("FRIGORIFICO ZARIZ LTDA"));

    // Tab order: company, date, order option, check box, round again.
    form->edEmpresa->setFocus();
    const QWidget* expected[] = {form->cxDataAbate, items[0], form->cbTempoViagem, form->edEmpresa};
    for (const QWidget* next : expected) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), next) << next->objectName().toStdString();
    }
    // Filling in the company and the date on show must not raise a warning.
    EXPECT_TRUE(messages.empty());
}

TEST_F(ReportForm, FollowsTheModuleLanguage)
{
    LanguageDispatcher dispatcher;
    form->siLang_F_Print_Form5->SetDispatcher(&dispatcher);
    const struct {
        int language;
        const char* title;
        const char* date;
        const char* order;
        const char* hide;
    } cases[] = {
        {3, "Ante Mortem Report", "Slaughter Date", "Lot Number", "Hide Travel Time"},
        {2, "Informe Ante Mortem", "Fecha Faena", "Número de Lote", "Ocultar Tiempo de Viaje"},
        {1, "Relatório Ante Mortem", "Data Abate", "Número do Lote", "Ocultar Tempo de Viagem"},
    };
    for (const auto& c : cases) {
        dispatcher.SetActiveLanguage(c.language);
        EXPECT_EQ(form->windowTitle(), QString::fromUtf8(c.title));
        EXPECT_EQ(control<QLabel>("Label2")->text(), QString::fromUtf8(c.date));
        EXPECT_EQ(control<QRadioButton>("cxOrdenacaoItem0")->text(), QString::fromUtf8(c.order));
        EXPECT_EQ(form->cbTempoViagem->text(), QString::fromUtf8(c.hide));
        EXPECT_EQ(form->lblEmpresa->text(), QStringLiteral("< Todas >")) << "the company name is data";
    }
}

TEST_F(ReportForm, CompanyLabelFollowsTheCodeWhenTheFieldIsLeft)
{
    // The cases run one after another on the same form, so each also checks that the label of the
    // previous code is replaced, including by an empty text for code 99.
    ASSERT_TRUE(showActive(*form));
    const struct {
        const char* typed;
        const char* shown;
        const char* label;
    } cases[] = {
        {"3", "3", "MATADOURO BOM PASTO LTDA"},
        {"2", "2", "Frigorífico São João do Araguaia S.A."}, // as stored, no case change
        {"0", "0", "< Todas >"},
        {"99", "99", ""},     // no such company
        {"", "0", "< Todas >"}, // an empty field is 0
    };
    for (const auto& c : cases) {
        typeCompany(QString::fromLatin1(c.typed));
        EXPECT_EQ(form->edEmpresa->text(), QString::fromLatin1(c.shown)) << c.typed;
        EXPECT_EQ(form->lblEmpresa->text(), QString::fromUtf8(c.label)) << c.typed;
    }
    // Typed after the "0" left by the last case: the minus sign and the letter are dropped and the
    // 4 is appended. The field isn't left here, so the text is read as it stands while editing.
    QTest::keyClicks(form->edEmpresa, QStringLiteral("-4x"));
    EXPECT_EQ(form->edEmpresa->text(), QStringLiteral("04")) << "digits only";
}

TEST_F(ReportForm, F3OpensTheCompanyLookupChoosingFillsCodeAndLabelCancellingKeepsThem)
{
    ASSERT_TRUE(showActive(*form));
    bool shown = false;
    // Must be set up before the key press, since the modal dialog holds up that call until it is
    // closed. The callback does the user's part inside the dialog and closes it.
    whenModalShows([this] { return lookup.get(); }, [&](QWidget&) {
        shown = true;
        EXPECT_EQ(lookup->DataSource1->rowCount(), 4);
        EXPECT_EQ(lookup->ComboBox1->currentText(), QStringLiteral("Razão Social")) << "search in the name";
        EXPECT_EQ(lookup->ComboBox2->currentText(), QStringLiteral("Iniciado"));
        // Lower case on purpose: the stored name is in upper case and must still be found.
        QTest::keyClicks(lookup->Word_Search, QStringLiteral("matadouro"));
        QTest::keyClick(lookup->Word_Search, Qt::Key_Return); // one match: accepted at once
    });
    QTest::keyClick(form->edEmpresa, Qt::Key_F3);
    // The checks inside the callback run only if the dialog appears; without this line a dialog
    // that never opened would go unnoticed there.
    EXPECT_TRUE(shown);
    EXPECT_EQ(form->edEmpresa->text(), QStringLiteral("3"));
    EXPECT_EQ(form->lblEmpresa->text(), QStringLiteral("MATADOURO BOM PASTO LTDA"));

    shown = false;
    // The second round opens the dialog from the button instead of F3. Code 3 is still in the
    // field, so a cancel that cleared or replaced it would show.
    whenModalShows([this] { return lookup.get(); }, [&](QWidget&) {
        shown = true;
        QTest::keyClick(lookup->DBGrid1, Qt::Key_Escape);
    });
    form->b_empresa->click();
    EXPECT_TRUE(shown);
    EXPECT_EQ(form->edEmpresa->text(), QStringLiteral("3"));
    EXPECT_EQ(form->lblEmpresa->text(), QStringLiteral("MATADOURO BOM PASTO LTDA"));
    EXPECT_TRUE(messages.empty());
}

TEST_F(ReportForm, MissingOrImpossibleDateAndNoRowsWarnAndProduceNothing)
{
    // Temporary files are sent to an empty folder of the test's own, so the check at the end can
    // prove that none of the clicks left a file behind.
    TempDir systemTemp;
    ScopedEnv tmpdir{"TMPDIR", systemTemp.path()};
    ExceptionRecorder exceptions;
    ASSERT_TRUE(showActive(*form));
    const struct {
        const char* date;
        const char* company;
        // A reference, not a copy: the loop compares its address with kNoDate to know which kind
        // of case it is in.
        const QString& warning;
    } cases[] = {
        {"", "1", kNoDate},           // before the no-data warning, though nothing matches
        {"15/12/20", "1", kNoDate},   // partly typed
        {"31/02/2026", "1", kNoDate}, // impossible
        {"00/00/0000", "1", kNoDate},
        {"01/01/2026", "1", kNoData}, // no lots that day
        {"15/12/2026", "99", kNoData}, // no such company
    };
    // Incremented before use, so odd clicks press B_Visualiza and even ones B_Imprime; with six
    // cases each button gets three.
    int click = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.date);
        form->cxDataAbate->setText(QString::fromLatin1(c.date));
        typeCompany(QString::fromLatin1(c.company));
        // Cleared after typing, so the list holds just what the click raises and the comparison
        // with a one-element list is exact.
        messages.clear();
        // Both report buttons run the same flow; each click works after the last one ended.
        QTest::mouseClick(++click % 2 ? form->B_Visualiza : form->B_Imprime, Qt::LeftButton);
        ASSERT_EQ(messageTexts(), QStringList{c.warning});
        // The query has run; a date it could not read went to it as Null.
        EXPECT_TRUE(form->Q_Relatorio->Active());
        // Null is expected for the four unreadable dates and a value for the two readable ones.
        EXPECT_EQ(form->Q_Relatorio->ParamByName(QStringLiteral("DATA_ABATE")).IsNull(), &c.warning == &kNoDate);
        EXPECT_EQ(messages[0].icon, platform::MessageIcon::Warning);
        EXPECT_EQ(messages[0].buttons, platform::MessageButtons::Ok);
        // The running flag must fall back after a warning as well, or the next case's click could
        // not start.
        EXPECT_FALSE(form->ReportRunning());
    }
    EXPECT_EQ(form->cxDataAbate->Text(), QStringLiteral("15/12/2026"));
    // A cleared date field still returns its mask text, not an empty string, so code that tests
    // for an empty date has to compare with kEmptyText.
    form->cxDataAbate->clear();
    EXPECT_EQ(form->cxDataAbate->Text(), QString::fromLatin1(MaskedDateEdit::kEmptyText));
    EXPECT_TRUE(exceptions.messages.isEmpty()) << exceptions.messages.join('\n').toStdString();
    EXPECT_TRUE(filesUnder(systemTemp.path()).isEmpty()) << "nothing produced";
}

// Without the merge component's class registered the two layouts are written
// but the merge fails: its error reaches the application's handler and
// nothing is opened. Once the class is registered the next click produces
// and opens AnteMortem.pdf.
TEST_F(ReportForm, ReportWritesBothLayoutsMergesThemAndOpensTheResult)
{
    TempDir commonData;
    ScopedEnv commonDataSetting{platform::kCommonDataDirVariable, commonData.path()};
    TempDir openerLog;
    TempDir systemTemp;
    ScopedEnv tmpdir{"TMPDIR", systemTemp.path()};
    // Puts a recording program in place of the system's opener, so no viewer starts and the path
    // handed over can be read back from the log.
    ScopedEnv opener{platform::kOpenCommandVariable, argRecorderProgram()};
    ScopedEnv recorderLog{"RECORDER_LOG", openerLog.file(QStringLiteral("args"))};
    ScopedEnv recorderExit{"RECORDER_EXIT", QStringLiteral("0")};
    ExceptionRecorder exceptions;

    ASSERT_TRUE(showActive(*form));
    form->cxDataAbate->setText(QStringLiteral("15/12/2026"));
    // Code 0 stands for all companies, so the front pages hold the lots of the whole day.
    typeCompany(QStringLiteral("0"));
    QTest::mouseClick(form->B_Visualiza, Qt::LeftButton);

    ASSERT_EQ(exceptions.messages.size(), 1);
    EXPECT_TRUE(exceptions.messages[0].contains(QStringLiteral("Classe não registrada"))) << exceptions.messages[0].toStdString();
    const QStringList tempFolders = filesIn(systemTemp.path());
    // Exactly one folder is expected, because its name is taken from this list and the second
    // click is checked in that same folder.
    ASSERT_EQ(tempFolders.size(), 1) << tempFolders.join(' ').toStdString();
    const QDir temp(QDir(systemTemp.path()).filePath(tempFolders[0]));
    EXPECT_EQ(filesIn(temp.path()), QStringList({"relatorio.pdf", "verso.pdf"}));
    EXPECT_FALSE(QFile::exists(openerLog.file(QStringLiteral("args")))) << "nothing opened";
    EXPECT_FALSE(form->ReportRunning());

    // Registration runs as a separate program, and the form already open must notice it at the
    // next click without being created again.
    QProcess regsvr;
    regsvr.start(binaryFile(QStringLiteral("regsvr")), {QStringLiteral("/s"), binaryFile(NomeDLLPDFSplitMerge())});
    ASSERT_TRUE(regsvr.waitForFinished(30000));
    ASSERT_EQ(regsvr.exitCode(), 0) << regsvr.readAllStandardError().toStdString();

    // Forgets the expected failure of the first click, so the check after the second one covers
    // that click alone.
    exceptions.messages.clear();
    const QString front = temp.filePath(QStringLiteral("relatorio.pdf"));
    // Read before the second click rewrites the file. It shows that times are printed while the
    // box is unchecked, so the zero found later is the check box's doing.
    EXPECT_GT(travelTimesIn(front), 0);
    form->findChild<QRadioButton*>(QStringLiteral("cxOrdenacaoItem1"))->setChecked(true);
    form->cbTempoViagem->setChecked(true);
    QTest::mouseClick(form->B_Imprime, Qt::LeftButton);
    EXPECT_TRUE(exceptions.messages.isEmpty()) << exceptions.messages.join('\n').toStdString();
    EXPECT_TRUE(messages.empty());
    const QString merged = temp.filePath(QStringLiteral("AnteMortem.pdf"));
    // One width per page, so the size is the page count; the merged file must have one page more,
    // the back page.
    const qsizetype frontPages = pageWidthsOf(front).size();
    EXPECT_GE(frontPages, 1);
    EXPECT_EQ(pageWidthsOf(merged).size(), frontPages + 1);
    EXPECT_EQ(recordedArguments(openerLog.file(QStringLiteral("args")), 10000), QStringList{merged});

    // The filters as the query received them, and the travel time left out.
    TQuery& query = *form->Q_Relatorio;
    EXPECT_EQ(query.ParamByName(QStringLiteral("CODIGO_EMPRESA")).Value(), QVariant(0.0));
    // The date reaches the query as a TDateTime day number, not as text, and must match 15/12/2026
    // exactly.
    EXPECT_EQ(query.ParamByName(QStringLiteral("DATA_ABATE")).Value(),
              QVariant(TDateTime::fromDate(QDate(2026, 12, 15)).days()));
    EXPECT_EQ(query.ParamByName(QStringLiteral("ORDENACAO")).Value(), QVariant(1.0));
    EXPECT_EQ(query.ParamByName(QStringLiteral("HABILITACAO")).Value(), QVariant(qint64(0)));
    EXPECT_EQ(travelTimesIn(front), 0);
    // Hiding the travel time empties the column but keeps its heading, found once on each front
    // page.
    EXPECT_EQ(PdfInspector(front).find(QStringLiteral("TP - Viag")).size(), static_cast<size_t>(frontPages))
        << "the column heading stays";
}

} // namespace

// The report filter base's exports read back with an independent reader: the
// direct .xlsx export, the export through the spreadsheet application
// component, the PDF export and the opening of a written workbook.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include "ExportTestSupport.h"
#include "FormsTestSupport.h"
#include "TempDir.h"
#include "XlsxReadBack.h"
#include "forms/TF_Print_Form5.h"
#include "forms/export/SpreadsheetApplication.h"
#include "reportengine/LayoutReader.h"
#include "reportengine/QueryDataSource.h"
#include "reportengine/Report.h"

namespace {

// The expected texts are compared whole with what the message recorder stored, so the space before
// "\r\n", the accents and the final punctuation all count.
const QString kExportFinished = QStringLiteral("Exportação concluída! \r\nDeseja visualizar a planilha?");
const QString kExportFailed =
    QStringLiteral("Erro ao Gerar Arquivo! Por favor verifique se esta instalado o programa: Office ou OpenOffice.");
const QString kExported = QStringLiteral("Relatório exportado com sucesso");
const QString kOverwrite = QStringLiteral("O Arquivo informado já existe. \r\nDeseja sobrescrever o arquivo existente?");
const QString kNoProgram = QStringLiteral(
    "Não foi possível iniciar o Microsoft Excel ou o OpenOffice.\r\nVerifique se algum destes softwares estão instalado!");

// Gives empty bytes both for an empty file and for one that cannot be opened, so a test may poll a
// file that a started program has not created yet.
QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE needs a function returning void, and its failure leaves just this helper: the
// calling test goes on. The QFile closes on return, so the bytes are on disk before the caller
// reads or runs the file.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// One expected cell. Rows and columns count from 1 and row 1 holds the titles, so the lot numbered
// 1 is in row 2. The type is "s" for text, "n" for a number and "d" for a date.
struct ExpectedCell {
    int row, column;
    const char* type; // nullptr: the cell is empty
    QVariant value;
};

// Checks just the listed cells; a cell left out of the list is not checked. A listed cell that is
// missing from the sheet ends the whole list through ASSERT_NE, while a wrong type or value is
// reported and the loop goes on.
void expectCells(const XlsxSheet& sheet, std::initializer_list<ExpectedCell> cells)
{
    for (const ExpectedCell& e : cells) {
        SCOPED_TRACE(testing::Message() << "row " << e.row << " column " << e.column);
        const XlsxCell* cell = sheet.at(e.row, e.column);
        // An empty cell is one the reader does not hold at all, so at() must return null; e.value
        // is ignored here.
        if (!e.type) {
            EXPECT_EQ(cell, nullptr);
            continue;
        }
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->type, QLatin1String(e.type));
        // An expected double such as 450.5 is compared as a number with a few units of rounding
        // allowed. Anything else is compared as text, so the int 1 matches a cell value that
        // prints as "1".
        if (e.value.typeId() == QMetaType::Double)
            EXPECT_DOUBLE_EQ(cell->value.toDouble(), e.value.toDouble());
        else
            EXPECT_EQ(cell->value.toString(), e.value.toString());
    }
}

// The title row expected from both workbook exports. An initializer_list does not own its
// elements, but one initialised straight from braces keeps them alive as long as itself, so this
// global can be passed by value.
const std::initializer_list<ExpectedCell> kHeader = {
    {1, 1, "s", "LOTE"}, {1, 2, "s", "PESO"}, {1, 3, "s", "DATA_ABATE"},
    {1, 4, "s", "NOME"}, {1, 5, "s", "CODIGO"}, {1, 6, "s", "OBS"},
};

// The order of the members matters. The query opens through the alias that database registers, so
// database comes first; destruction runs backwards, so lots is gone before the connection is
// unregistered, and the form is gone while messages still answers for it.
class ExportTest : public ::testing::Test {
protected:
    SqliteAlias database{lotTable()};
    std::unique_ptr<TQuery> lots = openLots();
    BrazilianFormats formats;
    MessageRecorder messages;
    TempDir dir;
    TF_Print_Form5 form;
};

// The type of the query's field decides the type of the cell here: CODIGO is a text field, so
// "00123" keeps its zeros and "16/12/2026" stays text. No answer is queued, so the recorder
// replies No and no program is started.
TEST_F(ExportTest, DirectWorkbookTypesEachFieldAndOffersToOpenIt)
{
    const QString path = dir.file("lotes.xlsx");
    form.exportar_excel2(lots.get(), path);

    ASSERT_EQ(messages.texts(), QStringList{kExportFinished});
    EXPECT_EQ(messages.requests[0].caption, ".:: Processo Concluído ::.");
    EXPECT_EQ(messages.requests[0].buttons, platform::MessageButtons::YesNo);
    const XlsxBook book = readXlsx(path);
    ASSERT_EQ(book.names(), QStringList({"Relatório", "Sheet2"}));
    const XlsxSheet& sheet = book.sheets[0];
    expectCells(sheet, kHeader);
    expectCells(sheet, {
        {2, 1, "n", 1}, {2, 2, "n", 450.5}, {2, 3, "d", "2026-12-15T00:00:00"},
        {2, 4, "s", "Fazenda Boa Vista"}, {2, 5, "s", "00123"}, {2, 6, "s", "16/12/2026"},
        // Null cells stay empty rather than becoming 0 or the date 0.
        {3, 1, "n", 2}, {3, 2, nullptr, {}}, {3, 3, nullptr, {}}, {3, 4, nullptr, {}},
        {4, 2, "n", 12.25}, {4, 4, "s", "Ação e Cia"}, {4, 5, "s", "12,5"},
    });
    // The cell holds a real date and its look comes from the format. In spreadsheet format codes
    // the lower-case mm beside dd and yyyy is the month, where Qt writes MM.
    EXPECT_EQ(sheet.at(2, 3)->format, "dd/mm/yyyy");
    // The title row plus the three lots.
    EXPECT_EQ(sheet.rows(), 4);
    EXPECT_TRUE(sheet.widths.isEmpty());
    // The export walks the query and leaves it at its end, so a later export of the same query has
    // to go back to the first row by itself.
    EXPECT_TRUE(lots->Eof());
}

TEST_F(ExportTest, EveryDirectExportAppendsOneMoreEmptySheet)
{
    const QString path = dir.file("lotes.xlsx");
    form.exportar_excel2(lots.get(), path);
    // The second call finds the query at its end and the workbook already on disk. It must rewind
    // the query, write the rows again in "Relatório" and add one sheet: two sheets after the first
    // call, three after this one.
    form.exportar_excel2(lots.get(), path);
    const XlsxBook book = readXlsx(path);
    ASSERT_EQ(book.names(), QStringList({"Relatório", "Sheet2", "Sheet3"}));
    EXPECT_EQ(book.sheets[0].rows(), 4); // the rows once, not twice
    EXPECT_TRUE(book.sheets[1].cells.isEmpty());
    EXPECT_TRUE(book.sheets[2].cells.isEmpty());
}

TEST_F(ExportTest, DirectExportFailureShowsTheMessageAndLeavesNoFile)
{
    struct Case {
        const char* name;
        std::function<void()> prepare;
        QString path;
    };
    // The closed query has to stay last, because prepare closes the fixture's shared query and
    // nothing opens it again for a later case.
    const Case cases[] = {
        {"folder that does not exist", [] {}, dir.file("missing/lotes.xlsx")},
        {"path is a folder", [] {}, dir.path()},
        {"closed query", [this] { lots->Close(); }, dir.file("closed.xlsx")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Dropping the previous case's boxes lets texts() and requests[0] speak of this case
        // alone.
        messages.requests.clear();
        c.prepare();
        form.exportar_excel2(lots.get(), c.path);
        ASSERT_EQ(messages.texts(), QStringList{kExportFailed});
        EXPECT_EQ(messages.requests[0].icon, platform::MessageIcon::Information);
        // Hidden entries are listed too, so a temporary file left beside the target would also
        // fail the test.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    }
}

// Unlike the direct export, this one lets the text of a value decide the cell's type, using the
// Brazilian formats the fixture sets: "12,5" becomes 12.5 because the comma is the decimal sign.
// The last argument, 0, sets no limit, so all six columns come out.
TEST_F(ExportTest, AutomationExportReadsTextsAsNumbersAndDatesAndWidensColumns)
{
    const QString path = dir.file("automacao.xlsx");
    form.exportar_excel(lots.get(), path, 0);

    ASSERT_EQ(messages.texts(), QStringList{kExported});
    // An override cursor belongs to the whole application; one left set would stay over each
    // window after the export.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    const XlsxBook book = readXlsx(path);
    ASSERT_EQ(book.sheets.size(), 1);
    const XlsxSheet& sheet = book.sheets[0];
    expectCells(sheet, kHeader);
    expectCells(sheet, {
        {2, 1, "n", 1}, {2, 2, "n", 450.5}, {2, 3, "d", "2026-12-15T00:00:00"},
        {2, 4, "s", "Fazenda Boa Vista"},
        {2, 5, "n", 123},                      // "00123" reads as a number
        {2, 6, "d", "2026-12-16T00:00:00"},    // "16/12/2026" reads as a date
        {3, 2, nullptr, {}}, {3, 5, nullptr, {}},
        {4, 5, "n", 12.5},                     // "12,5" in the Brazilian format
        {4, 6, "s", "texto"},
    });
    // Wider than the default 8.43 characters: DATA_ABATE's title (10 + 3),
    // NOME's longest value (17 + 10), OBS's date text (10 + 10). The file
    // stores each width with the cell padding (under a character) added.
    const QMap<QString, double> widths{{"C", 13}, {"D", 27}, {"F", 20}};
    // Comparing the keys first proves that no other column has a stored width. QMap keeps its keys
    // sorted, so the order in the file does not matter.
    ASSERT_EQ(sheet.widths.keys(), widths.keys());
    // The padding may lie between 0.35 and 1.05 characters: for column D, 27 gives an accepted
    // range of 27.35 to 28.05.
    for (auto it = widths.begin(); it != widths.end(); ++it)
        EXPECT_NEAR(sheet.widths[it.key()], it.value() + 0.7, 0.35) << it.key().toStdString();
}

// The last argument, 2, limits the export to the first two columns. The existing file holds plain
// text and not a workbook, so after Yes it has to be replaced as a whole, where the direct export
// adds to the workbook it finds.
TEST_F(ExportTest, AutomationExportTakesTheFirstColumnsAndAsksBeforeReplacing)
{
    const QString path = dir.file("automacao.xlsx");
    writeBytes(path, "old bytes");
    messages.answers = {platform::MessageResult::No};
    form.exportar_excel(lots.get(), path, 2);
    EXPECT_EQ(messages.texts(), QStringList{kOverwrite});
    EXPECT_EQ(messages.requests[0].icon, platform::MessageIcon::Warning);
    EXPECT_EQ(bytesOf(path), "old bytes");

    messages.requests.clear();
    // Answers are used in the order they are asked for: Yes for the overwrite question, then Ok
    // for the success message.
    messages.answers = {platform::MessageResult::Yes, platform::MessageResult::Ok};
    form.exportar_excel(lots.get(), path, 2);
    EXPECT_EQ(messages.texts(), QStringList({kOverwrite, kExported}));
    const XlsxBook book = readXlsx(path);
    ASSERT_EQ(book.sheets.size(), 1);
    EXPECT_EQ(book.sheets[0].columns(), 2);
    EXPECT_EQ(book.sheets[0].rows(), 4);
}

TEST_F(ExportTest, AutomationExportFailuresReachTheCallerWithTheCursorRestored)
{
    struct Case {
        const char* name;
        formsexport::SpreadsheetApplicationFactory factory;
        QString path;
    };
    // The first case fails while the application is being started, the second when the file is
    // saved into a folder that nothing creates.
    const Case cases[] = {
        {"application cannot start",
         []() -> std::unique_ptr<formsexport::SpreadsheetApplication> {
             throw Exception(QStringLiteral("Servidor de automação indisponível"));
         },
         dir.file("a.xlsx")},
        {"file cannot be written", {}, dir.file("missing/a.xlsx")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto previous = formsexport::setSpreadsheetApplicationFactory(c.factory);
        // EXPECT_THROW catches whatever is thrown and records a failure without leaving the test,
        // so the line below puts the earlier factory back in each case.
        EXPECT_THROW(form.exportar_excel(lots.get(), c.path, 0), Exception);
        formsexport::setSpreadsheetApplicationFactory(previous);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        // No box may appear: this export leaves reporting to its caller through the exception,
        // while the direct export shows kExportFailed itself.
        EXPECT_TRUE(messages.requests.empty());
        EXPECT_FALSE(QFile::exists(c.path));
    }
}

// The layout is a single detail band that prints NOME. The data source is declared before the
// report that refers to it and so outlives it. One report object serves both calls, the refused
// one and the accepted one.
TEST_F(ExportTest, PdfExportWritesTheReportAndAsksBeforeReplacing)
{
    reportengine::QueryDataSource rows(*lots);
    reportengine::Report report(reportengine::parseLayout(R"({"name": "lotes",
        "detail": {"height": 6, "items": [{"type": "field", "field": "NOME", "x": 0, "y": 0, "w": 80, "h": 5}]}})",
                                                          QStringLiteral("lotes")),
                                rows);
    const QString path = dir.file("lotes.pdf");
    writeBytes(path, "old bytes");
    messages.answers = {platform::MessageResult::No};
    form.exportar_pdf(&report, path);
    EXPECT_EQ(messages.texts(), QStringList{kOverwrite});
    EXPECT_EQ(bytesOf(path), "old bytes");

    messages.requests.clear();
    messages.answers = {platform::MessageResult::Yes, platform::MessageResult::Ok};
    form.exportar_pdf(&report, path);
    EXPECT_EQ(messages.texts(), QStringList({kOverwrite, kExported}));
    // A PDF file starts with this signature, so the old bytes were replaced by a PDF; the page
    // content is not checked.
    EXPECT_TRUE(bytesOf(path).startsWith("%PDF-"));
}

// Opening a written workbook: LibreOffice Calc from the PATH when it is
// there, else the desktop's opener, else a warning.
class OpenWorkbookTest : public ExportTest {
protected:
    // Points PATH at an empty folder, so a Calc installed on the machine cannot be found and each
    // test decides which programs exist. The folder is made here because QFile does not create
    // folders when recorder() writes "bin/soffice".
    void SetUp() override
    {
        savedPath_ = qgetenv("PATH");
        savedOpener_ = qgetenv("ANTEMORTEM_OPEN_COMMAND");
        QDir().mkpath(dir.file("bin"));
        qputenv("PATH", QFile::encodeName(dir.file("bin")));
    }
    void TearDown() override
    {
        qputenv("PATH", savedPath_);
        // qgetenv gives a null array for a variable that was not set. Such a variable is removed
        // again, since setting it to an empty value would leave it defined.
        if (savedOpener_.isNull())
            qunsetenv("ANTEMORTEM_OPEN_COMMAND");
        else
            qputenv("ANTEMORTEM_OPEN_COMMAND", savedOpener_);
    }
    // A program that writes its arguments into `record`.
    QString recorder(const QString& name, const QString& record)
    {
        const QString program = dir.file(name);
        // The shell is named by its full path and echo is built into it, so the script runs even
        // with the reduced PATH. The newline echo adds at the end tells the tests that the record
        // is complete.
        writeBytes(program, QStringLiteral("#!/bin/sh\necho \"$@\" > '%1'\n").arg(record).toUtf8());
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return program;
    }
    // Just the first question is answered Yes; a warning that follows gets the recorder's default
    // No.
    QString exportAndOpen()
    {
        const QString path = dir.file("lotes.xlsx");
        messages.answers = {platform::MessageResult::Yes};
        form.exportar_excel2(lots.get(), path);
        return path;
    }
    QByteArray savedPath_, savedOpener_;
};

// Both programs are present, so the missing opener record shows that Calc is preferred and that
// the opener is not started as well.
TEST_F(OpenWorkbookTest, OpensWithCalcWhenItIsOnThePath)
{
    recorder("bin/soffice", dir.file("soffice.args"));
    qputenv("ANTEMORTEM_OPEN_COMMAND", QFile::encodeName(recorder("opener", dir.file("opener.args"))));
    const QString path = exportAndOpen();
    // The program runs as a process of its own and may finish after the export returns, so the
    // test waits for the closing newline before reading the arguments.
    ASSERT_TRUE(waitUntil([&] { return bytesOf(dir.file("soffice.args")).endsWith('\n'); }));
    EXPECT_EQ(bytesOf(dir.file("soffice.args")).trimmed(), "--calc " + QFile::encodeName(path));
    EXPECT_FALSE(QFile::exists(dir.file("opener.args")));
    EXPECT_EQ(messages.texts(), QStringList{kExportFinished});
}

// No soffice is put into the bin folder, so the opener gets its turn, with the path alone and no
// "--calc".
TEST_F(OpenWorkbookTest, FallsBackToTheDesktopOpenerAndWarnsWhenNothingStarts)
{
    qputenv("ANTEMORTEM_OPEN_COMMAND", QFile::encodeName(recorder("opener", dir.file("opener.args"))));
    const QString path = exportAndOpen();
    ASSERT_TRUE(waitUntil([&] { return bytesOf(dir.file("opener.args")).endsWith('\n'); }));
    EXPECT_EQ(bytesOf(dir.file("opener.args")).trimmed(), QFile::encodeName(path));
    EXPECT_EQ(messages.texts(), QStringList{kExportFinished});

    messages.requests.clear();
    // Now neither program exists. The workbook is still written, so the finished message comes
    // first and the warning is the second request, index 1.
    qputenv("ANTEMORTEM_OPEN_COMMAND", QFile::encodeName(dir.file("no-such-opener")));
    exportAndOpen();
    ASSERT_EQ(messages.texts(), QStringList({kExportFinished, kNoProgram}));
    EXPECT_EQ(messages.requests[1].caption, ".:: Advertência ::.");
    EXPECT_EQ(messages.requests[1].icon, platform::MessageIcon::Warning);
}

} // namespace

// The accounting inconsistency list: its grid, the company and period lines
// computed on creation, and the printout read back from PDF.
#include <QFile>
#include <QHeaderView>
#include <QPrintDialog>
#include <QPrinter>
#include <QTableView>

#include "ErrorsTestSupport.h"
#include "PdfReadBack.h"
#include "Report.h"
#include "datalayer/DateTime.h"
#include "datalayer/Exceptions.h"
#include "errors/GridFooter.h"
#include "errors/QueryColumnsModel.h"
#include "errors/TF_ProcessarContabilizacaoInconsistencia.h"
#include "platform/Application.h"

namespace {

using Lista = TF_ProcessarContabilizacaoInconsistencia;

// A 300-character description of distinct words: "palavra001 ... palavra027 fim".
QString longDescription()
{
    QString text;
    // Each word with its space takes 11 characters, so 27 of them make 297, and "fim" brings the
    // text to 300. The numbers let a reader of the printout see a missing or misplaced word.
    for (int i = 1; i <= 27; ++i)
        text += QStringLiteral("palavra%1 ").arg(i, 3, 10, QLatin1Char('0'));
    return text + QStringLiteral("fim");
}

// Fills the list's table the way the database does and builds the list over it. The list runs its
// query and computes its company and period lines when it is created, so rows, company and dropped
// tables have to be in place before a Lista is made.
class InconsistenciaListTest : public ErrorsFixture {
protected:
    // Rows as the database records them for the list.
    void record(int company, const QString& date, const QString& key, const QString& kind, const QString& document,
                const QString& description)
    {
        // The finding goes in as pending, and the package's procedure then turns it into a
        // recorded row that the list can read.
        addPending(company, date, key, kind, document, description);
        exec(QStringLiteral("select \"ZARIZ_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA\"()"));
        // Empties the pending table, so the next call does not record this finding a second time.
        exec(QStringLiteral("delete from ZARIZ_FIS.INCONSISTENCIA_PENDENTE"));
    }
    void selectCompany(int company) { exec(QStringLiteral("select \"ZARIZ.PKG_ZARIZ.SET_EMPRESA\"(%1)").arg(company)); }
    static QString today() { return TDateTime::now().toShortDate(); }
};

TEST_F(InconsistenciaListTest, GridShowsTheSixColumnsInOrderWithTheShortDescriptionAndTheCount)
{
    const QString longText = longDescription();
    // The rows go in out of order, with the later date first and NFE before ACERTO, so that the
    // order seen in the grid can come only from the query.
    record(12, QStringLiteral("2024-05-02"), QStringLiteral("5002"), QStringLiteral("NFE"), QStringLiteral("20002"), longText);
    record(7, QStringLiteral("2024-05-01"), QStringLiteral("5001"), QStringLiteral("CTE"), QStringLiteral("20001"),
           QStringLiteral("Evento sem contrapartida."));
    record(12, QStringLiteral("2024-05-02"), QStringLiteral("5003"), QStringLiteral("ACERTO"), QStringLiteral("20003"),
           QStringLiteral("Conta contábil não encontrada."));

    Lista lista;
    EXPECT_EQ(lista.windowTitle(), QStringLiteral("Inconsistências Contábeis"));
    EXPECT_EQ(lista.size(), QSize(885, 560));
    EXPECT_TRUE(lista.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(lista.B_Imprime->text(), QStringLiteral("&Imprime"));
    EXPECT_EQ(lista.B_Imprime->toolTip(), QStringLiteral("Imprimir o relatório"));

    const QAbstractItemModel* model = lista.cxGrid1->model();
    const QHeaderView* header = lista.cxGrid1->horizontalHeader();
    const QStringList captions{"Empresa", "Data", "Chave", "Espécie", "Documento", "Descrição"};
    // Five widths for six columns: the last one stretches with the window and has no fixed width
    // to compare.
    const int widths[] = {76, 74, 69, 126, 146};
    // An ASSERT, because the loop below indexes the captions and the model up to column 5.
    ASSERT_EQ(model->columnCount(), 6);
    for (int c = 0; c < 6; ++c) {
        EXPECT_EQ(model->headerData(c, Qt::Horizontal).toString(), captions[c]);
        EXPECT_EQ(model->headerData(c, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>(), Qt::AlignCenter);
        if (c < 5) {
            EXPECT_EQ(header->sectionSize(c), widths[c]) << c;
        }
    }
    EXPECT_TRUE(header->stretchLastSection()) << "the description takes the rest";

    ASSERT_EQ(model->rowCount(), 3);
    auto row = [&](int r) {
        QStringList cells;
        for (int c = 0; c < 6; ++c)
            cells << model->index(r, c).data().toString();
        return cells;
    };
    // Recorded second but dated 1 May, so it comes first. The ISO date 2024-05-01 is displayed as
    // 01/05/2024.
    EXPECT_EQ(row(0), (QStringList{"7", "01/05/2024", "5001", "CTE", "20001", "Evento sem contrapartida."}));
    // Two rows share 2 May; ACERTO sorts before NFE although it was recorded after it.
    EXPECT_EQ(row(1)[3], QStringLiteral("ACERTO")) << "ordered by date, then kind";
    // The grid's query cuts the description at 250 characters: 22 whole words make 242, and the
    // last 8 are "palavra0".
    EXPECT_EQ(row(2)[5], longText.left(250));

    EXPECT_EQ(lista.cxGrid1Footer->summaryText(), QStringLiteral("Total:3"));
    // The window is shown so that its layout is done and the positions below are real.
    lista.show();
    const QRect cell = lista.cxGrid1Footer->summaryRect();
    // The grid and its footer are separate widgets, so both positions are converted to the
    // window's coordinates before they are compared.
    const int column0 = lista.cxGrid1->viewport()->mapTo(&lista, QPoint(header->sectionViewportPosition(0), 0)).x();
    EXPECT_EQ(lista.cxGrid1Footer->mapTo(&lista, cell.topLeft()).x(), column0) << "under the Empresa column";
    // The same 76 as the width of the Empresa column above it.
    EXPECT_EQ(cell.width(), 76);
    lista.hide();
}

TEST_F(InconsistenciaListTest, CompanyAndPeriodLinesComeFromTheSessionAndTheServerClock)
{
    struct Case {
        const char* label;
        int company; // 0: none selected
        QString line;
    } cases[] = {
        {"selected company", 12, QStringLiteral("FRIGORíFICO SãO JOãO LTDA")},
        {"no company", 0, QStringLiteral("<Todas>")},
    };
    for (const Case& c : cases) {
        // The session's company has to be set before the list is created; 0 gives the line for all
        // companies.
        selectCompany(c.company);
        Lista lista;
        EXPECT_EQ(lista.EmpresaContabil(), c.line) << c.label;
        // The period starts and ends on the same day.
        EXPECT_EQ(lista.PeriodoContabil(), today() + QStringLiteral(" a ") + today()) << c.label;
    }
}

TEST_F(InconsistenciaListTest, ALookupFailureOnCreationGoesToTheHandlerAndLeavesTheLinesEmpty)
{
    record(12, QStringLiteral("2024-05-02"), QStringLiteral("5002"), QStringLiteral("NFE"), QStringLiteral("20002"),
           QStringLiteral("x"));
    // A selected company makes the creation read EMPRESA, the table dropped on the next line.
    selectCompany(12);
    ownerChange(QStringLiteral("drop table ZARIZ_FIS.EMPRESA"));
    QStringList handled;
    // Collects the message in place of the dialog, so the test sees exactly what the application's
    // handler is given.
    platform::Application::instance().setOnException(
        [&](const std::exception& e) { handled << dynamic_cast<const Exception&>(e).message(); });

    Lista lista;
    // Removed before the ASSERT, since the handler refers to the local `handled`.
    platform::Application::instance().setOnException({});
    ASSERT_EQ(handled.size(), 1);
    EXPECT_TRUE(handled[0].contains(QStringLiteral("EMPRESA"), Qt::CaseInsensitive)) << handled[0].toStdString();
    // One failure leaves both lines empty, the period included, although the exception does not
    // leave the constructor.
    EXPECT_EQ(lista.EmpresaContabil(), QString());
    EXPECT_EQ(lista.PeriodoContabil(), QString());
    EXPECT_EQ(lista.cxGrid1->model()->rowCount(), 1) << "the window is still made with its rows";
}

// ---------------------------------------------------------------- printout

constexpr double kMargin = 6.35;
// In millimetres, like the other measures of the printout.
constexpr double kTolerance = 0.5;
// Comes to 272.95 mm from the top of the page; 297 mm is the height of A4.
constexpr double kFooterTop = 297.0 - 19.05 - 5.0;

// The height poppler gives a word: ascent plus descent, about 1.12 em.
double wordHeight(double points) { return points * 25.4 / 72 * 1.117; }

// Numbers are printed right-aligned, so their right edge is the one that stays put whatever their
// length.
enum class Edge { Left, Right };

// A text whose left (or right) edge lies at `x` mm from the left margin and
// whose top lies at `y` mm from the top of its band (at `bandTop` mm).
struct Placed {
    QString text;
    Edge edge;
    double x;
    double bandTop;
    double y;
    double points;
};

void expectPlaced(const PdfInspector& pdf, const Placed& p, int page = 1)
{
    SCOPED_TRACE(p.text.toStdString());
    // The one place near the expected line (a text may also appear elsewhere).
    std::vector<PdfWord> near;
    // Only the height on the page selects the word. Today's date, for instance, is printed both in
    // the period line and in the footer, far more than 1.5 mm apart. A wrong horizontal position
    // still gets through here and is reported below with its distance.
    for (const PdfWord& word : pdf.find(p.text, page))
        if (std::abs(word.box.top() - (p.bandTop + p.y)) < 1.5)
            near.push_back(word);
    // Stops on none or several, because near[0] is read next.
    ASSERT_EQ(near.size(), 1u);
    const QRectF& box = near[0].box;
    const double edge = p.edge == Edge::Left ? box.left() : box.right();
    EXPECT_NEAR(edge, kMargin + p.x, kTolerance);
    // The glyphs start a little below the line's top: the font's internal leading.
    EXPECT_NEAR(box.top(), p.bandTop + p.y, kTolerance + 0.4);
    // 8 points give about 3.15 mm and 9 points about 3.55 mm, so a tolerance of 0.15 mm still
    // tells the two sizes apart.
    EXPECT_NEAR(box.height(), wordHeight(p.points), 0.15) << "font size";
}

class RelatorioTest : public InconsistenciaListTest {
protected:
    QString printPdf(Lista& lista, const QString& name = QStringLiteral("relatorio.pdf"))
    {
        // Written to the test's own folder, beside its database.
        const QString path = dir.file(name);
        lista.Relatorio()->exportPdf(path);
        return path;
    }
};

TEST_F(RelatorioTest, HeaderColumnsAndFooterSitWhereTheLayoutHasThem)
{
    selectCompany(12);
    record(12, QStringLiteral("2024-05-02"), QStringLiteral("5002"), QStringLiteral("NFE"), QStringLiteral("20002"),
           QStringLiteral("Conta não encontrada."));
    Lista lista;
    const PdfInspector pdf(printPdf(lista));
    ASSERT_EQ(pdf.pageCount(), 1);

    // The header band starts at the top margin and the first row 38.1 mm below it, at 44.45 mm
    // from the top of the page.
    const double header = kMargin, detail = kMargin + 38.1;
    // The columns are text, edge, x from the left margin, top of the band, y inside the band and
    // font size. The company number "12" ends at x 11.6, so its right edge is expected at 6.35 +
    // 11.6 = 17.95 mm from the page's left side.
    const Placed placed[] = {
        {QStringLiteral("Relação Inconsistências Contabilização"), Edge::Right, 196.9, header, 11.4, 14},
        {QStringLiteral("Empresa:"), Edge::Left, 0.8, header, 20.6, 9},
        {QStringLiteral("FRIGORíFICO SãO JOãO LTDA"), Edge::Left, 15.6, header, 20.6, 9},
        {QStringLiteral("Período:"), Edge::Left, 2.1, header, 25.4, 9},
        {today() + QStringLiteral(" a ") + today(), Edge::Left, 15.6, header, 25.4, 9},
        {QStringLiteral("Empresa"), Edge::Left, 0.8, header, 33.3, 8},
        {QStringLiteral("Data"), Edge::Left, 13.2, header, 33.3, 8},
        {QStringLiteral("Chave"), Edge::Left, 40.2, header, 33.3, 8},
        {QStringLiteral("Espécie"), Edge::Left, 49.5, header, 33.3, 8},
        {QStringLiteral("Documento"), Edge::Left, 86.5, header, 33.3, 8},
        {QStringLiteral("Descrição"), Edge::Left, 108.0, header, 33.3, 8},
        {QStringLiteral("12"), Edge::Right, 11.6, detail, 0, 8},
        {QStringLiteral("02/05/2024"), Edge::Left, 13.2, detail, 0, 8},
        {QStringLiteral("5002"), Edge::Right, 48.4, detail, 0, 8},
        {QStringLiteral("NFE"), Edge::Left, 49.2, detail, 0, 8},
        {QStringLiteral("20002"), Edge::Left, 86.5, detail, 0, 8},
        {QStringLiteral("Conta não encontrada."), Edge::Left, 108.0, detail, 0, 8},
        {QStringLiteral("Zariz - Sistemas Corporativos - RB"), Edge::Left, 0, kFooterTop, 0.8, 9},
        {QStringLiteral("Emissão:"), Edge::Left, 138.4, kFooterTop, 0.8, 9},
        {today(), Edge::Left, 153.7, kFooterTop, 0.8, 9},
        {QStringLiteral("Pag.:"), Edge::Left, 178.9, kFooterTop, 0.8, 9},
        {QStringLiteral("1"), Edge::Right, 197.3, kFooterTop, 0.8, 9},
    };
    for (const Placed& p : placed)
        expectPlaced(pdf, p);
}

TEST_F(RelatorioTest, LongDescriptionsPrintWholeAndEveryPageIsNumbered)
{
    const QString longText = longDescription();
    // Integer division spreads the rows over four days: 1 to 29 fall on 1 May, 30 to 59 on 2 May,
    // 60 to 89 on 3 May and 90 on 4 May. The long description belongs to the earliest day, so it
    // is looked for on page 1.
    for (int i = 1; i <= 90; ++i)
        record(7, QStringLiteral("2024-05-%1").arg(1 + i / 30, 2, 10, QLatin1Char('0')), QString::number(5000 + i),
               QStringLiteral("NFE"), QString::number(20000 + i), i == 1 ? longText : QStringLiteral("Curta."));
    Lista lista;
    const PdfInspector pdf(printPdf(lista));
    ASSERT_GE(pdf.pageCount(), 2);

    QStringList printed;
    // The other rows print "Curta.", so these two patterns pick out just the words of the long
    // description.
    for (const PdfWord& word : pdf.words())
        if (word.page == 1 && (word.text.startsWith(QStringLiteral("palavra")) || word.text == QLatin1String("fim")))
            printed << word.text;
    ASSERT_EQ(longText.size(), 300);
    // Unlike the grid, which stops at 250 characters, the printout carries the whole text.
    EXPECT_EQ(printed.join(QLatin1Char(' ')), longText) << "all 300 characters, in order";

    for (int page = 1; page <= pdf.pageCount(); ++page) {
        SCOPED_TRACE(page);
        EXPECT_EQ(pdf.find(QStringLiteral("Relação Inconsistências Contabilização"), page).size(), 1u);
        const PdfWord label = pdf.one(QStringLiteral("Pag.:"), page);
        int numbers = 0;
        // The same digits may be printed elsewhere on the page, so a match counts only to the
        // right of the label and no higher than its line.
        for (const PdfWord& word : pdf.find(QString::number(page), page))
            if (word.box.top() > label.box.top() - kTolerance && word.box.left() > label.box.right())
                ++numbers;
        EXPECT_EQ(numbers, 1) << "the page number beside \"Pag.:\"";
    }
}

TEST_F(RelatorioTest, ImprimeSendsTheListToThePrinterChosenInThePrintDialog)
{
    record(12, QStringLiteral("2024-05-02"), QStringLiteral("5002"), QStringLiteral("NFE"), QStringLiteral("20002"),
           QStringLiteral("Conta não encontrada."));
    Lista lista;
    const QString path = dir.file(QStringLiteral("impressora.pdf"));
    // Replaces SetUp-style waiting with a choice of printer: the dialog's printer is turned into a
    // PDF writer, so no real one is needed.
    responders->onShow = [&](QDialog& window) {
        auto* dialog = qobject_cast<QPrintDialog*>(&window);
        // In a lambda an ASSERT leaves just the lambda, which is enough to keep the null pointer
        // from being used below.
        ASSERT_NE(dialog, nullptr);
        dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
        dialog->printer()->setOutputFileName(path);
    };
    // The hook sets the output path in this round too, so the missing file shows that the refused
    // dialog stopped the printing.
    responders->result = QDialog::Rejected;
    lista.B_Imprime->click();
    EXPECT_FALSE(QFile::exists(path)) << "cancelled in the print dialog";
    responders->result = QDialog::Accepted;
    lista.B_Imprime->click();
    ASSERT_TRUE(QFile::exists(path));
    const PdfInspector pdf(path);
    EXPECT_EQ(pdf.find(QStringLiteral("Conta não encontrada.")).size(), 1u);
}

} // namespace

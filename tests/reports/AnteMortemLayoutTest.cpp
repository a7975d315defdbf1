// The two printed pages read back from their PDFs: every fixed text and data
// field where the official form has it, within half a millimetre.
#include <QFile>
#include <gtest/gtest.h>

#include "AnteMortemReports.h"
#include "AnteMortemRows.h"
#include "PdfReadBack.h"
#include "TempDir.h"

using namespace antemortem;
using fixture::Lot;

namespace {

// Millimetres, like the other lengths here. Places on the form are given from this margin, so it
// is added before comparing with boxes read back, which count from the paper's edge.
constexpr double kMargin = 6.35;
constexpr double kTolerance = 0.5;
// The page header is 62.442 mm high and ends at 68.792 mm on paper, where the first group begins.
constexpr double kHeaderBottom = kMargin + 62.442;
// Reckoned from the bottom of an A4 sheet: the footer's 47.625 mm begin at 243.025 mm.
constexpr double kFooterTop = 297.0 - kMargin - 47.625;

enum class Align { Left, Center, Right, Within }; // Within: anywhere inside the span

// A text and where the form has it: from/to in mm from the left margin,
// the vertical span it must lie in (mm from the paper's top), its size.
struct Placed {
    QString text;
    double from, to;
    Align align;
    double top, bottom;
    double points;
};

// The height poppler gives a word: the font's ascent plus descent (Liberation
// Sans and DejaVu Sans: about 1.12 em).
double wordHeight(double points) { return points * 25.4 / 72 * 1.117; }

// Looks up a text that must be on the page exactly once and checks its box against the form: first
// the edge or middle its alignment fixes, then the whole box against the span, and last its
// height, which stands for the font size. Texts that occur more than once can't be checked this
// way and are counted with find instead.
void expectPlaced(const PdfInspector& pdf, const Placed& p, int page = 1)
{
    SCOPED_TRACE(p.text.toStdString());
    const PdfWord word = pdf.one(p.text, page);
    // A null box means there was no word to measure. one() is relied on to report that, and going
    // on would only add failures about a box at 0.
    if (word.box.isNull())
        return;
    const QRectF& box = word.box;
    const double from = kMargin + p.from, to = kMargin + p.to;
    // For a left-aligned text from 52.1 the edge may lie between 57.95 and 59.95 mm on paper:
    // margin plus 52.1, up to 1 mm of padding, and the tolerance on both sides.
    switch (p.align) {
    case Align::Left:
        EXPECT_GE(box.left(), from - kTolerance);
        EXPECT_LE(box.left(), from + 1.0 + kTolerance); // the cell's padding at most
        break;
    case Align::Center:
        EXPECT_NEAR(box.center().x(), (from + to) / 2, kTolerance);
        break;
    case Align::Right:
        EXPECT_LE(box.right(), to + kTolerance);
        EXPECT_GE(box.right(), to - 1.0 - kTolerance);
        break;
    case Align::Within:
        break;
    }
    // These hold for each alignment. They catch a centred text that is too wide for its cell, and
    // for Within they are the only check of the place.
    EXPECT_GE(box.left(), from - kTolerance);
    EXPECT_LE(box.right(), to + kTolerance);
    EXPECT_GE(box.top(), p.top - kTolerance);
    EXPECT_LE(box.bottom(), p.bottom + kTolerance);
    // One point changes the height by 0.39 mm (7 pt gives 2.76 mm, 8 pt gives 3.15), so 0.15 tells
    // neighbouring sizes apart.
    EXPECT_NEAR(box.height(), wordHeight(p.points), 0.15) << "font size";
}

// Two lots with different destinations, so the page gets two groups of one line each. Values
// looked up with one() have to differ between the lots and from other texts on the page. The
// totals follow from the numbers here: 23 + 10 = 33 males, 6 + 11 = 17 females, 50 in all.
std::vector<Lot> twoDestinations()
{
    Lot a;
    a.destination = QStringLiteral("UNIÃO EUROPEIA");
    a.code = QStringLiteral("UE");
    a.priority = 1;
    a.sequence = 7;
    a.males = 23;
    a.females = 4;
    a.owner = QStringLiteral("JOSÉ DA SILVA");
    a.farm = QStringLiteral("TERENOS");
    a.state = QStringLiteral("MS");
    a.pens = QStringLiteral("C12");
    a.certificates = QStringLiteral("654321-A");
    a.travelTime = QStringLiteral("05:30");
    a.females = 6; // no digit of the footer notes' "( 1 )" to "( 4 )"
    // b keeps what is not set below: farm, state and travel time are the same in both lots, which
    // is why "05:30" is expected twice.
    Lot b = a;
    b.pens = QStringLiteral("C13");
    b.destination = QStringLiteral("CHINA");
    b.code = QStringLiteral("CHI");
    b.priority = 2;
    b.sequence = 8;
    b.males = 10;
    b.females = 11;
    b.owner = QStringLiteral("MARIA SOUZA");
    b.certificates = QStringLiteral("777001-B");
    return {a, b};
}

// A file that can't be opened gives an empty array, so a caller comparing two files should also
// check that there is something in them.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class FrontPage : public ::testing::Test {
protected:
    // Prints the lots and leaves the file's place in path, which the test then reads. Each call
    // moves path on; a test that needs two files gives the second its own name, as the default
    // would replace the first.
    void print(const std::vector<Lot>& lots, bool showTravelTime = true, const QString& name = QStringLiteral("f.pdf"))
    {
        path = dir.file(name);
        const auto rows = fixture::makeRows(lots);
        printFrontPdf(rows, showTravelTime, path);
    }
    TempDir dir;
    QString path;
};

} // namespace

TEST_F(FrontPage, HeaderHeadingsAndFieldsSitWhereTheFormHasThem)
{
    print(twoDestinations());
    const PdfInspector pdf(path);
    ASSERT_EQ(pdf.pageCount(), 1);
    const double h = kMargin, hb = kHeaderBottom;
    // The from/to pairs are the edges of the form's columns, and a heading over several columns
    // takes their outer edges: "Quantidade", 30.7 to 52.1, covers males and females. The vertical
    // span is the whole header, so this table checks columns and font sizes, and the order from
    // top to bottom is left to the checks after it.
    const Placed header[] = {
        {QStringLiteral("MINISTÉRIO DA AGRICULTURA E"), 0, 52.1, Align::Center, h, hb, 7},
        {QStringLiteral("PECUÁRIA"), 0, 52.1, Align::Center, h, hb, 7},
        {QStringLiteral("SECRETARIA DE DEFESA"), 0, 52.1, Align::Center, h, hb, 7},
        {QStringLiteral("AGROPECUÁRIA"), 0, 52.1, Align::Center, h, hb, 7},
        {QStringLiteral("DEPARTAMENTO DE INSPEÇÃO DE"), 0, 52.1, Align::Center, h, hb, 7},
        {QStringLiteral("PRODUTOS DE ORIGEM ANIMAL"), 0, 52.1, Align::Center, h, hb, 7},
        {QStringLiteral("FORMULÁRIO DE COMUNICAÇÃO DE ABATE E DE INSPEÇÃO"), 52.1, 158.2, Align::Center, h, hb, 7},
        {QStringLiteral("\"ANTE MORTEM\""), 52.1, 158.2, Align::Center, h, hb, 7},
        {QStringLiteral("FORMULÁRIO ANTE"), 158.2, 197.3, Align::Center, h, hb, 7},
        {QStringLiteral("MORTEM"), 158.2, 197.3, Align::Center, h, hb, 7},
        {QStringLiteral("S I F"), 158.2, 197.3, Align::Center, h, hb, 7},
        {QStringLiteral("1234"), 158.2, 197.3, Align::Center, h, hb, 9},
        {QStringLiteral("Firma:"), 0, 20, Align::Left, h, hb, 7},
        {QStringLiteral("12 - FRIGORÍFICO MODELO LTDA"), 0, 197.3, Align::Within, h, hb, 7},
        {QStringLiteral("Localização:"), 0, 20, Align::Left, h, hb, 7},
        {QStringLiteral("CAMPO GRANDE/MS"), 0, 197.3, Align::Within, h, hb, 7},
        {QStringLiteral("Bovinos ( X )"), 98.65, 197.3, Align::Within, h, hb, 7},
        {QStringLiteral("Bubalinos ( )"), 98.65, 197.3, Align::Within, h, hb, 7},
        {QStringLiteral("COMUNICAMOS QUE PROGRAMAMOS, PARA O DIA 15/03/2024, O SEGUINTE ABATE:"), 0, 197.3, Align::Center,
         h, hb, 7},
        // column headings, bold 8 pt, over their columns
        {QStringLiteral("Lote"), 0, 7.4, Align::Center, h, hb, 8},
        {QStringLiteral("Curral"), 7.4, 30.7, Align::Center, h, hb, 8},
        {QStringLiteral("Quantidade"), 30.7, 52.1, Align::Center, h, hb, 8},
        {QStringLiteral("P R O C E D Ê N C I A (1)"), 52.1, 145.0, Align::Center, h, hb, 8},
        {QStringLiteral("Proprietário"), 52.1, 90.5, Align::Center, h, hb, 8},
        {QStringLiteral("Propriedade/Município"), 90.5, 140.0, Align::Center, h, hb, 8},
        {QStringLiteral("UF"), 140.0, 145.0, Align::Center, h, hb, 8},
        {QStringLiteral("GUIA DE TRÂNSITO"), 158.2, 197.3, Align::Center, h, hb, 8},
        {QStringLiteral("ANIMAL (GTA)"), 158.2, 197.3, Align::Center, h, hb, 8},
    };
    for (const Placed& p : header)
        expectPlaced(pdf, p);
    // "Nº" stands over both lot and pen, so it is counted here rather than placed through the
    // table.
    EXPECT_EQ(pdf.find(QStringLiteral("Nº"), 1).size(), 2u);
    // "Lote" and "Curral" stand under their "Nº", "Quantidade" over the turned headings.
    EXPECT_LT(pdf.one(QStringLiteral("Quantidade")).box.bottom(), pdf.one(QStringLiteral("MACHOS")).box.top());

    // Turned headings: upright boxes centred in their columns.
    const std::tuple<QString, double, double> turned[] = {
        {QStringLiteral("MACHOS"), 30.7, 41.8},
        {QStringLiteral("FEMEAS"), 41.8, 52.1},
        {QStringLiteral("M - Transp"), 145.0, 149.5},
        {QStringLiteral("TP - Viag"), 149.5, 158.2},
    };
    for (const auto& [text, from, to] : turned) {
        SCOPED_TRACE(text.toStdString());
        const QRectF box = pdf.one(text).box;
        // A turned word is far taller than wide; unturned, the same word would fail this at once.
        EXPECT_GT(box.height(), 2 * box.width());
        EXPECT_NEAR(box.center().x(), kMargin + (from + to) / 2, kTolerance);
        // Once the text is turned, the font's height shows as the width of the box.
        EXPECT_NEAR(box.width(), wordHeight(8), 0.15);
        // The turned headings fill the lower part of the header, from 36 mm below the margin to
        // its end.
        EXPECT_GE(box.top(), kMargin + 36.0 - kTolerance);
        EXPECT_LE(box.bottom(), kHeaderBottom + kTolerance);
    }
}

// Follows the bands down the page, so that a band of the wrong height also shows in those after
// it.
TEST_F(FrontPage, GroupDetailSummaryAndFooterSitWhereTheFormHasThem)
{
    print(twoDestinations());
    const PdfInspector pdf(path);
    // Each band starts where the one above ends: a group header takes 4.233 mm and an ungrown lot
    // 10.848 mm. The starts are 68.792, 73.025, 83.873, 88.106 and 98.954 mm. This holds only
    // while no text wraps enough to make its line grow.
    const double group1 = kHeaderBottom;          // the first group header
    const double detail1 = group1 + 4.233;        // its one lot
    const double group2 = detail1 + 10.848;
    const double detail2 = group2 + 4.233;
    const double summary = detail2 + 10.848;
    const std::vector<PdfWord> groupTitles = pdf.find(QStringLiteral("INDICAÇÃO DE PRÉ HABILITAÇÃO (4)"), 1);
    // One title per destination. Both read the same, so the codes "UE" and "CHI" in the table
    // below tell which group is which.
    ASSERT_EQ(groupTitles.size(), 2u);
    for (const PdfWord& title : groupTitles)
        EXPECT_NEAR(title.box.center().x(), kMargin + 197.3 / 2, kTolerance);
    // Lot numbers and texts have spans reaching from one band's start to the next, so a line
    // printed in the wrong group fails even in the right column.
    const Placed placed[] = {
        {QStringLiteral("UE"), 139.2, 156.4, Align::Center, group1, detail1, 8},
        {QStringLiteral("CHI"), 139.2, 156.4, Align::Center, group2, detail2, 8},
        // the first lot's line
        {QStringLiteral("7"), 0, 7.4, Align::Center, detail1, group2, 7},
        {QStringLiteral("C12"), 7.4, 30.7, Align::Center, detail1, group2, 7},
        {QStringLiteral("23"), 30.7, 41.8, Align::Right, detail1, group2, 7},
        {QStringLiteral("6"), 41.8, 52.1, Align::Right, detail1, group2, 7},
        {QStringLiteral("JOSÉ DA SILVA"), 52.1, 90.5, Align::Left, detail1, group2, 7},
        {QStringLiteral("654321-A"), 158.2, 197.3, Align::Center, detail1, group2, 7},
        {QStringLiteral("MARIA SOUZA"), 52.1, 90.5, Align::Left, detail2, summary, 7},
        {QStringLiteral("777001-B"), 158.2, 197.3, Align::Center, detail2, summary, 7},
        // summary: grand totals 33 males, 17 females, 50 in all
        {QStringLiteral("SUBTOTAIS =>"), 0, 30.7, Align::Right, summary, summary + 8.467, 8},
        {QStringLiteral("33"), 30.7, 41.8, Align::Right, summary, summary + 8.467, 8},
        {QStringLiteral("17"), 41.8, 52.1, Align::Right, summary, summary + 8.467, 8},
        {QStringLiteral("TOTAL GERAL PROGRAMADO PARA O ABATE ===>"), 56.6, 157.7, Align::Right, summary,
         summary + 8.467, 8},
        {QStringLiteral("50"), 184.4, 196.1, Align::Right, summary, summary + 8.467, 8},
        // footer
        {QStringLiteral("( 1 ) Dar o nome também da propriedade e do proprietário"), 0, 197.3, Align::Within, kFooterTop,
         297 - kMargin, 8},
        {QStringLiteral("( 2 ) Abreviaturas para meio de transporte: Caminhão = CA; Trem = TR; A Pé = AP; Barco ou "
                        "Chata = BA."), 0, 197.3, Align::Within, kFooterTop, 297 - kMargin, 8},
        {QStringLiteral("( 3 ) Tempo total de viagem, desde a saída da propriedade."), 0, 197.3, Align::Within, kFooterTop,
         297 - kMargin, 8},
        {QStringLiteral("( 4 ) Segregar de acordo com a habilitação documental permitida e indicada pela empresa."), 0,
         197.3, Align::Within, kFooterTop, 297 - kMargin, 8},
        {QStringLiteral("*A quantidade de linhas por pré-habilitação é flexível, variando de acordo com a quantidade "
                        "de lotes pré-habilitados"), 0, 197.3, Align::Within, kFooterTop, 297 - kMargin, 8},
        {QStringLiteral("Data:"), 0, 20, Align::Left, kFooterTop, 297 - kMargin, 10},
        {QStringLiteral("14/03/2024"), 0, 76.5, Align::Left, kFooterTop, 297 - kMargin, 10},
        {QStringLiteral("Carimbo e Assinatura (Responsável - Abatedouro e Frigorífico)"), 76.5, 168.0, Align::Center,
         kFooterTop, 297 - kMargin, 9},
        {QStringLiteral("Pag.:"), 168.0, 197.3, Align::Within, kFooterTop, 297 - kMargin, 9},
    };
    for (const Placed& p : placed) {
        // The date follows "Data:" on the same line, so it can't begin at the left edge its entry
        // names.
        if (p.text == QLatin1String("Data:") || p.text == QLatin1String("14/03/2024"))
            continue; // checked below: both on the signature line
        expectPlaced(pdf, p);
    }
    // The last match is taken because the notes stand in the footer, at the bottom of the page;
    // they must begin at the left margin.
    for (const char* note : {"( 1 )", "( 2 )", "( 3 )", "( 4 )"})
        EXPECT_LT(pdf.find(QString::fromUtf8(note)).back().box.left(), kMargin + 3.0) << note;
    // "Data:" and the notice date side by side at the left of the signature line.
    const QRectF data = pdf.one(QStringLiteral("Data:")).box;
    const QRectF date = pdf.one(QStringLiteral("14/03/2024")).box;
    EXPECT_NEAR(data.left(), kMargin, 1.0);
    EXPECT_NEAR(data.height(), wordHeight(10), 0.15);
    EXPECT_NEAR(date.top(), data.top(), 0.1);
    EXPECT_GT(date.left(), data.right());
    EXPECT_LT(date.right(), kMargin + 76.5);
    // The page number follows "Pag.:".
    const QRectF pag = pdf.one(QStringLiteral("Pag.:")).box;
    // A "1" may stand elsewhere on the page, so it is enough that one of them lies right of
    // "Pag.:" with its middle within 0.5 mm of the same height.
    const std::vector<PdfWord> ones = pdf.find(QStringLiteral("1"), 1);
    EXPECT_TRUE(std::any_of(ones.begin(), ones.end(), [&](const PdfWord& w) {
        return w.box.left() > pag.right() && std::abs(w.box.center().y() - pag.center().y()) < 0.5;
    }));
    // Transport is always by truck.
    EXPECT_EQ(pdf.find(QStringLiteral("CA"), 1).size(), 2u);
    for (const PdfWord& ca : pdf.find(QStringLiteral("CA"), 1))
        EXPECT_NEAR(ca.box.center().x(), kMargin + (145.0 + 149.5) / 2, kTolerance);

    const auto fonts = PdfInspector::fonts(path);
    QStringList names;
    for (const auto& [name, embedded] : fonts) {
        EXPECT_TRUE(embedded) << name.toStdString();
        names << name;
    }
    // Sorted so that the order of the fonts in the file doesn't matter. The comparison is exact: a
    // face that is missing, or a further one drawn in by a layout change, fails.
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("DejaVuSans-Bold"), QStringLiteral("LiberationSans"),
                                  QStringLiteral("LiberationSans-Bold"), QStringLiteral("LiberationSans-BoldItalic")}));
    QString check;
    EXPECT_TRUE(PdfInspector::qpdfCheckPasses(path, &check)) << check.toStdString();
}

// Reads the page of each lot from the print itself, then checks the grouping and the page headers
// against that.
TEST_F(FrontPage, LongReportRepeatsHeaderAndFooterAndKeepsGroupsWhole)
{
    // Three destinations; the company changes with the destination, so each
    // page header shows the lot that starts its page.
    std::vector<Lot> lots = fixture::syntheticLots(40);
    // The company is made from the destination's code, so the header text expected on a page
    // follows from the first lot there.
    for (Lot& lot : lots)
        lot.company = QStringLiteral("EMPRESA DO GRUPO %1").arg(lot.code);
    print(lots);
    const PdfInspector pdf(path);
    ASSERT_GE(pdf.pageCount(), 3);

    // From a lot's number to the page it was found on.
    std::map<int, int> pageOfLot;
    for (int page = 1; page <= pdf.pageCount(); ++page) {
        SCOPED_TRACE(page);
        for (const char* text : {"Proprietário", "GUIA DE TRÂNSITO", "MACHOS", "TP - Viag", "( 1 ) Dar o nome",
                                 "( 4 ) Segregar", "Carimbo e Assinatura", "Pag.:"})
            pdf.one(QString::fromUtf8(text), page);
        const QRectF pag = pdf.one(QStringLiteral("Pag.:"), page).box;
        const auto numbers = pdf.find(QString::number(page), page);
        EXPECT_TRUE(std::any_of(numbers.begin(), numbers.end(), [&](const PdfWord& w) {
            return w.box.left() > pag.right() && std::abs(w.box.center().y() - pag.center().y()) < 0.5;
        }));
        // Picks the lot numbers by place: words that end inside the first column, 7.4 mm wide, and
        // lie between header and footer. Group titles and the totals' caption reach further right
        // and drop out. A word that is no number would be entered as lot 0 and upset the count
        // below.
        for (const PdfWord& word : pdf.words())
            if (word.page == page && word.box.right() < kMargin + 7.4 && word.box.top() > kHeaderBottom
                && word.box.bottom() < kFooterTop)
                pageOfLot[word.text.toInt()] = page;
    }
    // Stops here if a lot is missing, since the lookups below would quietly add it with page 0.
    ASSERT_EQ(pageOfLot.size(), 40u);
    // Each destination's lots on one page, and the page header names the
    // company of the lot that starts the page.
    for (int seq = 1; seq <= 40; ++seq) {
        // Lots are numbered from 1 in the order of the vector, so number seq is at seq - 1.
        const Lot& lot = lots[size_t(seq - 1)];
        const Lot& first = *std::find_if(lots.begin(), lots.end(), [&](const Lot& l) { return l.code == lot.code; });
        // Comparing each lot with the first of its destination is enough to show that the whole
        // group shares a page.
        EXPECT_EQ(pageOfLot[seq], pageOfLot[int(first.sequence)]) << seq;
    }
    for (int page = 1; page <= pdf.pageCount(); ++page) {
        // 99 lies above the 40 lots and marks a page on which none was found, such as one holding
        // just the totals; that page names no first lot and is passed over.
        int firstLot = 99;
        for (const auto& [seq, p] : pageOfLot)
            if (p == page)
                firstLot = std::min(firstLot, seq);
        if (firstLot == 99)
            continue;
        pdf.one(lots[size_t(firstLot - 1)].company, page);
    }
    // The grand totals once, on the last page.
    EXPECT_EQ(pdf.find(QStringLiteral("TOTAL GERAL PROGRAMADO PARA O ABATE ===>")).size(), 1u);
    pdf.one(QStringLiteral("TOTAL GERAL PROGRAMADO PARA O ABATE ===>"), pdf.pageCount());
}

// Only the value may go: the column's heading and the fields on both sides of it must stay.
TEST_F(FrontPage, HiddenTravelTimeLeavesTheColumnEmpty)
{
    print(twoDestinations(), false);
    const PdfInspector pdf(path);
    EXPECT_TRUE(pdf.find(QStringLiteral("05:30")).empty());
    pdf.one(QStringLiteral("TP - Viag"));
    pdf.one(QStringLiteral("JOSÉ DA SILVA"));
    pdf.one(QStringLiteral("654321-A"));
    // The same lots printed with the time shown prove that the search would have found it, once
    // per lot.
    print(twoDestinations(), true, QStringLiteral("shown.pdf"));
    EXPECT_EQ(PdfInspector(path).find(QStringLiteral("05:30")).size(), 2u);
}

TEST_F(FrontPage, LongTextsWrapInTheirCellsAndGrowTheLine)
{
    // Only the first lot gets long texts, so the second group's place shows how far the first line
    // grew.
    std::vector<Lot> lots = twoDestinations();
    lots[0].certificates = QStringLiteral("100001-A, 100002-B, 100003-C, 100004-D, 100005-E, 100006-F, 100007-G, "
                                          "100008-H, 100009-I, 100010-J, 100011-K, 100012-L");
    lots[0].owner = QStringLiteral("AGROPECUÁRIA SANTA HELENA DO PANTANAL E FAZENDAS REUNIDAS LTDA");
    print(lots);
    const PdfInspector pdf(path);
    double lowest = 0;
    for (int i = 1; i <= 12; ++i) {
        // Builds the numbers as they were written above: i = 3 gives "100003-C," and i = 12 gives
        // "100012-L", whose comma is removed because the list ends there. The comma is part of the
        // word read back.
        const QRectF box = pdf.one(QStringLiteral("1000%1-%2,").arg(i, 2, 10, QChar('0')).arg(QChar('A' + i - 1))
                                       .remove(i == 12 ? QStringLiteral(",") : QString()))
                               .box;
        EXPECT_GE(box.left(), kMargin + 158.2);
        EXPECT_LE(box.right(), kMargin + 197.3);
        // After the loop this is the bottom of the lowest certificate, whichever line it came to
        // stand on.
        lowest = std::max(lowest, box.bottom());
    }
    // The line grew past its 10.848 mm, and the next group starts below it.
    const double detail1 = kHeaderBottom + 4.233;
    // An ungrown line would end at 73.025 + 10.848 = 83.873 mm.
    EXPECT_GT(lowest, detail1 + 10.848);
    EXPECT_GT(pdf.one(QStringLiteral("CHI")).box.top(), lowest);
    const QRectF second = pdf.one(QStringLiteral("REUNIDAS")).box;
    EXPECT_GE(second.left(), kMargin + 52.1);
    EXPECT_LE(second.right(), kMargin + 90.5);
    // "REUNIDAS" comes later in the owner's name than "SANTA", so it has to stand on a lower line;
    // the tolerance allows the two boxes to touch.
    EXPECT_GT(second.top(), pdf.one(QStringLiteral("SANTA")).box.bottom() - kTolerance);
}

// The rows are made anew for the second print, and the first file's bytes are read before it,
// because print() moves path on.
TEST_F(FrontPage, SameRowsGiveTheSameBytes)
{
    print(fixture::syntheticLots(30), true, QStringLiteral("a.pdf"));
    const QByteArray first = readAll(path);
    print(fixture::syntheticLots(30), true, QStringLiteral("b.pdf"));
    EXPECT_EQ(readAll(path), first);
    // The creation date is the notice date printed in the footer, 14/03/2024, not the time of
    // printing. It also shows that the files compared were not empty.
    EXPECT_TRUE(first.contains("/CreationDate (D:20240314000000)"));
}

TEST(BackPage, IsOnePageOfTheFixedForm)
{
    const TempDir dir;
    const QString path = dir.file(QStringLiteral("verso.pdf"));
    // The form's texts are fixed and none of those checked comes from this row; the end of the
    // test prints without one.
    reportengine::TableDataSource one({QStringLiteral("1")});
    one.addRow({1.0});
    printBackPdf(one, path);
    const PdfInspector pdf(path);
    ASSERT_EQ(pdf.pageCount(), 1);

    // The form is one band of 266.171 mm, from 6.35 to 272.521 mm on paper.
    const double top = kMargin, bottom = kMargin + 266.171;
    // Most texts are held only to the page's width, the form's height and their font size; the
    // signature row is held to its own columns and begins 257.2 mm below the margin.
    const Placed placed[] = {
        {QStringLiteral("INSPEÇÃO \"ANTE MORTEM\""), 0, 197.3, Align::Center, top, bottom, 10},
        {QStringLiteral("( 1 ) ABATE PROGRAMADO"), 0, 197.3, Align::Within, top, bottom, 10},
        {QStringLiteral("( VIDE VERSO )"), 0, 197.3, Align::Within, top, bottom, 10},
        {QStringLiteral("OBSERVAÇÕES"), 0, 197.3, Align::Within, top, bottom, 10},
        {QStringLiteral("( 7 ) ANIMAIS DESTINADOS AO ABATE"), 0, 197.3, Align::Within, top, bottom, 10},
        {QStringLiteral("INSTRUÇÕES:"), 0, 197.3, Align::Within, top, bottom, 7},
        {QStringLiteral("ITEM 7 = (ITEM 1) MENOS: ITEM 2 + ITEM 3 + ITEM 4 + ITEM 5 + ITEM 6"), 0, 197.3, Align::Within,
         top, bottom, 7},
        {QStringLiteral("*CONTABILIZAR SOMENTE NOS CASOS EM QUE O(S) ANIMAIL(IS) TENHA SIDO DESTINADO AO ABATE NO "
                        "MATADOURO SANITÁRIO"), 0, 197.3, Align::Within, top, bottom, 7},
        {QStringLiteral("(A) Necropsia. (B) Devolução: Informar GTA. (C) Abate imediato / mediato, seguido de destino "
                        "da carcaça somente se abate no matadouro sanitário"), 0, 197.3, Align::Within, top, bottom, 7},
        {QStringLiteral("(D) Liberado ou Emergência Mediata ou Retido/Necropsia. (E) informar o motivo de destinação "
                        "seguido de (matadouro sanitário) somente se abate nesse local."), 0, 197.3, Align::Within, top,
         bottom, 7},
        {QStringLiteral("Eventuais \"sobras de animais\" devem ser descritas no campo \"observações\" com a devida "
                        "justificativa e nova previsão de abate."), 0, 197.3, Align::Within, top, bottom, 7},
        // the signature row at 257.2 mm
        {QStringLiteral("Data e hora do início e do final da Inspeção"), 1.9, 70.9, Align::Center, kMargin + 257.2,
         bottom, 10},
        {QStringLiteral("Ante Mortem*"), 69.3, 96.1, Align::Center, kMargin + 257.2, bottom, 10},
        {QStringLiteral("Médico Veterinário Oficial"), 110.6, 191.0, Align::Center, kMargin + 257.2, bottom, 10},
        {QStringLiteral("*conforme horário da 1ª e última ficha de curral"), 1.9, 197.3, Align::Left, kMargin + 257.2,
         bottom, 7},
    };
    for (const Placed& p : placed)
        expectPlaced(pdf, p);
    // The table lets these lie anywhere down to the form's end; here their tops are tied to the
    // row's start at 263.55 mm.
    for (const char* caption : {"Data e hora do início e do final da Inspeção", "Médico Veterinário Oficial"})
        EXPECT_NEAR(pdf.one(QString::fromUtf8(caption)).box.top(), kMargin + 257.2, kTolerance) << caption;

    // Five boxes, top to bottom, each with its title, the six headings, three
    // blank dates and its total caption, all totals ending at one edge.
    const std::pair<QString, QString> boxes[] = {
        {QStringLiteral("( 2 ) ANIMAIS MORTOS EM VIAGEM"), QStringLiteral("TOTAL MORTOS EM VIAGEM")},
        {QStringLiteral("( 3 ) ANIMAIS MORTOS NOS CURRAIS"), QStringLiteral("TOTAL MORTOS NOS CURRAIS")},
        {QStringLiteral("( 4 ) ANIMAIS REFUGADOS"), QStringLiteral("TOTAL")},
        {QStringLiteral("( 5 ) ANIMAIS DE ABATE DE EMERGÊNCIA"), QStringLiteral("TOTAL DE EMERGÊNCIAS")},
        {QStringLiteral("( 6 ) ANIMAIS PARA EXAME NO CURRAL DE OBSERVAÇÃO"),
         QStringLiteral("TOTAL DE ANIMAIS RETIDOS (ANIMAIS EXAMINADOS E NÃO LIBERADOS AO ABATE)")},
    };
    // The top of the title before, so each title must lie lower than the last. After the loop it
    // is the sixth item's, which "OBSERVAÇÕES" must follow.
    double previous = 0;
    // Negative until the first box sets it; the other totals are then measured against that edge.
    double totalsEnd = -1;
    for (const auto& [title, total] : boxes) {
        SCOPED_TRACE(title.toStdString());
        const QRectF titleBox = pdf.one(title).box;
        EXPECT_GT(titleBox.top(), previous);
        previous = titleBox.top();
        const std::vector<PdfWord> totals = pdf.find(total);
        // "TOTAL" alone also matches inside the longer captions, so the one belonging to a box is
        // chosen by place: below its title and less than 35.2 mm from the title's top.
        const auto below = std::find_if(totals.begin(), totals.end(), [&](const PdfWord& w) {
            return w.box.top() > titleBox.top() && w.box.top() < titleBox.top() + 35.2;
        });
        // The iterator is read next, so the test must stop if no caption was found.
        ASSERT_NE(below, totals.end());
        if (totalsEnd < 0)
            totalsEnd = below->box.right();
        // The last caption ends with a blank, which takes its room at the right.
        const double blank = total.startsWith(QLatin1String("TOTAL DE ANIMAIS RETIDOS")) ? 0.278 * 10 * 25.4 / 72 : 0;
        // The blank is 0.278 em at 10 pt, or 0.98 mm, about twice the tolerance, so the long
        // caption would fail without allowing for it.
        EXPECT_NEAR(below->box.right(), totalsEnd - blank, kTolerance);
    }
    EXPECT_LT(pdf.find(boxes[4].second).front().box.left(), kMargin + 30); // the long caption starts at the left
    // One of each heading per box.
    for (const char* heading : {"Categoria", "Lote", "Data Necropsia", "Destinação", "Motivo", "Quantidade"})
        EXPECT_EQ(pdf.find(QString::fromUtf8(heading)).size(), 5u) << heading;
    // Three blank dates in each of five boxes.
    EXPECT_EQ(pdf.find(QStringLiteral("___ / ___ /______")).size(), 15u);
    EXPECT_LT(previous, pdf.one(QStringLiteral("OBSERVAÇÕES")).box.top());

    // Without its row the form still prints, once.
    const reportengine::TableDataSource none({QStringLiteral("1")});
    // A table with the column but no rows.
    printBackPdf(none, dir.file(QStringLiteral("empty.pdf")));
    const PdfInspector empty(dir.file(QStringLiteral("empty.pdf")));
    EXPECT_EQ(empty.pageCount(), 1);
    empty.one(QStringLiteral("Médico Veterinário Oficial"));
}

#include <QComboBox>
#include <QLabel>
#include <QPrinter>
#include <QScrollBar>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "FormsTestSupport.h"
#include "NumEditTestSupport.h"
#include "PdfReadBack.h"
#include "SheetReports.h"
#include "TempDir.h"
#include "forms/ReportViewer.h"
#include "forms/SpeedButton.h"
#include "forms/TF_Preview.h"
#include "forms/TF_Print_Form5.h"

using reportengine::ScreenDevice;

namespace {

// Thirty lines on five front pages and a one-page back.
struct Notice : testreports::FrontAndBack {
    Notice() : FrontAndBack(30) {}
};

// A preview window over the notice, shown without the modal loop.
struct ShownPreview {
    BrazilianNumbers numbers;
    Notice notice;
    TF_Preview preview;

    bool show()
    {
        preview.ppViewer1->SetReport(&notice.device);
        preview.resize(900, 700);
        return showActive(preview) && waitUntil([this] { return preview.IsExecuted(); });
    }
    int page() const { return preview.ppViewer1->AbsolutePageNo(); }
    int boxValue() const { return static_cast<int>(preview.NumEdit1->Value()); }
    QScrollBar* vertical() const { return preview.ppViewer1->verticalScrollBar(); }
    void key(int key, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::keyClick(preview.NumEdit1, static_cast<Qt::Key>(key), modifiers);
    }
};

TEST(Preview, OpensOnTheFirstPageWithTheFocusInThePageBox)
{
    ShownPreview p;
    ASSERT_TRUE(p.show());
    EXPECT_EQ(p.preview.windowTitle(), QStringLiteral("Visualização"));
    EXPECT_TRUE(p.preview.NumEdit1->hasFocus());
    EXPECT_EQ(p.preview.ppViewer1->PageCount(), 6);
    EXPECT_EQ(p.page(), 1);
    EXPECT_EQ(p.preview.L_Status->text(), QStringLiteral("Página 1 de 6"));
    EXPECT_EQ(p.preview.AdrockComboBox1->currentText(), QStringLiteral("Largura da Página"));
    EXPECT_EQ(p.preview.ppViewer1->Zoom(), ReportViewer::ZoomSetting::PageWidth);
}

TEST(Preview, ThePageBoxFollowsTheButtons)
{
    ShownPreview p;
    ASSERT_TRUE(p.show());
    const struct {
        SpeedButton* button;
        int page;
    } clicks[] = {
        {p.preview.SpeedButton5, 2}, {p.preview.SpeedButton5, 3}, {p.preview.SpeedButton6, 6},
        {p.preview.SpeedButton5, 6}, {p.preview.SpeedButton4, 5}, {p.preview.SpeedButton3, 1},
        {p.preview.SpeedButton4, 1},
    };
    for (const auto& c : clicks) {
        SCOPED_TRACE(c.button->objectName().toStdString());
        QTest::mouseClick(c.button, Qt::LeftButton);
        EXPECT_EQ(p.page(), c.page);
        EXPECT_EQ(p.boxValue(), c.page);
        EXPECT_TRUE(p.preview.NumEdit1->hasFocus());
    }
    EXPECT_EQ(p.preview.L_Status->text(), QStringLiteral("Página 1 de 6"));
}

TEST(Preview, KeysInThePageBoxScrollAndTurnPages)
{
    ShownPreview p;
    ASSERT_TRUE(p.show());
    QScrollBar* v = p.vertical();
    const int bottom = v->maximum();
    ASSERT_GT(bottom, 10 * v->singleStep()) << "the page must be taller than the view";

    p.key(Qt::Key_Down);
    EXPECT_EQ(v->value(), v->singleStep());
    p.key(Qt::Key_Up);
    EXPECT_EQ(v->value(), 0);
    p.key(Qt::Key_PageDown);
    EXPECT_EQ(v->value(), 10 * v->singleStep());
    p.key(Qt::Key_End);
    EXPECT_EQ(v->value(), bottom);
    EXPECT_EQ(p.page(), 1);
    p.key(Qt::Key_PageDown); // at the bottom: the next page's top
    EXPECT_EQ(p.page(), 2);
    EXPECT_EQ(v->value(), 0);
    p.key(Qt::Key_PageUp); // at the top: the previous page's bottom
    EXPECT_EQ(p.page(), 1);
    EXPECT_EQ(v->value(), v->maximum());
    p.key(Qt::Key_Home);
    EXPECT_EQ(v->value(), 0);

    p.key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(p.page(), 6);
    EXPECT_EQ(p.boxValue(), 6);
    p.key(Qt::Key_End);
    p.key(Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier); // not Ctrl alone: only scrolls
    EXPECT_EQ(p.page(), 6);
    EXPECT_EQ(v->value(), 0);
    p.key(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(p.page(), 1);
    EXPECT_EQ(p.boxValue(), 1);
}

TEST(Preview, TheTypedPageIsShownOnEnterAndOnLeavingTheBox)
{
    ShownPreview p;
    ASSERT_TRUE(p.show());
    QSignalSpy beeps(p.preview.NumEdit1, &TNumEdit::Beeped);
    QTest::keyClick(p.preview.NumEdit1, '4');
    p.key(Qt::Key_Return);
    EXPECT_EQ(p.page(), 4);
    EXPECT_TRUE(p.preview.NumEdit1->hasFocus());
    EXPECT_EQ(beeps.count(), 1); // the Enter character itself

    // Beyond the last page: the last one, and the box says so.
    p.preview.NumEdit1->selectAll();
    QTest::keyClicks(p.preview.NumEdit1, QStringLiteral("99"));
    p.key(Qt::Key_Return);
    EXPECT_EQ(p.page(), 6);
    EXPECT_EQ(p.boxValue(), 6);

    // Leaving the box jumps as well; coming back does not generate again.
    p.preview.NumEdit1->selectAll();
    QTest::keyClick(p.preview.NumEdit1, '2');
    p.preview.AdrockComboBox1->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(p.page(), 2);
    p.preview.NumEdit1->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(p.page(), 2);
    EXPECT_EQ(p.preview.NumEdit1->text(), QStringLiteral("2"));
}

TEST(Preview, ZoomItemsAndTheFocusBackInThePageBox)
{
    ShownPreview p;
    ASSERT_TRUE(p.show());
    ReportViewer& viewer = *p.preview.ppViewer1;
    QComboBox& zoom = *p.preview.AdrockComboBox1;
    const double real = viewer.logicalDpiX() / 25.4;
    const double pageWidth = viewer.PixelsPerMillimetre();
    EXPECT_NEAR(pageWidth * 210, viewer.viewport()->width() - 2 * ReportViewer::kDeadSpace, 1.0);

    std::map<QString, double> scales;
    for (int i = zoom.count() - 1; i >= 0; --i) {
        zoom.setFocus(Qt::TabFocusReason);
        zoom.setCurrentIndex(i);
        EXPECT_TRUE(p.preview.NumEdit1->hasFocus()) << i;
        scales[zoom.itemText(i)] = viewer.PixelsPerMillimetre();
    }
    EXPECT_DOUBLE_EQ(scales[QStringLiteral("Tamanho Normal")], scales[QStringLiteral("100%")]);
    EXPECT_DOUBLE_EQ(scales[QStringLiteral("100%")], real);
    EXPECT_DOUBLE_EQ(scales[QStringLiteral("25%")], real / 4);
    EXPECT_DOUBLE_EQ(scales[QStringLiteral("150%")], real * 1.5);
    EXPECT_DOUBLE_EQ(scales[QStringLiteral("Largura da Página")], pageWidth);
    // The whole page fits the view in both directions.
    const double whole = scales[QStringLiteral("Página Inteira")];
    EXPECT_LE(whole * 297, viewer.viewport()->height() - 2 * ReportViewer::kDeadSpace + 1);
    EXPECT_LT(whole, pageWidth);
    EXPECT_EQ(viewer.Zoom(), ReportViewer::ZoomSetting::PageWidth);

    // Navigation keys work right after a zoom change.
    zoom.setFocus(Qt::TabFocusReason);
    zoom.setCurrentIndex(1);
    p.key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(p.page(), 6);
}

TEST(Preview, MenuShortcuts)
{
    ShownPreview p;
    ASSERT_TRUE(p.show());
    QTest::keyClick(p.preview.NumEdit1, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(p.preview.AdrockComboBox1->hasFocus());
    QTest::keyClick(p.preview.AdrockComboBox1, Qt::Key_G, Qt::ControlModifier);
    EXPECT_TRUE(p.preview.NumEdit1->hasFocus());
    QTest::keyClick(p.preview.NumEdit1, Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&] { return !p.preview.isVisible(); }));
}

TEST(Preview, PrintsThroughThePrintDialogToThePrinter)
{
    const TempDir dir;
    ShownPreview p;
    ASSERT_TRUE(p.show());
    int asked = 0;
    QString range;
    const auto previous = ReportViewer::setPrintDialogResponder([&](QPrinter& printer, int pages, QWidget*) {
        ++asked;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.file(QStringLiteral("preview%1.pdf").arg(asked)));
        if (asked == 2) {
            printer.setPrintRange(QPrinter::PageRange);
            printer.setFromTo(pages - 1, pages);
        }
        return asked < 3;
    });
    QTest::mouseClick(p.preview.B_Imprime, Qt::LeftButton);
    QTest::keyClick(p.preview.NumEdit1, Qt::Key_P, Qt::ControlModifier);
    QTest::keyClick(p.preview.NumEdit1, Qt::Key_P, Qt::ControlModifier); // cancelled
    ReportViewer::setPrintDialogResponder(previous);
    EXPECT_EQ(asked, 3);

    const PdfInspector all(dir.file(QStringLiteral("preview1.pdf")));
    EXPECT_EQ(all.pageCount(), 6);
    EXPECT_EQ(all.find(QStringLiteral("Frente 5 de 5"), 5).size(), 1u);
    EXPECT_EQ(all.find(QStringLiteral("Verso 1 de 1"), 6).size(), 1u);
    const PdfInspector lastTwo(dir.file(QStringLiteral("preview2.pdf")));
    EXPECT_EQ(lastTwo.pageCount(), 2);
    EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("preview3.pdf"))));
    EXPECT_EQ(p.preview.L_Status->text(), QStringLiteral("Página 1 de 6"));
}

// ---- through the report filter base --------------------------------------

class FailingPreview : public TF_Print_Form5 {
protected:
    void ExecutePreview(TF_Preview& window, ScreenDevice&) override
    {
        EXPECT_EQ(F_Preview.data(), &window);
        throw Exception(QStringLiteral("a impressora sumiu"));
    }
};

TEST(Preview, TheFilterBaseGeneratesOncePerShowingAndReleasesTheWindow)
{
    BrazilianNumbers numbers;
    Notice notice;
    TF_Print_Form5 form;
    for (int showing = 0; showing < 2; ++showing) {
        SCOPED_TRACE(showing);
        int pageSeen = 0;
        bool executedSeen = false;
        whenModalShows([] { return F_Preview.data(); }, [&](QWidget&) {
            TF_Preview& preview = *F_Preview;
            ASSERT_TRUE(waitUntil([&] { return preview.IsExecuted(); }));
            QTest::mouseClick(preview.SpeedButton6, Qt::LeftButton);
            // Leaving and entering the box again keeps what was generated.
            preview.AdrockComboBox1->setFocus(Qt::TabFocusReason);
            preview.NumEdit1->setFocus(Qt::TabFocusReason);
            pageSeen = preview.ppViewer1->AbsolutePageNo();
            executedSeen = preview.IsExecuted();
            preview.B_Sair->click();
        });
        form.Preview(&form, notice.device);
        EXPECT_EQ(pageSeen, 6);
        EXPECT_TRUE(executedSeen);
        EXPECT_TRUE(F_Preview.isNull());
    }

    FailingPreview failing;
    EXPECT_THROW(failing.Preview(&failing, notice.device), Exception);
    EXPECT_TRUE(F_Preview.isNull());
}

} // namespace

#include <QComboBox>
#include <QLabel>
#include <QPrinter>
#include <QScreen>
#include <QStyleOptionComboBox>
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
#include "forms/UserSettings.h"
#include "i18n/LanguageDispatcher.h"

using reportengine::ScreenDevice;

namespace {

// Thirty lines on five front pages and a one-page back.
struct Notice : testreports::FrontAndBack {
    Notice() : FrontAndBack(30) {}
};

// Forgets what earlier showings remembered.
void forgetUserSettings()
{
    openUserSettings()->remove(QString::fromLatin1(TF_Preview::kSettingsGroup));
}

// A preview window over the notice, shown without the modal loop.
struct ShownPreview {
    ShownPreview() { forgetUserSettings(); }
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

TEST(Preview, TheZoomListShowsItsLongestItemWholeInEachLanguage)
{
    LanguageDispatcher dispatcher;
    for (int language : {1, 2, 3}) {
        SCOPED_TRACE(language);
        dispatcher.SetActiveLanguage(language);
        ShownPreview p;
        ASSERT_TRUE(p.show());
        QComboBox& zoom = *p.preview.AdrockComboBox1;
        EXPECT_GE(zoom.width(), 124);
        QStyleOptionComboBox option;
        option.initFrom(&zoom);
        const QRect field = zoom.style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                         QStyle::SC_ComboBoxEditField, &zoom);
        for (int i = 0; i < zoom.count(); ++i)
            EXPECT_LE(zoom.fontMetrics().horizontalAdvance(zoom.itemText(i)), field.width())
                << zoom.itemText(i).toStdString();
        // The zoom group holds the list.
        EXPECT_LE(zoom.geometry().right(), p.preview.Panel3->contentsRect().right());
    }
    dispatcher.SetActiveLanguage(1);
}

TEST(Preview, TheStatusLineTellsThePageBeingLaidOutUnderTheWaitCursor)
{
    forgetUserSettings();
    BrazilianNumbers numbers;
    Notice notice;
    TF_Preview preview;
    preview.ppViewer1->SetReport(&notice.device);
    // What a user sees whenever the window is painted while the report is
    // generated.
    QStringList lines;
    QList<Qt::CursorShape> cursors;
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (preview.L_Status->text() != (lines.isEmpty() ? QString() : lines.last())) {
            lines << preview.L_Status->text();
            cursors << (QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : Qt::ArrowCursor);
        }
    });
    watch.start();
    ASSERT_TRUE(showActive(preview));
    ASSERT_TRUE(waitUntil([&] { return preview.ppViewer1->PageCount() == 6; }));
    QTest::qWait(20);
    const qsizetype progress = lines.indexOf(QString::fromUtf8("Gerando página 1…"));
    ASSERT_GE(progress, 0) << lines.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(cursors[progress], Qt::WaitCursor);
    EXPECT_EQ(lines.last(), QStringLiteral("Página 1 de 6"));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(Preview, TheScreenDeviceCountsThePagesLaidOutOverTheWholeRun)
{
    Notice notice;
    QList<int> pages;
    notice.device.generate([&](int page) { pages << page; });
    EXPECT_EQ(pages, (QList<int>{1, 2, 3, 4, 5, 6}));
    notice.device.generate([&](int page) { pages << page; }); // done already
    EXPECT_EQ(pages.size(), 6);
}

// ---- through the report filter base --------------------------------------

// The preview window made by the filter base, once its report is generated
// (while it is laid out, timers still run and the user waits).
QWidget* generatedPreview()
{
    return F_Preview && F_Preview->IsExecuted() ? F_Preview.data() : nullptr;
}

// The centre of a rectangle, as a point with halves kept.
QPointF middle(const QRect& r)
{
    return QRectF(r).center();
}

TEST(Preview, OpensMaximisedAndRestoresCentredOverTheScreen)
{
    forgetUserSettings();
    BrazilianNumbers numbers;
    Notice notice;
    // The module's windows belong to a hidden window at the screen's corner.
    QWidget hiddenOwner;
    hiddenOwner.setGeometry(0, 0, 640, 480);
    TF_Print_Form5 form(&hiddenOwner);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    bool maximised = false;
    QRect normal;
    whenModalShows(generatedPreview, [&](QWidget& window) {
        ASSERT_TRUE(waitUntil([&] { return F_Preview->IsExecuted(); }));
        maximised = window.isMaximized();
        normal = window.normalGeometry(); // what restoring it gives
        window.close();
    });
    form.Preview(&form, notice.device);
    EXPECT_TRUE(maximised);
    EXPECT_EQ(normal.size(), QSize(979, 692).boundedTo(screen.size()));
    // Centred; the frame the platform adds is not known before the window is
    // first shown.
    EXPECT_NEAR(middle(normal).x(), middle(screen).x(), 3.0);
    EXPECT_NEAR(middle(normal).y(), middle(screen).y(), 3.0);
}

TEST(Preview, RemembersZoomAndWindowStateForTheNextShowing)
{
    forgetUserSettings();
    BrazilianNumbers numbers;
    Notice notice;
    TF_Print_Form5 form;
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    whenModalShows(generatedPreview, [&](QWidget& window) {
        TF_Preview& preview = *F_Preview;
        ASSERT_TRUE(waitUntil([&] { return preview.IsExecuted(); }));
        preview.AdrockComboBox1->setCurrentIndex(1); // "Página Inteira"
        window.setWindowState(Qt::WindowNoState);
        waitUntil([&] { return !window.isMaximized(); });
        window.resize(800, 600);
        window.close();
    });
    form.Preview(&form, notice.device);

    struct {
        int zoom = -1;
        ReportViewer::ZoomSetting setting = ReportViewer::ZoomSetting::Percentage;
        bool maximised = true;
        QRect geometry;
    } second;
    whenModalShows(generatedPreview, [&](QWidget& window) {
        TF_Preview& preview = *F_Preview;
        ASSERT_TRUE(waitUntil([&] { return preview.IsExecuted(); }));
        second = {preview.AdrockComboBox1->currentIndex(), preview.ppViewer1->Zoom(), window.isMaximized(),
                  window.geometry()};
        preview.AdrockComboBox1->setCurrentIndex(4); // 25%
        window.setWindowState(Qt::WindowMaximized);
        window.close();
    });
    form.Preview(&form, notice.device);
    EXPECT_EQ(second.zoom, 1);
    EXPECT_EQ(second.setting, ReportViewer::ZoomSetting::WholePage);
    EXPECT_FALSE(second.maximised);
    EXPECT_EQ(second.geometry.size(), QSize(800, 600));
    EXPECT_NEAR(middle(second.geometry).x(), middle(screen).x(), 3.0);
    EXPECT_NEAR(middle(second.geometry).y(), middle(screen).y(), 3.0);

    // Maximised again, at 25%; the restored size stays the user's.
    bool maximised = false;
    int zoom = -1;
    QSize restored;
    whenModalShows(generatedPreview, [&](QWidget& window) {
        ASSERT_TRUE(waitUntil([&] { return F_Preview->IsExecuted(); }));
        maximised = window.isMaximized();
        zoom = F_Preview->AdrockComboBox1->currentIndex();
        restored = window.normalGeometry().size();
        window.close();
    });
    form.Preview(&form, notice.device);
    EXPECT_TRUE(maximised);
    EXPECT_EQ(zoom, 4);
    EXPECT_EQ(restored, QSize(800, 600));
}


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
        whenModalShows(generatedPreview, [&](QWidget&) {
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

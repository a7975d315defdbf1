/*
 * Shows a report in a modal window and drives a ReportViewer from buttons, a page box, a zoom list
 * and a pop-up menu. Execute hands over the report, restores the window state and runs the dialog;
 * the show event then sets the zoom and focuses the page box, whose first focus starts the
 * generation. Page and status signals flow back from the viewer into the box and the status line.
 * Executed limits the generation to one per showing, and generating_ holds back a close until the
 * layout ends. Zoom and window state are saved when the window hides.
 */
#include "TF_Preview.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollBar>
#include <QShowEvent>
#include <QStyleOptionComboBox>
#include <QVBoxLayout>
#include <cmath>

#include "GuardedBinding.h"
#include "ReportViewer.h"
#include "ScreenDevice.h"
#include "SpeedButton.h"
#include "TNumEdit.h"
#include "UserSettings.h"
#include "datalayer/Exceptions.h"
#include "platform/Application.h"
#include "platform/WindowPlacement.h"

// QPointer turns null by itself when the window is destroyed, so test it before each use.
QPointer<TF_Preview> F_Preview;

namespace {

// The texts below are only marked for extraction; retranslateUi looks them up under this context.
// It must equal the context in the QT_TRANSLATE_NOOP marks, or the lookup falls back to the source
// text.
constexpr const char* kContext = "TF_Preview";
const char* const kCaption = QT_TRANSLATE_NOOP("TF_Preview", "Visualização");
const QSize kClientSize{979, 692};
const QColor kNavy(0, 0, 128);

struct Texts {
    const char* caption;
    const char* hint;
};
const Texts kSair{QT_TRANSLATE_NOOP("TF_Preview", "&Sair"), QT_TRANSLATE_NOOP("TF_Preview", "Fechar a janela")};
const Texts kImprime{QT_TRANSLATE_NOOP("TF_Preview", "&Imprime"),
                     QT_TRANSLATE_NOOP("TF_Preview", "Imprimir o relatório")};
const char* const kPaginacao = QT_TRANSLATE_NOOP("TF_Preview", "Paginação");
const char* const kZoom = QT_TRANSLATE_NOOP("TF_Preview", "Zoom");
const char* const kPrimeira = QT_TRANSLATE_NOOP("TF_Preview", "Primeira página");
const char* const kAnterior = QT_TRANSLATE_NOOP("TF_Preview", "Página anterior");
const char* const kIrPara = QT_TRANSLATE_NOOP("TF_Preview", "Ir para a página ...");
const char* const kProxima = QT_TRANSLATE_NOOP("TF_Preview", "Próxima página");
const char* const kUltima = QT_TRANSLATE_NOOP("TF_Preview", "Última página");
// NumEdit1Enter puts the page number in place of %1, so a translation has to keep that mark.
const char* const kGerandoPagina = QT_TRANSLATE_NOOP("TF_Preview", "Gerando página %1…");

// The zoom list is at least as wide as laid out, wider when the longest item
// of the language needs it; its group grows with it.
constexpr int kZoomListWidth = 124;
constexpr int kZoomGroupWidth = 138;
// How often the page being laid out is shown while the report is generated.
constexpr int kProgressIntervalMs = 100;

// Settings keys (UserSettings.h), in the group TF_Preview::kSettingsGroup.
const QString kZoomKey = QStringLiteral("Zoom");
const QString kMaximisedKey = QStringLiteral("Maximized");
const QString kRestoredSizeKey = QStringLiteral("RestoredSize");

struct MenuItem {
    const char* name;
    const char* caption;
    QKeyCombination shortcut;
};
// The order is shared with the items arrays in the constructor and in retranslateUi, which are
// indexed in step with this table. A new entry needs its action in both arrays, or the loops read
// past their end.
const MenuItem kMenu[] = {
    {"Imprime1", QT_TRANSLATE_NOOP("TF_Preview", "Imprime"), Qt::CTRL | Qt::Key_P},
    {"Irparapgina1", QT_TRANSLATE_NOOP("TF_Preview", "Ir para página ..."), Qt::CTRL | Qt::Key_G},
    {"Zoom1", QT_TRANSLATE_NOOP("TF_Preview", "Zoom"), Qt::CTRL | Qt::Key_Z},
    {"Sair1", QT_TRANSLATE_NOOP("TF_Preview", "Sair"), QKeyCombination(Qt::Key_Escape)},
};

// What each zoom item does to the viewer (percentage 0: a zoom setting).
struct ZoomEffect {
    ReportViewer::ZoomSetting setting;
    int percentage;
};
// Runs parallel to TF_Preview::kZoomItems: index 1 is the whole page, index 4 is 25%. Indices 2
// and 7 have different captions but both give 100 percent.
const ZoomEffect kZoomEffects[] = {
    {ReportViewer::ZoomSetting::PageWidth, 0},   {ReportViewer::ZoomSetting::WholePage, 0},
    {ReportViewer::ZoomSetting::Percentage, 100}, {ReportViewer::ZoomSetting::Percentage, 10},
    {ReportViewer::ZoomSetting::Percentage, 25},  {ReportViewer::ZoomSetting::Percentage, 50},
    {ReportViewer::ZoomSetting::Percentage, 75},  {ReportViewer::ZoomSetting::Percentage, 100},
    {ReportViewer::ZoomSetting::Percentage, 150},
};

// The navigation glyphs: a triangle pointing left or right, with a bar for
// the first and the last page.
enum class Arrow { First, Prior, Next, Last };

QIcon arrowGlyph(Arrow arrow)
{
    QPixmap pixmap(14, 14);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kNavy);
    const bool left = arrow == Arrow::First || arrow == Arrow::Prior;
    const bool bar = arrow == Arrow::First || arrow == Arrow::Last;
    // With a bar the triangle moves 1.5 pixels away from it. First: the tip goes from 2.5 to 4 and
    // the bar covers x 1 to 3. Last: the tip goes from 11.5 to 10 and the bar covers x 11 to 13.
    const qreal tip = left ? 2.5 : 11.5;
    const qreal base = left ? 10.5 : 3.5;
    QPainterPath triangle;
    triangle.moveTo(tip, 7);
    triangle.lineTo(base, 2);
    triangle.lineTo(base, 12);
    triangle.closeSubpath();
    painter.drawPath(bar ? triangle.translated(left ? 1.5 : -1.5, 0) : triangle);
    if (bar)
        painter.drawRect(QRectF(left ? 1 : 11, 2, 2, 10));
    return QIcon(pixmap);
}

// The fixed size is a starting value: fitPageBox and fitZoomList set the panel's width again once
// the contents are known.
QFrame* loweredPanel(const char* name, QSize size, QWidget* parent)
{
    auto* panel = new QFrame(parent);
    panel->setObjectName(QString::fromLatin1(name));
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setFixedSize(size);
    return panel;
}

// The label stays empty here; retranslateUi gives it its text.
QLabel* groupCaption(const char* name, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setAlignment(Qt::AlignHCenter);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, kNavy);
    label->setPalette(palette);
    return label;
}

SpeedButton* navigationButton(const char* name, Arrow arrow, QWidget* parent)
{
    auto* button = new SpeedButton(QString::fromLatin1(name), parent, {25, 25});
    button->setIcon(arrowGlyph(arrow));
    button->setIconSize({14, 14});
    return button;
}

} // namespace

// The position of an item is what the settings store and what picks its entry in kZoomEffects.
// Reordering the list changes the meaning of a saved zoom and needs the same change in that table.
const char* const TF_Preview::kZoomItems[9] = {
    QT_TRANSLATE_NOOP("TF_Preview", "Largura da Página"),
    QT_TRANSLATE_NOOP("TF_Preview", "Página Inteira"),
    QT_TRANSLATE_NOOP("TF_Preview", "Tamanho Normal"),
    "10%", "25%", "50%", "75%", "100%", "150%",
};

TF_Preview::TF_Preview(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_Preview"));
    // Replaces the dialog's default flags, so that the window gets minimise and maximise buttons
    // like a main window.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);
    resize(kClientSize);
    QFont formFont = font();
    formFont.setPointSize(8);
    setFont(formFont);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Tool bar: close and print, then the paging and zoom groups.
    ToolBar1 = new QFrame(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setFixedHeight(55);
    auto* row = new QHBoxLayout(ToolBar1);
    row->setContentsMargins(0, 2, 0, 2);
    row->setSpacing(0);
    B_Sair = new SpeedButton(QStringLiteral("B_Sair"), ToolBar1, {65, 50});
    B_Sair->setGlyph(QStringLiteral(":/antemortem/glyphs/sair.png"));
    B_Imprime = new SpeedButton(QStringLiteral("B_Imprime"), ToolBar1, {65, 50});
    B_Imprime->setGlyph(QStringLiteral(":/antemortem/glyphs/imprime.png"));
    ToolButton7 = new QWidget(ToolBar1);
    ToolButton7->setObjectName(QStringLiteral("ToolButton7"));
    ToolButton7->setFixedWidth(8);
    Panel4 = new QFrame(ToolBar1);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    auto* groups = new QHBoxLayout(Panel4);
    groups->setContentsMargins(0, 0, 0, 0);
    groups->setSpacing(2);

    Panel2 = loweredPanel("Panel2", {155, 49}, Panel4);
    auto* paging = new QVBoxLayout(Panel2);
    paging->setContentsMargins(3, 2, 3, 3);
    paging->setSpacing(1);
    Label2 = groupCaption("Label2", Panel2);
    paging->addWidget(Label2);
    auto* pagingRow = new QHBoxLayout;
    pagingRow->setSpacing(0);
    SpeedButton3 = navigationButton("SpeedButton3", Arrow::First, Panel2);
    SpeedButton4 = navigationButton("SpeedButton4", Arrow::Prior, Panel2);
    NumEdit1 = new TNumEdit(Panel2);
    NumEdit1->setObjectName(QStringLiteral("NumEdit1"));
    NumEdit1->SetAlignment(TNumEdit::TAlignment::taCenter);
    NumEdit1->SetDecimals(0);
    NumEdit1->SetShowSeparator(true);
    NumEdit1->SetValue(1);
    QFont boxFont = NumEdit1->font();
    boxFont.setPointSize(10);
    boxFont.setBold(true);
    NumEdit1->setFont(boxFont);
    NumEdit1->setFixedSize(34, 24);
    SpeedButton5 = navigationButton("SpeedButton5", Arrow::Next, Panel2);
    SpeedButton6 = navigationButton("SpeedButton6", Arrow::Last, Panel2);
    for (QWidget* w : {static_cast<QWidget*>(SpeedButton3), static_cast<QWidget*>(SpeedButton4),
                       static_cast<QWidget*>(NumEdit1), static_cast<QWidget*>(SpeedButton5),
                       static_cast<QWidget*>(SpeedButton6)})
        pagingRow->addWidget(w, 0, Qt::AlignVCenter);
    paging->addLayout(pagingRow);

    Panel3 = loweredPanel("Panel3", {138, 49}, Panel4);
    auto* zoom = new QVBoxLayout(Panel3);
    zoom->setContentsMargins(3, 2, 3, 3);
    zoom->setSpacing(1);
    Label3 = groupCaption("Label3", Panel3);
    zoom->addWidget(Label3);
    AdrockComboBox1 = new QComboBox(Panel3);
    AdrockComboBox1->setObjectName(QStringLiteral("AdrockComboBox1"));
    AdrockComboBox1->setFixedWidth(kZoomListWidth);
    AdrockComboBox1->setEditable(false);
    // The first item added becomes the current one and raises currentIndexChanged. The handler is
    // connected further down, when the viewer exists, so filling the list does not reach it.
    for (const char* item : kZoomItems)
        AdrockComboBox1->addItem(QString::fromUtf8(item));
    zoom->addWidget(AdrockComboBox1, 0, Qt::AlignHCenter);

    groups->addWidget(Panel2);
    groups->addWidget(Panel3);
    row->addWidget(B_Sair);
    row->addWidget(B_Imprime);
    row->addWidget(ToolButton7);
    row->addWidget(Panel4);
    row->addStretch(1);
    column->addWidget(ToolBar1);
    auto* edge = new QFrame(this);
    edge->setFrameShape(QFrame::HLine);
    edge->setFrameShadow(QFrame::Sunken);
    column->addWidget(edge);

    ppViewer1 = new ReportViewer(this);
    // The only stretching row: the viewer takes the height the fixed tool bar and status line
    // leave.
    column->addWidget(ppViewer1, 1);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(15);
    auto* statusRow = new QHBoxLayout(Panel1);
    statusRow->setContentsMargins(4, 0, 4, 0);
    L_Status = new QLabel(QStringLiteral("..."), Panel1);
    L_Status->setObjectName(QStringLiteral("L_Status"));
    QFont bold = L_Status->font();
    bold.setBold(true);
    L_Status->setFont(bold);
    statusRow->addWidget(L_Status);
    column->addWidget(Panel1);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // Addresses of the members in kMenu's order, so that the loop can store each new action in its
    // own member.
    QAction** const items[] = {&Imprime1, &Irparapgina1, &Zoom1, &Sair1};
    for (std::size_t i = 0; i < std::size(kMenu); ++i) {
        // Separators go before the second and the fourth entry, which leaves three groups: print,
        // then page and zoom, then close.
        if (i == 1 || i == 3)
            PopupMenu1->addSeparator()->setObjectName(QString::fromLatin1(i == 1 ? "N1" : "N3"));
        QAction* action = PopupMenu1->addAction(QString());
        action->setObjectName(QString::fromLatin1(kMenu[i].name));
        action->setShortcut(QKeySequence(kMenu[i].shortcut));
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action); // a shortcut works only on a widget of the window
        *items[i] = action;
    }
    // A request carries its position in the coordinates of the widget that sends it, so the window
    // and the viewer are bound apart and each maps its own point to the screen.
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(mapToGlobal(at)); });
    ppViewer1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ppViewer1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(ppViewer1->mapToGlobal(at)); });

    // Handlers.
    bindClick(B_Sair, this, &TF_Preview::B_SairClick);
    bindClick(B_Imprime, this, &TF_Preview::B_ImprimeClick);
    bindClick(SpeedButton3, this, &TF_Preview::SpeedButton3Click);
    bindClick(SpeedButton4, this, &TF_Preview::SpeedButton4Click);
    bindClick(SpeedButton5, this, &TF_Preview::SpeedButton5Click);
    bindClick(SpeedButton6, this, &TF_Preview::SpeedButton6Click);
    bindTrigger(Imprime1, this, &TF_Preview::Imprime1Click);
    bindTrigger(Irparapgina1, this, &TF_Preview::Irparapgina1Click);
    bindTrigger(Zoom1, this, &TF_Preview::Zoom1Click);
    bindTrigger(Sair1, this, &TF_Preview::Sair1Click);
    NumEdit1->OnEnter = [this](QObject* sender) { NumEdit1Enter(sender); };
    NumEdit1->OnExit = [this](QObject* sender) { NumEdit1Exit(sender); };
    NumEdit1->OnKeyDown = [this](QObject* sender, int& key, Qt::KeyboardModifiers shift) {
        NumEdit1KeyDown(sender, key, shift);
    };
    auto& application = platform::Application::instance();
    connect(ppViewer1, &ReportViewer::PageChange, this,
            [this, &application] { application.guard([this] { ppViewer1PageChange(ppViewer1); }); });
    connect(ppViewer1, &ReportViewer::StatusChange, this,
            [this, &application] { application.guard([this] { ppViewer1StatusChange(ppViewer1); }); });
    connect(AdrockComboBox1, &QComboBox::currentIndexChanged, this,
            [this, &application] { application.guard([this] { AdrockComboBox1Change(AdrockComboBox1); }); });

    // Comes last because it sets texts on the widgets and actions made above and then measures the
    // zoom list.
    retranslateUi();
}

TF_Preview::~TF_Preview()
{
    // The page box gives up the focus while the window is taken apart; that
    // is no exit of the user's.
    NumEdit1->OnEnter = nullptr;
    NumEdit1->OnExit = nullptr;
    NumEdit1->OnKeyDown = nullptr;
    // The child widgets are deleted by the base class destructor, when this class's part is
    // already gone. A signal sent then must not reach the handlers, which use its members.
    disconnect(ppViewer1, nullptr, this, nullptr);
    disconnect(AdrockComboBox1, nullptr, this, nullptr);
}

// Serves both the constructor and a language change, so it sets every translated text again and
// must stay repeatable.
void TF_Preview::retranslateUi()
{
    setWindowTitle(QCoreApplication::translate(kContext, kCaption));
    B_Sair->setText(QCoreApplication::translate(kContext, kSair.caption));
    B_Sair->setToolTip(QCoreApplication::translate(kContext, kSair.hint));
    B_Imprime->setText(QCoreApplication::translate(kContext, kImprime.caption));
    B_Imprime->setToolTip(QCoreApplication::translate(kContext, kImprime.hint));
    Label2->setText(QCoreApplication::translate(kContext, kPaginacao));
    Label3->setText(QCoreApplication::translate(kContext, kZoom));
    SpeedButton3->setToolTip(QCoreApplication::translate(kContext, kPrimeira));
    SpeedButton4->setToolTip(QCoreApplication::translate(kContext, kAnterior));
    NumEdit1->setToolTip(QCoreApplication::translate(kContext, kIrPara));
    SpeedButton5->setToolTip(QCoreApplication::translate(kContext, kProxima));
    SpeedButton6->setToolTip(QCoreApplication::translate(kContext, kUltima));
    AdrockComboBox1->setToolTip(QCoreApplication::translate(kContext, kZoom));
    {
        // Renaming the current item can raise signals of the list; a new language must not count
        // as a new choice of zoom.
        const QSignalBlocker quiet(AdrockComboBox1);
        for (int i = 0; i < AdrockComboBox1->count(); ++i)
            AdrockComboBox1->setItemText(i, QCoreApplication::translate(kContext, kZoomItems[i]));
    }
    QAction* const items[] = {Imprime1, Irparapgina1, Zoom1, Sair1};
    for (std::size_t i = 0; i < std::size(kMenu); ++i)
        items[i]->setText(QCoreApplication::translate(kContext, kMenu[i].caption));
    // Needs the new texts in place, as the longest item differs by language.
    fitZoomList();
}

void TF_Preview::fitZoomList()
{
    // Wide enough for the longest item, closed and open.
    int widest = 0;
    const QFontMetrics metrics = AdrockComboBox1->fontMetrics();
    for (int i = 0; i < AdrockComboBox1->count(); ++i)
        widest = std::max(widest, metrics.horizontalAdvance(AdrockComboBox1->itemText(i)));
    // The style adds its own frame and arrow button to the text size, so the width fits whatever
    // style is in use.
    QStyleOptionComboBox option;
    option.initFrom(AdrockComboBox1);
    const QSize needed = AdrockComboBox1->style()->sizeFromContents(
        QStyle::CT_ComboBox, &option, QSize(widest, metrics.height()), AdrockComboBox1);
    const int width = std::max(kZoomListWidth, needed.width());
    AdrockComboBox1->setFixedWidth(width);
    AdrockComboBox1->view()->setMinimumWidth(width);
    // Keeps the 14 pixels the group has beyond its list. A list that needs 150 gives 138 + 150 -
    // 124 = 164; at the minimum of 124 the group stays at 138.
    Panel3->setFixedWidth(kZoomGroupWidth + width - kZoomListWidth);
}

void TF_Preview::changeEvent(QEvent* event)
{
    // Qt sends this event when a translator is installed or removed, so an open preview changes
    // language at once.
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QDialog::changeEvent(event);
}

void TF_Preview::closeEvent(QCloseEvent* event)
{
    // Not while the report is being laid out (the window's caller is still
    // inside it): right after.
    if (generating_) {
        // The request is only noted here. The scope guard in NumEdit1Enter asks for the close
        // again once Generate has returned or thrown.
        closeAfterGenerating_ = true;
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TF_Preview::hideEvent(QHideEvent* event)
{
    // A spontaneous hide comes from the window system, for example on minimising. The state is
    // saved only when the program itself hides the window, as closing does.
    if (!event->spontaneous())
        rememberWindowState();
    QDialog::hideEvent(event);
}

void TF_Preview::rememberWindowState()
{
    // The group is never ended, since this settings object lives only until the function returns.
    const std::unique_ptr<QSettings> settings = openUserSettings();
    settings->beginGroup(QString::fromLatin1(kSettingsGroup));
    settings->setValue(kZoomKey, AdrockComboBox1->currentIndex());
    settings->setValue(kMaximisedKey, isMaximized());
    // While the window is maximised or full screen, size() is that large size. The normal geometry
    // holds the size to which the window would be restored.
    const QSize restored = isMaximized() || isFullScreen() ? normalGeometry().size() : size();
    if (restored.isValid())
        settings->setValue(kRestoredSizeKey, restored);
}

void TF_Preview::restoreWindowState()
{
    const std::unique_ptr<QSettings> settings = openUserSettings();
    settings->beginGroup(QString::fromLatin1(kSettingsGroup));
    // The restored size the user left, within the screen's work area.
    QSize restored = settings->value(kRestoredSizeKey, kClientSize).toSize();
    // A stored value that is not a size converts to an invalid QSize, and the default size takes
    // its place.
    if (!restored.isValid())
        restored = kClientSize;
    // A shown owner decides the screen; without one it is the primary screen. A saved size of 2500
    // x 1400 on a work area of 1920 x 1040 becomes 1920 x 1040.
    QWidget* owner = platform::shownOwnerWindow(parentWidget());
    if (QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen())
        restored = restored.boundedTo(screen->availableGeometry().size());
    // The minimum size is applied after the screen limit, so it wins where the two conflict. Size
    // and position are set before the maximised state, to be the geometry the window returns to
    // when restored.
    resize(restored.expandedTo(minimumSizeHint()));
    platform::centreOverOwner(*this);
    // With nothing saved yet the window opens maximised.
    if (settings->value(kMaximisedKey, true).toBool())
        setWindowState(windowState() | Qt::WindowMaximized);
    else
        setWindowState(windowState() & ~Qt::WindowMaximized);
}

void TF_Preview::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Coming back from a minimised state is a spontaneous show; it must not reset Executed, or the
    // report would be generated again.
    if (event->spontaneous())
        return;
    // FormShow has to come before the focus moves: it clears Executed, and the enter handler of
    // the page box generates only while that flag is false.
    platform::Application::instance().guard([this] { FormShow(this); });
    // The window opens with the focus on the page box.
    NumEdit1->setFocus(Qt::OtherFocusReason);
    // A widget really holds the focus only in the active window, and the generation hangs on the
    // page box receiving it.
    activateWindow();
}

void TF_Preview::Execute(reportengine::ScreenDevice& Report)
{
    // Only the address is passed, and Generate works on the report later, inside exec(). So the
    // report is set first and must live until exec() returns.
    ppViewer1->SetReport(&Report);
    restoreWindowState();
    exec();
}

void TF_Preview::FormShow(QObject*)
{
    Executed = false;
    // The zoom the user chose last time; the viewer already starts at page
    // width, the first item.
    const std::unique_ptr<QSettings> settings = openUserSettings();
    settings->beginGroup(QString::fromLatin1(kSettingsGroup));
    bool ok = false;
    int zoom = settings->value(kZoomKey, 0).toInt(&ok);
    // The saved index may be unreadable or outside the list, for example 12 with nine items; both
    // fall back to page width.
    if (!ok || zoom < 0 || zoom >= AdrockComboBox1->count())
        zoom = 0;
    // The change handler would also move the focus to the page box, and that could start the
    // generation from in here. With the signal blocked the zoom is applied directly below.
    const QSignalBlocker quiet(AdrockComboBox1);
    AdrockComboBox1->setCurrentIndex(zoom);
    if (zoom != 0)
        applyZoom(zoom);
}

void TF_Preview::NumEdit1Enter(QObject*)
{
    // Later visits to the page box in the same showing pass through here without generating.
    if (Executed)
        return;
    // Set before the work starts: processEvents below can bring another focus event, and that
    // nested call has to return at once.
    Executed = true;
    // The wait cursor, and the page being laid out on the status line with
    // the window painted meanwhile; the user's input waits until the first
    // page is shown.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    generating_ = true;
    // Runs on every way out, an exception from Generate included, so the wait cursor and the flag
    // cannot stay behind.
    const auto idle = qScopeGuard([this] {
        generating_ = false;
        QApplication::restoreOverrideCursor();
        // The exchange reads and clears the request in one step. The close is queued so that it
        // runs from the event loop, after this handler has unwound; closeEvent then finds
        // generating_ false.
        if (std::exchange(closeAfterGenerating_, false))
            QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    });
    // The timer is invalid until its first start, so the first page is reported at once. After
    // that calls within 100 ms are skipped: with calls at 0, 40, 90 and 130 ms, those at 0 and 130
    // are shown.
    QElapsedTimer shown;
    ppViewer1->Generate([&](int page) {
        if (shown.isValid() && !shown.hasExpired(kProgressIntervalMs))
            return;
        shown.start();
        L_Status->setText(QCoreApplication::translate(kContext, kGerandoPagina).arg(page));
        // Lets the window repaint in the middle of the layout; keys and mouse clicks stay queued
        // until events are processed normally again.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    // The page count is known only after the generation.
    fitPageBox();
}

void TF_Preview::fitPageBox()
{
    // The box is wide enough for the last page's number, so that every page
    // can be typed and shown.
    const QString widest = TNumEdit::NumberText(std::max(ppViewer1->PageCount(), 1), 0, TNumEdit::NumberLocale());
    // Measures one digit more than needed, plus 12 pixels: 250 pages are measured as "2500". A
    // report without pages counts as one page.
    const int needed = NumEdit1->fontMetrics().horizontalAdvance(widest + QLatin1Char('0')) + 12;
    // The box only grows; a shorter report shown later keeps the wider box.
    if (needed > NumEdit1->width())
        NumEdit1->setFixedWidth(needed);
    // 155 and 34 are the panel and box widths set in the constructor and must change with them. A
    // box of 50 gives 155 + 16 = 171.
    Panel2->setFixedWidth(155 + std::max(0, NumEdit1->width() - 34));
}

void TF_Preview::NumEdit1Exit(QObject*)
{
    // The value as text, that text as a whole number.
    const QString text = QString::number(NumEdit1->Value(), 'g', 15);
    bool ok = false;
    // The value 3 becomes "3" and passes. A fraction such as 2.5, or 3000000000, which exceeds an
    // int, fails the conversion and ends in the exception.
    const int page = text.toInt(&ok);
    if (!ok)
        throw Exception(QStringLiteral("'%1' não é um número de página válido.").arg(text));
    // No range check is made here: zero, a negative number or one past the last page goes to the
    // viewer as it is.
    ppViewer1->GotoPage(page);
}

// Lets the user scroll and turn pages while the focus stays in the page box. The scroll bars clamp
// setValue to their range, so the steps need no bounds checks. Key is read but not changed.
void TF_Preview::NumEdit1KeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift)
{
    QScrollBar* vertical = ppViewer1->verticalScrollBar();
    QScrollBar* horizontal = ppViewer1->horizontalScrollBar();
    const int line = vertical->singleStep();
    // The keypad flag is masked out, so Ctrl+Home on the numeric keypad counts too.
    // Ctrl+Shift+Home does not, and only scrolls to the top.
    const bool onlyCtrl = (Shift & ~Qt::KeypadModifier) == Qt::ControlModifier;
    switch (Key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter takes the same path as leaving the box, including the exception for an invalid
        // number.
        NumEdit1Exit(Sender);
        break;
    case Qt::Key_Down:
        vertical->setValue(vertical->value() + line);
        break;
    case Qt::Key_Up:
        vertical->setValue(vertical->value() - line);
        break;
    case Qt::Key_Right:
        horizontal->setValue(horizontal->value() + horizontal->singleStep());
        break;
    case Qt::Key_Left:
        horizontal->setValue(horizontal->value() - horizontal->singleStep());
        break;
    case Qt::Key_PageDown:
        // A page turns only when the press starts at the bottom. With a step of 20, a press at 100
        // moves to 300, or to the maximum if that is less, and the next press there turns. A page
        // that fits the window has maximum 0, so each press turns.
        if (vertical->value() == vertical->maximum()) {
            ppViewer1->NextPage();
            vertical->setValue(0);
        } else {
            vertical->setValue(vertical->value() + 10 * line);
        }
        break;
    case Qt::Key_PageUp:
        if (vertical->value() == 0) {
            ppViewer1->PriorPage();
            // The maximum is read after the page turn, not before it.
            vertical->setValue(vertical->maximum());
        } else {
            vertical->setValue(vertical->value() - 10 * line);
        }
        break;
    case Qt::Key_Home:
        if (onlyCtrl)
            ppViewer1->FirstPage();
        else
            vertical->setValue(0);
        break;
    case Qt::Key_End:
        if (onlyCtrl)
            ppViewer1->LastPage();
        else
            vertical->setValue(vertical->maximum());
        break;
    default:
        break;
    }
}

void TF_Preview::ppViewer1PageChange(QObject*)
{
    // Overwrites whatever stands in the box, a typed number not yet confirmed included.
    NumEdit1->SetValue(ppViewer1->AbsolutePageNo());
}

void TF_Preview::ppViewer1StatusChange(QObject*)
{
    // Shares the label with the progress text of NumEdit1Enter; the last one to write is what
    // shows.
    L_Status->setText(ppViewer1->Status());
}

void TF_Preview::AdrockComboBox1Change(QObject*)
{
    const QString text = AdrockComboBox1->currentText();
    // Finds the item by its translated text, so both sides must come from the same language. "75%"
    // matches index 6. If a translation gave two items the same text, the first would win.
    for (std::size_t i = 0; i < std::size(kZoomItems); ++i) {
        if (text == QCoreApplication::translate(kContext, kZoomItems[i])) {
            applyZoom(static_cast<int>(i));
            break;
        }
    }
    // Gives the scrolling keys back to the page, as they are handled by the page box and not by
    // the list.
    NumEdit1->setFocus(Qt::OtherFocusReason);
}

// The index must lie within kZoomEffects, as nothing is checked here; both callers ensure it.
// Index 4 sets 25 percent, index 1 the whole-page setting.
void TF_Preview::applyZoom(int index)
{
    const ZoomEffect& effect = kZoomEffects[index];
    if (effect.setting == ReportViewer::ZoomSetting::Percentage)
        ppViewer1->SetZoomPercentage(effect.percentage);
    else
        ppViewer1->SetZoomSetting(effect.setting);
}

void TF_Preview::SpeedButton3Click(QObject*)
{
    // The page box is not touched by the navigation buttons; it follows through the viewer's
    // PageChange signal.
    ppViewer1->FirstPage();
}

void TF_Preview::SpeedButton4Click(QObject*)
{
    ppViewer1->PriorPage();
}

void TF_Preview::SpeedButton5Click(QObject*)
{
    ppViewer1->NextPage();
}

void TF_Preview::SpeedButton6Click(QObject*)
{
    ppViewer1->LastPage();
}

void TF_Preview::B_ImprimeClick(QObject*)
{
    ppViewer1->Print();
}

void TF_Preview::B_SairClick(QObject*)
{
    // Passes through closeEvent, so a click during the generation is held back like any other
    // close.
    close();
}

void TF_Preview::Imprime1Click(QObject*)
{
    // Goes through the button, so that the menu, the shortcut and the tool bar share one path.
    B_Imprime->click();
}

void TF_Preview::Irparapgina1Click(QObject*)
{
    // The focus also triggers the enter handler, but Executed keeps it from generating again.
    NumEdit1->setFocus(Qt::ShortcutFocusReason);
}

void TF_Preview::Zoom1Click(QObject*)
{
    // Taking the focus from the page box runs its exit handler, so a number typed there is acted
    // on first.
    AdrockComboBox1->setFocus(Qt::ShortcutFocusReason);
}

void TF_Preview::Sair1Click(QObject*)
{
    // Escape ends here as a window shortcut and so takes the button's route to close().
    B_Sair->click();
}

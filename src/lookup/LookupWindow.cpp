/*
 * Builds the frame common to the lookup dialogs and routes its buttons, menu keys and grid events
 * to a few handlers. The constructor creates the query, its model, the tool bar, the search panel
 * and the menus; the derived constructor then fills the panel and calls addGrid. OK button, OK1
 * and a double click all end in B_OKClick, and the cancel paths in B_CancelaClick, so the dialog
 * result is set in one place for each. FormShow runs on showing, once the derived object is
 * complete.
 */
#include "LookupWindow.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

#include "LookupStatement.h"
#include "QueryTableModel.h"
#include "datalayer/Query.h"
#include "forms/GuardedBinding.h"

namespace {

const ToolButtonInfo kSearchButton = {"B_Pesquisa", "&Pesquisar", nullptr, ":/antemortem/glyphs/localiza.png", true};

} // namespace

LookupWindow::LookupWindow(QWidget* parent, const Shape& shape) : QDialog(parent)
{
    setObjectName(QString::fromLatin1(shape.objectName));
    setWindowTitle(QStringLiteral("Pesquisa "));
    resize(shape.size);
    QFont font = this->font();
    font.setPointSize(8);
    setFont(font);

    Query = new TQuery(this);
    Query->setObjectName(QStringLiteral("Query"));
    Query->SetDatabaseName(QString::fromLatin1(kDatabaseAlias));
    DataSource1 = new QueryTableModel(Query, this);
    DataSource1->setObjectName(QStringLiteral("DataSource1"));

    Panel_ToolBar = new ToolBarStrip(this, {.toolBarName = "ToolBar2", .buttonSize = {70, 26}, .leadingSeparator = false});
    Bevel_Panel = Panel_ToolBar->Bevel();
    ToolBar2 = Panel_ToolBar->ToolBar();
    for (const ToolButtonInfo& info : shape.buttons)
        buttons_.push_back(Panel_ToolBar->addButton(info));
    Panel_ToolBar->retranslate(nullptr);
    // These lookups go by object name, so they must follow the loop that fills buttons_; a name
    // absent from shape.buttons would give null.
    B_OK = toolButton("B_OK");
    B_Cancela = toolButton("B_Cancela");
    B_Tabela = toolButton("B_Tabela");
    bindClick(B_OK, this, &LookupWindow::B_OKClick);
    bindClick(B_Cancela, this, &LookupWindow::B_CancelaClick);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(shape.searchBarHeight);
    Panel1->setFrameShape(QFrame::StyledPanel);
    Panel1->setFrameShadow(QFrame::Raised);

    // The column holds only the tool bar and the panel for now; addGrid appends the grid later,
    // which puts it at the bottom.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(Panel_ToolBar);
    column->addWidget(Panel1);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Pesquisar1 = lookup::addMenuEntry(PopupMenu1, {"Pesquisar1", shape.searchCaption, lookup::MenuKey::F3});
    PopupMenu1->addSeparator();
    OK1 = lookup::addMenuEntry(PopupMenu1, {"OK1", "OK", lookup::MenuKey::Enter});
    Cancela1 = lookup::addMenuEntry(PopupMenu1, {"Cancela1", "Cancela", lookup::MenuKey::Esc});
    // The menu's keys work anywhere in the window.
    addActions({Pesquisar1, OK1, Cancela1});
    // Pesquisar1Click is pure virtual here. Binding it in the base constructor works because the
    // call is resolved when the action triggers, by which time the derived override is in place.
    bindTrigger(Pesquisar1, this, &LookupWindow::Pesquisar1Click);
    bindTrigger(OK1, this, &LookupWindow::OK1Click);
    bindTrigger(Cancela1, this, &LookupWindow::Cancela1Click);
    lookup::popupOnRightClick(this, PopupMenu1);

    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
}

LookupWindow::~LookupWindow() = default;

// Linear search over the buttons made from shape.buttons; returns null when none has the name.
SpeedButton* LookupWindow::toolButton(const char* name) const
{
    for (SpeedButton* button : buttons_)
        if (button->objectName() == QLatin1String(name))
            return button;
    return nullptr;
}

QLineEdit* LookupWindow::addSearchText(int width, const QString& text)
{
    Word_Search = new QLineEdit(text, Panel1);
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    Word_Search->setFixedWidth(width);
    // Also cuts an initial text that is longer than the limit, since QLineEdit truncates its
    // present text when the maximum is set.
    Word_Search->setMaxLength(LookupStatement::kMaxSearchLength);
    return Word_Search;
}

SpeedButton* LookupWindow::addSearchButton()
{
    // Only created here, as a child of Panel1: placing it and binding its click are left to the
    // caller.
    auto* button = new SpeedButton(QString::fromLatin1(kSearchButton.name), Panel1, {80, 26});
    button->setText(QString::fromUtf8(kSearchButton.caption));
    button->setGlyph(QString::fromLatin1(kSearchButton.glyph));
    return button;
}

void LookupWindow::addGrid()
{
    DBGrid1 = lookup::createLookupGrid(this, DataSource1);
    // The cast relies on the constructor having installed a QVBoxLayout. Stretch 1 gives the grid
    // the height left over by the tool bar and the fixed-height panel.
    static_cast<QVBoxLayout*>(layout())->addWidget(DBGrid1, 1);
    // sectionClicked reports the logical index, so the column number stays that of the model even
    // if sections are moved.
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { lookup::guarded([this, column] { DBGrid1TitleClick(column); }); });
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this,
            [this] { lookup::guarded([this] { DBGrid1DblClick(DBGrid1); }); });
    lookup::popupOnRightClick(DBGrid1, PopupMenu1);
}

QAction* LookupWindow::addSearchBarEntry(const lookup::MenuEntry& entry, const QList<QWidget*>& controls)
{
    QAction* action = lookup::addMenuEntry(PopupMenu2, entry);
    // Narrowed to the widget so that an Enter shortcut here does not clash with OK1, whose Enter
    // works across the window; the key is delivered by EnterTriggers instead.
    action->setShortcutContext(Qt::WidgetShortcut);
    // Not leaked: the filter makes itself a child of the action.
    new lookup::EnterTriggers(action, controls);
    lookup::popupOnRightClick(Panel1, PopupMenu2);
    return action;
}

void LookupWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system, for example on restoring a minimised window;
    // skipping them keeps FormShow from running again over the rows in view.
    if (!event->spontaneous())
        lookup::guarded([this] { FormShow(this); });
}

void LookupWindow::closeQuery()
{
    // Declared before Close so that it is alive while the query closes and is destroyed only
    // afterwards, at the end of the function.
    QueryTableModel::Reset reset(*DataSource1);
    Query->Close();
}

void LookupWindow::B_OKClick(QObject*)
{
    done(QDialog::Accepted);
}

void LookupWindow::B_CancelaClick(QObject*)
{
    done(QDialog::Rejected);
}

void LookupWindow::DBGrid1DblClick(QObject*)
{
    // Double-clicking a cell accepts the dialog just as the OK button does.
    B_OKClick(B_OK);
}

void LookupWindow::DBGrid3D1DblClick(QObject*)
{
    B_OKClick(B_OK);
}

void LookupWindow::OK1Click(QObject*)
{
    B_OKClick(B_OK);
}

void LookupWindow::Cancela1Click(QObject*)
{
    B_CancelaClick(B_Cancela);
}

/*
 * Helpers the lookup dialogs share to build their grid and menus and to keep the grid, its model
 * and the query on one row. Row changes flow from the grid's selection model to the query and then
 * to the model's current-row mark. Enter is claimed by an event filter in two stages, so a search
 * bar's action can win over a shortcut of the window.
 */
#include "LookupSupport.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QTableView>

#include "QueryTableModel.h"
#include "datalayer/Database.h"
#include "datalayer/Exceptions.h"
#include "datalayer/Query.h"
#include "platform/WindowPlacement.h"

namespace lookup {

WaitCursor::WaitCursor()
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

WaitCursor::~WaitCursor()
{
    QGuiApplication::restoreOverrideCursor();
}

bool isEnter(const QKeyEvent& event)
{
    // Keypad Enter arrives with KeypadModifier set, so that bit is masked off before the test;
    // Shift+Enter still fails it.
    return (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter)
           && (event.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

SqlDialect dialectOf(const TQuery& query)
{
    TDatabase* db = DbEngine::instance().findDatabase(query.DatabaseName());
    if (!db)
        throw EDatabaseError(QStringLiteral("Unknown database: '%1'.").arg(query.DatabaseName()));
    // The connection is opened before the dialect is read, so asking for the dialect can itself
    // connect to the database.
    if (!db->Connected())
        db->Open();
    return db->dialect();
}

QTableView* createLookupGrid(QWidget* parent, QueryTableModel* model)
{
    auto* grid = new QTableView(parent);
    grid->setObjectName(QStringLiteral("DBGrid1"));
    grid->setModel(model);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    grid->setShowGrid(true);
    grid->setTabKeyNavigation(true);
    grid->setWordWrap(false);
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 4);
    grid->verticalHeader()->setMinimumWidth(12);
    QHeaderView* titles = grid->horizontalHeader();
    QFont bold = titles->font();
    bold.setBold(true);
    titles->setFont(bold);
    titles->setSectionsClickable(true);
    titles->setHighlightSections(false);
    titles->setSectionResizeMode(QHeaderView::Interactive);
    titles->setStretchLastSection(false);

    // Connected after setModel because the selection model is created there; giving the grid
    // another model later would replace it and leave this handler behind.
    QObject::connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, grid,
                     [model](const QModelIndex& current) {
                         TQuery* query = model->query();
                         // The current index turns invalid when the model is reset, and the query
                         // may be closed by then; in both cases the query is not moved.
                         if (current.isValid() && query && query->Active()) {
                             query->MoveTo(current.row());
                             model->setCurrentRow(current.row());
                         }
                     });
    return grid;
}

void selectFirstRow(QTableView& grid)
{
    auto* model = qobject_cast<QueryTableModel*>(grid.model());
    if (!model || model->rowCount() == 0 || !model->query())
        return;
    int column = 0;
    // Skips hidden columns but stops at the last one: with columns 0 and 1 of five hidden, column
    // ends at 2.
    while (column < model->columnCount() - 1 && grid.isColumnHidden(column))
        ++column;
    grid.setCurrentIndex(model->index(0, column));
    // Done explicitly because currentRowChanged stays silent when row 0 was already current, and
    // the query could then be left on another row.
    model->query()->First();
    model->setCurrentRow(0);
}

QList<QKeySequence> keysOf(MenuKey key)
{
    switch (key) {
    case MenuKey::F3: return {QKeySequence(Qt::Key_F3)};
    case MenuKey::Enter: return {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)};
    case MenuKey::Esc: return {QKeySequence(Qt::Key_Escape)};
    case MenuKey::None: break;
    }
    return {};
}

QAction* addMenuEntry(QMenu* menu, const MenuEntry& entry)
{
    QAction* action = menu->addAction(QString::fromUtf8(entry.caption));
    action->setObjectName(QString::fromLatin1(entry.name));
    action->setShortcuts(keysOf(entry.key));
    return action;
}

void popupOnRightClick(QWidget* widget, QMenu* menu)
{
    widget->setContextMenuPolicy(Qt::CustomContextMenu);
    // With the menu as context object, the connection ends when the menu is destroyed, so the
    // captured pointer is not used afterwards.
    QObject::connect(widget, &QWidget::customContextMenuRequested, menu,
                     [widget, menu](const QPoint& at) { menu->popup(widget->mapToGlobal(at)); });
}

// The filter is a child of the action, so it lives as long as the action and callers need not keep
// a pointer.
EnterTriggers::EnterTriggers(QAction* action, const QList<QWidget*>& controls) : QObject(action), action_(action)
{
    for (QWidget* control : controls)
        control->installEventFilter(this);
}

bool EnterTriggers::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    if (!isEnter(*static_cast<QKeyEvent*>(event)))
        return false;
    // Qt offers a key as ShortcutOverride before it looks for shortcuts. Accepting it there makes
    // the key come back as an ordinary KeyPress, and that second event triggers the action.
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept(); // the key is the control's: no window shortcut takes it
        return true;
    }
    if (action_)
        action_->trigger();
    // Swallowed even when the action is gone, so Enter reaches neither the control nor the
    // dialog's default button handling.
    return true;
}

void centreWindow(QWidget& window)
{
    // The window the user works in; the owner is often the module's hidden
    // application window.
    QWidget* over = QApplication::activeWindow();
    if (!over || over == &window || !over->isVisible())
        over = window.parentWidget();
    platform::centreOverOwner(window, over);
}

} // namespace lookup

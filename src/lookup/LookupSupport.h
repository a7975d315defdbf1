#pragma once
// Pieces the lookup dialogs have in common: the read-only grid over a query,
// the hourglass around a statement, the guarded handler call, the keyboard
// menus and where the window shows.
#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QPointer>
#include <utility>

#include "datalayer/Engine.h"
#include "platform/Application.h"

class QAction;
class QKeyEvent;
class QMenu;
class QTableView;
class QWidget;
class QueryTableModel;
class TQuery;

namespace lookup {

// The hourglass for the duration of a statement, restored on every path.
class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

template <class Handler>
void guarded(Handler&& handler)
{
    platform::Application::instance().guard(std::forward<Handler>(handler));
}

// Return or keypad Enter without Shift, Ctrl or Alt.
bool isEnter(const QKeyEvent& event);

// The dialect of the database the query's alias names (connecting it first).
SqlDialect dialectOf(const TQuery& query);

// The data grid of the lookups: read-only, bold clickable titles, column
// resizing, row and column lines, Tab moving between cells. Moving the
// grid's current row moves the query's current row along.
QTableView* createLookupGrid(QWidget* parent, QueryTableModel* model);

// Makes the first row current in the grid and in the query (first visible
// column); nothing when there are no rows.
void selectFirstRow(QTableView& grid);

// One entry of a keyboard menu, as static data.
enum class MenuKey { None, F3, Enter, Esc };
struct MenuEntry {
    const char* name;
    const char* caption;
    MenuKey key;
};
QList<QKeySequence> keysOf(MenuKey key);
QAction* addMenuEntry(QMenu* menu, const MenuEntry& entry);

// Opens `menu` on a right click in `widget`.
void popupOnRightClick(QWidget* widget, QMenu* menu);

// Enter typed in one of `controls` (a search bar's edits, lists and radio
// buttons) triggers `action`, the bar's own menu entry, ahead of any Enter
// shortcut of the window; the key goes no further.
class EnterTriggers : public QObject {
    Q_OBJECT
public:
    EnterTriggers(QAction* action, const QList<QWidget*>& controls);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QAction> action_;
};

// Centres the window over the active window, else over its owner's window
// when that is shown, else over the screen.
void centreWindow(QWidget& window);

} // namespace lookup

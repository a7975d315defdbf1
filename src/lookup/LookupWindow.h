#pragma once
// The window every lookup dialog is built on: a modal "Pesquisa " window with
// the white tool bar (OK, Cancela, the hidden Tabela and what a generation
// adds), the search bar frame Panel1 under it, the read-only grid DBGrid1
// over Query on the alias "Data_Base", and the two keyboard menus: PopupMenu1
// (Pesquisar1 F3, OK1 Enter, Cancela1 Esc; its keys work anywhere in the
// window; a right click on the window or the grid opens it) and PopupMenu2,
// the search bar's own menu, which each generation fills.
//
// A generation's constructor fills Panel1 (the search text with
// addSearchText()), then calls addGrid(), then adds its search bar's menu
// entry. It decides what the search (Pesquisar1Click) and a click on a column
// title (DBGrid1TitleClick) do, and what the window does when shown
// (FormShow).
#include <QDialog>
#include <span>

#include "forms/SpeedButton.h"
#include "forms/ToolBarStrip.h"
#include "lookup/LookupSupport.h"

class QFrame;
class QLineEdit;
class QMenu;
class QTableView;
class QueryTableModel;
class TQuery;

class LookupWindow : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* kDatabaseAlias = "Data_Base";

    ~LookupWindow() override;

    ToolBarStrip* Panel_ToolBar = nullptr;
    QFrame* Bevel_Panel = nullptr;
    QWidget* ToolBar2 = nullptr;
    SpeedButton* B_OK = nullptr;
    SpeedButton* B_Cancela = nullptr;
    SpeedButton* B_Tabela = nullptr;
    QFrame* Panel1 = nullptr;
    QLineEdit* Word_Search = nullptr;
    QTableView* DBGrid1 = nullptr;
    QueryTableModel* DataSource1 = nullptr;
    TQuery* Query = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Pesquisar1 = nullptr;
    QAction* OK1 = nullptr;
    QAction* Cancela1 = nullptr;
    QMenu* PopupMenu2 = nullptr;

    void B_OKClick(QObject* Sender);
    void B_CancelaClick(QObject* Sender);
    void DBGrid1DblClick(QObject* Sender);
    void DBGrid3D1DblClick(QObject* Sender);
    void OK1Click(QObject* Sender);
    void Cancela1Click(QObject* Sender);

    virtual void FormShow(QObject* Sender) = 0;
    virtual void Pesquisar1Click(QObject* Sender) = 0;
    virtual void DBGrid1TitleClick(int Column) = 0;

protected:
    // What differs in the frame of the window from one generation to the next.
    struct Shape {
        const char* objectName;
        QSize size;
        // The tool bar's buttons, left to right; B_OK, B_Cancela and B_Tabela among them.
        std::span<const ToolButtonInfo> buttons;
        int searchBarHeight;
        const char* searchCaption; // Pesquisar1's caption
    };
    LookupWindow(QWidget* parent, const Shape& shape);

    // A tool bar button by its object name.
    SpeedButton* toolButton(const char* name) const;
    // Word_Search, the search text in Panel1, limited to what the database's
    // pattern matching accepts.
    QLineEdit* addSearchText(int width, const QString& text = {});
    // The search bar's "Pesquisar" button.
    SpeedButton* addSearchButton();
    // The grid under the search bar, its title clicks and double clicks bound.
    void addGrid();
    // The search bar's menu entry in PopupMenu2: Enter typed in one of
    // `controls` triggers it ahead of OK1, and a right click on the search
    // bar opens the menu.
    QAction* addSearchBarEntry(const lookup::MenuEntry& entry, const QList<QWidget*>& controls);

    // Shows the window's rows after a (non-spontaneous) show, through the guard.
    void showEvent(QShowEvent* event) override;

    void closeQuery();

private:
    std::vector<SpeedButton*> buttons_;
};

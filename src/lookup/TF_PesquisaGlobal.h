#pragma once
// The oldest lookup dialog. The caller writes the statement into Query
// itself, sets ResultField and WordSearch, and calls Open(), which shows the
// rows modally and returns column ResultField of the accepted row (Null on
// cancel); GetResults() gives any column of the last accepted row.
//
// With WordSearch the statement must hold the parameter :WordSearch, which
// the search bar fills with a LIKE pattern built from the typed text in
// upper case ("Conteúdo": %TEXT%, "Iniciado por": TEXT%, "Finalizado por":
// %TEXT); the caller's statement says which column it is compared with.
// A click on a column title sorts by rewriting the statement (OrdenaGrid),
// so the sort stays in Query for the next call.
//
// Keys: Enter accepts the current row (in the search bar it runs the search
// and moves to the grid), F3 searches while the bar is shown, Esc cancels.
#include <QDialog>
#include <QVariant>
#include <QVariantList>
#include <exception>

#include "forms/SpeedButton.h"

class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QRadioButton;
class QTableView;
class QueryTableModel;
class TQuery;
class ToolBarStrip;

class TF_PesquisaGlobal : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* kDatabaseAlias = "Data_Base";

    explicit TF_PesquisaGlobal(QWidget* parent = nullptr);
    ~TF_PesquisaGlobal() override;

    // Shows the rows of Query modally. A statement that fails when the window
    // shows (a missing :WordSearch parameter among others) closes it again
    // and raises out of Open().
    QVariant Open();
    // Column `index` (from 1) of the last accepted row; raises for a column
    // that row does not have.
    QVariant GetResults(int index) const;

    // The values of every column of the last accepted row, in column order.
    QVariantList Results;
    // The column (from 1) whose value Open() returns.
    int ResultField = 1;
    // Shows the search bar and drives the statement's :WordSearch parameter.
    bool WordSearch = false;

    ToolBarStrip* Panel_ToolBar = nullptr;
    QFrame* Bevel_Panel = nullptr;
    QWidget* ToolBar2 = nullptr;
    SpeedButton* B_OK = nullptr;
    SpeedButton* B_Cancela = nullptr;
    SpeedButton* B_Tabela = nullptr;
    QFrame* Panel1 = nullptr;
    QLabel* Label1 = nullptr;
    QRadioButton* RadioButton1 = nullptr;
    QRadioButton* RadioButton2 = nullptr;
    QRadioButton* RadioButton3 = nullptr;
    QLineEdit* Word_Search = nullptr;
    SpeedButton* B_Pesquisa = nullptr;
    QTableView* DBGrid1 = nullptr;
    QueryTableModel* DataSource1 = nullptr;
    TQuery* Query = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Pesquisar1 = nullptr;
    QAction* OK1 = nullptr;
    QAction* Cancela1 = nullptr;
    QMenu* PopupMenu2 = nullptr;
    QAction* Pesquisar2 = nullptr;

    void FormShow(QObject* Sender);
    void B_PesquisaClick(QObject* Sender);
    void B_OKClick(QObject* Sender);
    void B_CancelaClick(QObject* Sender);
    void DBGrid1DblClick(QObject* Sender);
    void DBGrid1TitleClick(int Column);
    void Pesquisar1Click(QObject* Sender);
    void OK1Click(QObject* Sender);
    void Cancela1Click(QObject* Sender);
    void Pesquisar2Click(QObject* Sender);
    void DBGrid3D1DblClick(QObject* Sender);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildToolBar();
    void buildSearchBar();
    void buildGrid();
    void buildMenus();

    // The :WordSearch pattern for the typed text and the chosen search kind.
    void setWordSearchParameter();
    void reopenQuery();
    void closeQuery();

    bool opening_ = false;
    std::exception_ptr showFailure_;
};

// The module-wide instance, made at load and freed by LibExit.
extern TF_PesquisaGlobal* F_PesquisaGlobal;

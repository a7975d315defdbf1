#pragma once
// The module's generic modal pick-list. Open() takes a SELECT statement,
// runs it on the alias "Data_Base" and shows every row in a read-only grid
// titled with the statement's column names; the user may narrow the rows by
// a word search on one column (pgWordSearch) and re-sort them by clicking a
// column title. Open() returns one column of the accepted row, or Null when
// the user cancels. One instance is meant to be reused: each Open() rebuilds
// the statement, while the search text and the letter-case choice stay as
// the user left them.
//
// Keys, as the menus bind them: Enter accepts the current row (in the search
// box it runs the search and then moves to the grid, unless several rows
// matched); F3 runs the search (word search only); Esc cancels.
#include <QDialog>
#include <QVariant>

#include "datalayer/Engine.h"
#include "forms/SpeedButton.h"
#include "lookup/LookupStatement.h"
#include "lookup/LookupStyle.h"

class QComboBox;
class QFrame;
class QLineEdit;
class QMenu;
class QRadioButton;
class QTableView;
class QueryTableModel;
class TQuery;
class ToolBarStrip;

class TF_PesquisaGlobal5 : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* kDatabaseAlias = "Data_Base";

    explicit TF_PesquisaGlobal5(QWidget* parent = nullptr);
    ~TF_PesquisaGlobal5() override;

    // ResultField, DefaultField and DefaultOperator count from 1; DefaultField
    // counts the statement's columns as it returns them, a ROWID included. A
    // statement the database rejects raises before the window is shown.
    QVariant Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                  pgStyle Style, const QString& OrderField);

    // The comparison part of the search condition for one operator and value.
    QString Predicado(const QString& operador, const QString& valor) const;

    int Tag() const { return tag_; }

    ToolBarStrip* Panel_ToolBar = nullptr;
    QFrame* Bevel_Panel = nullptr;
    QWidget* ToolBar2 = nullptr;
    SpeedButton* B_OK = nullptr;
    SpeedButton* B_Cancela = nullptr;
    SpeedButton* B_Localiza = nullptr;
    SpeedButton* B_Tabela = nullptr;
    QFrame* Panel1 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QComboBox* ComboBox2 = nullptr;
    QLineEdit* Word_Search = nullptr;
    QRadioButton* RadioMaiuscula = nullptr;
    QRadioButton* RadioMinuscula = nullptr;
    QRadioButton* RadioIdentico = nullptr;
    QTableView* DBGrid1 = nullptr;
    QueryTableModel* DataSource1 = nullptr;
    TQuery* Query = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Pesquisar1 = nullptr;
    QAction* OK1 = nullptr;
    QAction* Cancela1 = nullptr;
    QMenu* PopupMenu2 = nullptr;
    QAction* Localizar1 = nullptr;

    void FormShow(QObject* Sender);
    void B_OKClick(QObject* Sender);
    void B_CancelaClick(QObject* Sender);
    void B_LocalizaClick(QObject* Sender);
    void DBGrid1DblClick(QObject* Sender);
    void DBGrid1TitleClick(int Column);
    void QueryAfterOpen(QObject* DataSet);
    void Word_SearchChange(QObject* Sender);
    void Word_SearchKeyDown(QObject* Sender, int& Key);
    void Pesquisar1Click(QObject* Sender);
    void OK1Click(QObject* Sender);
    void Cancela1Click(QObject* Sender);
    void Localizar1Click(QObject* Sender);
    void DBGrid3D1DblClick(QObject* Sender);
    void B_SairClick(QObject* Sender);
    void B_SairClick2(QObject* Sender);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildToolBar();
    void buildSearchBar();
    void buildGrid();
    void buildMenus();

    SqlDialect dialect() const;
    LookupStatement::LetterCase letterCase() const;
    // Replaces the statement and opens it; the grid follows.
    void runStatement(const QStringList& lines);
    void closeQuery();
    void selectFirstRow();

    int tag_ = 0;
};

// The module-wide instance, made at load and freed by LibExit.
extern TF_PesquisaGlobal5* F_PesquisaGlobal5;

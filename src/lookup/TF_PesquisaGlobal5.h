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
// Over a large table the grid does not wait for every row: the query reads
// a first window of rows, and a larger one each time the user scrolls to
// the last row read.
//
// Keys, as the menus bind them: Enter accepts the current row (in the search
// box it runs the search and then moves to the grid, unless several rows
// matched); F3 runs the search (word search only); Esc cancels.
#include <QVariant>

#include "datalayer/Engine.h"
#include "lookup/LookupStatement.h"
#include "lookup/LookupStyle.h"
#include "lookup/LookupWindow.h"

class QComboBox;
class QRadioButton;

class TF_PesquisaGlobal5 : public LookupWindow {
    Q_OBJECT
public:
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

    SpeedButton* B_Localiza = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QComboBox* ComboBox2 = nullptr;
    QRadioButton* RadioMaiuscula = nullptr;
    QRadioButton* RadioMinuscula = nullptr;
    QRadioButton* RadioIdentico = nullptr;
    QAction* Localizar1 = nullptr;

    void FormShow(QObject* Sender) override;
    void B_LocalizaClick(QObject* Sender);
    void DBGrid1TitleClick(int Column) override;
    void QueryAfterOpen(QObject* DataSet);
    void Word_SearchChange(QObject* Sender);
    void Word_SearchKeyDown(QObject* Sender, int& Key);
    void Pesquisar1Click(QObject* Sender) override;
    void Localizar1Click(QObject* Sender);
    void B_SairClick(QObject* Sender);
    void B_SairClick2(QObject* Sender);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildSearchBar();
    void buildSearchBarMenu();

    SqlDialect dialect() const;
    LookupStatement::LetterCase letterCase() const;
    // Replaces the statement and opens it with its first window of rows;
    // the grid follows.
    void runStatement(QStringList lines);
    // Reopens the statement with twice the rows, keeping the current row.
    void widenWindow();
    void selectFirstRow();

    int tag_ = 0;
    // The rows the query reads at most (0: all of them).
    int windowRows_ = 0;
};

// The module-wide instance, made at load and freed by LibExit.
extern TF_PesquisaGlobal5* F_PesquisaGlobal5;

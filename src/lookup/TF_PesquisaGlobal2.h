#pragma once
// The second lookup dialog: Open() takes a SELECT statement, wraps it as an
// inline view (see LookupStatement) and shows its rows modally in a grid;
// with pgWordSearch a search bar narrows them by one column (one condition
// at a time, compared in upper case, lower case or as typed), and a click on
// a column title sorts ascending by that column. Open() returns column
// ResultField of the accepted row, or Null when the user cancels. The grid
// shows every column, a ROWID included; a search never accepts a row by
// itself, however many rows it finds.
//
// Keys: Enter accepts the current row (in the search bar it runs the search
// and moves to the grid), F3 searches while the bar is shown, Esc cancels.
#include <QVariant>

#include "lookup/LookupStatement.h"
#include "lookup/LookupStyle.h"
#include "lookup/LookupWindow.h"

class QComboBox;
class QRadioButton;

class TF_PesquisaGlobal2 : public LookupWindow {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal2(QWidget* parent = nullptr);
    ~TF_PesquisaGlobal2() override;

    // ResultField, DefaultField and DefaultOperator count from 1. A statement
    // the database rejects raises before the window is shown.
    QVariant Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style);

    // The comparison part of the search condition for one operator and value.
    QString Predicado(const QString& operador, const QString& valor) const;

    QComboBox* ComboBox1 = nullptr;
    QComboBox* ComboBox2 = nullptr;
    SpeedButton* B_Pesquisa = nullptr;
    QRadioButton* RadioMaiuscula = nullptr;
    QRadioButton* RadioMinuscula = nullptr;
    QRadioButton* RadioIdentico = nullptr;
    QAction* Localizar1 = nullptr;

    void FormShow(QObject* Sender) override;
    void B_PesquisaClick(QObject* Sender);
    void DBGrid1KeyDown(QObject* Sender, int& Key);
    void DBGrid1TitleClick(int Column) override;
    void Pesquisar1Click(QObject* Sender) override;
    void Localizar1Click(QObject* Sender);
    void Word_SearchKeyDown(QObject* Sender, int& Key);
    void Word_SearchChange(QObject* Sender);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildSearchBar();

    LookupStatement::LetterCase letterCase() const;
    // Replaces the statement and opens it, the first row current.
    void runStatement(const QStringList& lines);
};

// The module-wide instance, made at load and freed by LibExit.
extern TF_PesquisaGlobal2* F_PesquisaGlobal2;

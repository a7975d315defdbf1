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
#include <QVariant>
#include <QVariantList>
#include <exception>

#include "lookup/LookupWindow.h"

class QLabel;
class QRadioButton;

class TF_PesquisaGlobal : public LookupWindow {
    Q_OBJECT
public:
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

    QLabel* Label1 = nullptr;
    QRadioButton* RadioButton1 = nullptr;
    QRadioButton* RadioButton2 = nullptr;
    QRadioButton* RadioButton3 = nullptr;
    SpeedButton* B_Pesquisa = nullptr;
    QAction* Pesquisar2 = nullptr;

    void FormShow(QObject* Sender) override;
    void B_PesquisaClick(QObject* Sender);
    void DBGrid1TitleClick(int Column) override;
    void Pesquisar1Click(QObject* Sender) override;
    void Pesquisar2Click(QObject* Sender);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildSearchBar();

    // The :WordSearch pattern for the typed text and the chosen search kind.
    void setWordSearchParameter();
    void reopenQuery();

    bool opening_ = false;
    std::exception_ptr showFailure_;
};

// The module-wide instance, made at load and freed by LibExit.
extern TF_PesquisaGlobal* F_PesquisaGlobal;

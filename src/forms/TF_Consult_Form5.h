#pragma once
// Base of the query ("consult") windows: a single window with the search
// button B_Localiza, the detail and print buttons for descendants to bind
// (and a hidden chart button), and CliqueTitulo, which sorts a grid's query
// by the column whose title was clicked.
//
// The query text of a consult window may carry two marker lines, the
// comments "/* Clausula WHERE */" and "/* Clausula ORDER BY */"; everything
// from the last ORDER BY marker line to the end is the sort clause that
// CliqueTitulo owns and replaces.
#include <QPointer>
#include <memory>

#include "TF_Single_Form5.h"

class QPrintDialog;
class QPrinter;
class QTableView;
class TQuery;

class TF_Consult_Form5 : public TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_Consult_Form5(QWidget* parent = nullptr);
    ~TF_Consult_Form5() override;

    QWidget* ToolButton1 = nullptr;
    SpeedButton* B_Localiza = nullptr;
    SpeedButton* b_detalhe = nullptr;
    SpeedButton* b_imprime = nullptr;
    SpeedButton* b_grafico = nullptr;

    // The printer dialog, made on first use; the base does not use it.
    QPrintDialog* PrintDialog1();

    // Takes the focus from the field being edited, so that its exit handler
    // runs. Descendants call it first and then search (or save).
    virtual void B_LocalizaClick(QObject* Sender);

    // Sorts the grid's query ascending by the field the column shows:
    // replaces the sort clause after the last ORDER BY marker line (a marker
    // on the first line counts as none: the WHERE marker is appended first),
    // with ORDER BY "FIELD" (a double quote in the name doubled), and reopens
    // the query. Shows the wait cursor meanwhile and restores it on every
    // path; a database error from the reopened query is raised. Does nothing
    // for a grid whose model is not a QueryGridSource. Header clicks of a
    // grid are bound to it with bindTitleClicks.
    void CliqueTitulo(QTableView* grid, int column);
    void bindTitleClicks(QTableView* grid);

    // The statement lines sorted by `fieldName`, as CliqueTitulo writes them.
    static QStringList sortedLines(QStringList lines, const QString& fieldName);

private:
    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<QPrintDialog> printDialog_; // destroyed before the printer it edits
};

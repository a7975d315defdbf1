/*
 * Builds the tool bar of a consult window and sorts its grids by a clicked column title. A title
 * click passes through the application's guard to CliqueTitulo, which finds the query behind the
 * grid's model, has sortedLines rewrite its SQL and reopens it between the model's reset
 * notifications. The sort order is kept in the SQL text itself, after a marker line.
 */
#include "TF_Consult_Form5.h"

#include <QApplication>
#include <QHeaderView>
#include <QPrintDialog>
#include <QPrinter>
#include <QScopeGuard>
#include <QTableView>

#include "GuardedBinding.h"
#include "QueryGridSource.h"
#include "datalayer/Query.h"

namespace {

// The order must match the targets array in the constructor, which pairs buttons and members by
// index.
const ToolButtonInfo kButtons[] = {
    {"B_Localiza", "&Localizar", "Localiza um registro", ":/antemortem/glyphs/localiza.png", true},
    {"b_detalhe", "&Detalhes", "Exibir detalhes do item selecionado", ":/antemortem/glyphs/tabela.png", true},
    {"b_imprime", "&Imprime", "Imprimir os dados da consulta", ":/antemortem/glyphs/imprime.png", true},
    {"b_grafico", "&Gráfico", "Exibir o gráfico da consulta", nullptr, false},
};

const QString kWhereMarker = QStringLiteral("/* Clausula WHERE */");
const QString kOrderByMarker = QStringLiteral("/* Clausula ORDER BY */");

QString quotedIdentifier(const QString& name)
{
    // Doubling inner quotes keeps the name one SQL identifier: a"b becomes "a""b".
    QString inner = name;
    inner.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

} // namespace

TF_Consult_Form5::TF_Consult_Form5(QWidget* parent) : TF_Single_Form5(parent)
{
    setObjectName(QStringLiteral("F_Consult_Form5"));
    setWindowTitle(QStringLiteral("F_Consult_Form5"));
    setWindowFlags(windowFlags() | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);

    ToolButton1 = Panel_ToolBar->addDivider("ToolButton1", 8);
    SpeedButton** const targets[] = {&B_Localiza, &b_detalhe, &b_imprime, &b_grafico};
    for (std::size_t i = 0; i < std::size(kButtons); ++i)
        *targets[i] = Panel_ToolBar->addButton(kButtons[i]);
    Panel_ToolBar->retranslate(nullptr);
    B_Sair->setToolTip(QStringLiteral("Fechar a janela"));

    bindClick(B_Localiza, this, &TF_Consult_Form5::B_LocalizaClick);
}

TF_Consult_Form5::~TF_Consult_Form5() = default;

QPrintDialog* TF_Consult_Form5::PrintDialog1()
{
    // Created on first use. The printer comes first because the dialog works on it by pointer.
    if (!printDialog_) {
        printer_ = std::make_unique<QPrinter>();
        printDialog_ = std::make_unique<QPrintDialog>(printer_.get(), this);
        printDialog_->setObjectName(QStringLiteral("PrintDialog1"));
    }
    return printDialog_.get();
}

void TF_Consult_Form5::B_LocalizaClick(QObject*)
{
    // Speed buttons take no focus, so a click alone leaves the edited field active; clearing the
    // focus makes its exit handler run.
    if (QWidget* active = focusWidget())
        active->clearFocus();
}

QStringList TF_Consult_Form5::sortedLines(QStringList lines, const QString& fieldName)
{
    // Index 0 stands for no marker found.
    qsizetype marker = 0;
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (lines.at(i).contains(kOrderByMarker))
            marker = i;
    // A later sort drops everything from the ORDER BY marker on, so clauses do not pile up:
    // sorting by A and then by B leaves only ORDER BY "B". The first sort has nothing to cut and
    // adds the WHERE marker ahead of the new clause.
    if (marker > 0)
        lines.erase(lines.begin() + marker, lines.end());
    else
        lines << kWhereMarker;
    lines << kOrderByMarker << QStringLiteral("ORDER BY ") + quotedIdentifier(fieldName);
    return lines;
}

void TF_Consult_Form5::CliqueTitulo(QTableView* grid, int column)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Restores the cursor on every way out, the early return and exceptions included.
    const auto restoreCursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    auto* source = grid ? dynamic_cast<QueryGridSource*>(grid->model()) : nullptr;
    TQuery* query = source ? source->gridQuery() : nullptr;
    if (!query || column < 0 || column >= query->FieldCount())
        return;
    // Read before the query is changed, while its fields still match the clicked column.
    const QString fieldName = query->Fields(column).FieldName();
    source->replaceRows([&] {
        query->SetSQL(sortedLines(query->SQL(), fieldName));
        query->Open();
    });
}

void TF_Consult_Form5::bindTitleClicks(QTableView* grid)
{
    connect(grid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this, grid](int column) {
        // Reopening the query can raise, and no exception may cross Qt's event loop.
        platform::Application::instance().guard([&] { CliqueTitulo(grid, column); });
    });
}

/*
 * Runs a modal lookup over the statement already placed in the query, with an optional search bar
 * that only changes one parameter's value. Open() starts the dialog, but the query is opened
 * later, by FormShow() during the show event. A failure there is therefore stored, the dialog is
 * closed, and Open() raises it after exec() returns. Each search binds a new pattern and reopens
 * the same statement, whereas a title click rewrites the statement itself. The query is closed on
 * every way out of Open(), so the accepted row is copied into Results first.
 */
#include "TF_PesquisaGlobal.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QScopeGuard>
#include <QShowEvent>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <utility>

#include "LookupStatement.h"
#include "LookupSupport.h"
#include "OrdenaGrid.h"
#include "QueryTableModel.h"
#include "datalayer/Exceptions.h"
#include "datalayer/Query.h"
#include "forms/GuardedBinding.h"
#include "forms/ToolBarStrip.h"

namespace {

const ToolButtonInfo kButtons[] = {
    {"B_OK", "&OK", nullptr, ":/antemortem/glyphs/ok.png", true},
    {"B_Cancela", "&Cancela", nullptr, ":/antemortem/glyphs/cancela.png", true},
    {"B_Tabela", "&Tabela", nullptr, ":/antemortem/glyphs/tabela.png", false},
};

struct SearchKind {
    const char* name;
    const char* caption;
    const char* hint;
};
// Paired by index with the radios array in buildSearchBar(), so the order here decides which
// member gets which caption.
const SearchKind kSearchKinds[] = {
    {"RadioButton1", "Conteúdo", "Considera o conteúdo do campo para executar a pesquisa"},
    {"RadioButton2", "Iniciado por", "Considera o início do campo para executar a pesquisa"},
    {"RadioButton3", "Finalizado por", "Considera o final do campo para executar a pesquisa"},
};

const lookup::MenuEntry kSearchBarEntry = {"Pesquisar2", "&Localizar", lookup::MenuKey::Enter};

const QString kWordSearchParam = QStringLiteral("WordSearch");

using lookup::guarded;

} // namespace

TF_PesquisaGlobal::TF_PesquisaGlobal(QWidget* parent)
    : LookupWindow(parent, {.objectName = "F_PesquisaGlobal",
                            .size = {426, 336},
                            .buttons = kButtons,
                            .searchBarHeight = 62,
                            .searchCaption = "&Pesquisar"})
{
    // The bar comes first: addSearchBarEntry() below is handed the radio buttons and the text
    // field, which are null until they are built.
    buildSearchBar();
    addGrid();
    Pesquisar2 = addSearchBarEntry(kSearchBarEntry, {RadioButton1, RadioButton2, RadioButton3, Word_Search});
    bindTrigger(Pesquisar2, this, &TF_PesquisaGlobal::Pesquisar2Click);
}

TF_PesquisaGlobal::~TF_PesquisaGlobal() = default;

void TF_PesquisaGlobal::buildSearchBar()
{
    Label1 = new QLabel(QStringLiteral("Modo de Pesquisa:"), Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    QRadioButton** const radios[] = {&RadioButton1, &RadioButton2, &RadioButton3};
    for (std::size_t i = 0; i < std::size(kSearchKinds); ++i) {
        auto* radio = new QRadioButton(QString::fromUtf8(kSearchKinds[i].caption), Panel1);
        radio->setObjectName(QString::fromLatin1(kSearchKinds[i].name));
        radio->setToolTip(QString::fromUtf8(kSearchKinds[i].hint));
        *radios[i] = radio;
    }
    // One kind has to be checked from the start, because setWordSearchParameter() takes "neither
    // of the first two" to mean the third.
    RadioButton1->setChecked(true);

    addSearchText(311, QStringLiteral("%"));
    B_Pesquisa = addSearchButton();
    bindClick(B_Pesquisa, this, &TF_PesquisaGlobal::B_PesquisaClick);

    auto* rows = new QVBoxLayout(Panel1);
    rows->setContentsMargins(6, 4, 6, 4);
    rows->setSpacing(2);
    auto* kinds = new QHBoxLayout;
    kinds->setSpacing(12);
    kinds->addWidget(Label1);
    for (QRadioButton* radio : {RadioButton1, RadioButton2, RadioButton3})
        kinds->addWidget(radio);
    kinds->addStretch(1);
    auto* text = new QHBoxLayout;
    text->setSpacing(4);
    text->addWidget(Word_Search);
    text->addWidget(B_Pesquisa);
    text->addStretch(1);
    rows->addLayout(kinds);
    rows->addLayout(text);
}

QVariant TF_PesquisaGlobal::Open()
{
    // Covers acceptance, cancel and a rethrown failure alike. It runs after the return value has
    // been built, so the row can still be read below.
    const auto closeAgain = qScopeGuard([this] {
        opening_ = false;
        closeQuery();
    });
    showFailure_ = nullptr;
    lookup::centreWindow(*this);
    opening_ = true;
    const int outcome = exec();
    // The exchange empties the member before raising, so the stored exception does not outlive
    // this call.
    if (showFailure_)
        std::rethrow_exception(std::exchange(showFailure_, nullptr));
    if (outcome != QDialog::Accepted)
        return QVariant();

    // ResultField counts from 1 and Fields() from 0. Results is replaced only here, so a cancelled
    // call leaves the values of the previously accepted row in place.
    QVariant result = Query->Fields(ResultField - 1).Value();
    Results.clear();
    for (int i = 0; i < Query->FieldCount(); ++i)
        Results << Query->Fields(i).Value();
    return result;
}

QVariant TF_PesquisaGlobal::GetResults(int index) const
{
    // The message carries the zero-based index: with four values, GetResults(5) reports 4 and
    // GetResults(0) reports -1.
    if (index < 1 || index > Results.size())
        throw Exception(QStringLiteral("List index out of bounds (%1).").arg(index - 1));
    return Results[index - 1];
}

void TF_PesquisaGlobal::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, such as restoring a minimised window;
    // running FormShow() then would clear the typed text and reload the rows.
    if (event->spontaneous())
        return;
    if (!opening_) {
        guarded([this] { FormShow(this); });
        return;
    }
    try {
        FormShow(this);
    } catch (...) {
        // Open() raises it once the window has closed again.
        showFailure_ = std::current_exception();
        // exec() shows the window before its event loop starts, so done() has to wait for the loop
        // it is meant to end; the zero timer delivers it there.
        QTimer::singleShot(0, this, [this] { done(QDialog::Rejected); });
    }
}

void TF_PesquisaGlobal::FormShow(QObject*)
{
    Pesquisar1->setEnabled(WordSearch);
    // Cleared before the pattern is built, so the first load is unfiltered: the default kind binds
    // "%%". The search kind itself keeps its last choice.
    Word_Search->clear();
    if (WordSearch) {
        Panel1->show();
        Word_Search->setFocus();
        setWordSearchParameter();
    } else {
        Panel1->hide();
        DBGrid1->setFocus();
    }
    reopenQuery();
}

// Typing ana binds %ANA%, ANA% or %ANA according to the kind. A typed % or _ is passed on and acts
// as a LIKE wildcard. Only the parameter changes, so the query must be reopened afterwards for it
// to take effect.
void TF_PesquisaGlobal::setWordSearchParameter()
{
    QString value = LookupStatement::trimControl(LookupStatement::upperAscii(Word_Search->text()));
    // The server's LIKE takes a backslash as its escape character; the
    // embedded database's, as the text it is.
    if (lookup::dialectOf(*Query) == SqlDialect::PostgreSQL)
        value.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    QString pattern;
    if (RadioButton1->isChecked())
        pattern = QLatin1Char('%') + value + QLatin1Char('%');
    else if (RadioButton2->isChecked())
        pattern = value + QLatin1Char('%');
    else
        pattern = QLatin1Char('%') + value;
    Query->ParamByName(kWordSearchParam).SetAsString(pattern);
}

void TF_PesquisaGlobal::reopenQuery()
{
    {
        // The inner block ends the model reset before the columns are sized and a row is selected;
        // a selection made earlier would be lost when the reset completes. If Open() raises, the
        // scope still ends the reset.
        QueryTableModel::Reset reset(*DataSource1);
        Query->Close();
        Query->Open();
    }
    DBGrid1->resizeColumnsToContents();
    lookup::selectFirstRow(*DBGrid1);
}

void TF_PesquisaGlobal::B_PesquisaClick(QObject*)
{
    setWordSearchParameter();
    reopenQuery();
}

void TF_PesquisaGlobal::DBGrid1TitleClick(int Column)
{
    OrdenaGrid(DBGrid1, Column);
}

void TF_PesquisaGlobal::Pesquisar1Click(QObject*)
{
    B_PesquisaClick(B_Pesquisa);
}

// The focus moves only after the search has succeeded, so a failing one leaves the user in the
// search bar.
void TF_PesquisaGlobal::Pesquisar2Click(QObject*)
{
    B_PesquisaClick(B_Pesquisa);
    DBGrid1->setFocus();
}

TF_PesquisaGlobal* F_PesquisaGlobal = nullptr;

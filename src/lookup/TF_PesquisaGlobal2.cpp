/*
 * Runs a modal lookup whose statement is laid out from the caller's SELECT and then edited for
 * each search or title click. Open() loads the rows before showing the window, so a rejected
 * statement raises directly and the column names are ready for the search bar. Searches and title
 * clicks take a copy of the query's current lines, change it through LookupStatement and pass it
 * to runStatement(), so each starts from the statement the last one left. Keys pressed in the grid
 * and the text field go through eventFilter() first. The query is closed again on every way out of
 * Open().
 */
#include "TF_PesquisaGlobal2.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QScopeGuard>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

#include "LookupSupport.h"
#include "QueryTableModel.h"
#include "datalayer/Query.h"
#include "forms/GuardedBinding.h"
#include "forms/ToolBarStrip.h"

namespace {

const ToolButtonInfo kButtons[] = {
    {"B_OK", "&OK", nullptr, ":/antemortem/glyphs/ok.png", true},
    {"B_Cancela", "&Cancela", nullptr, ":/antemortem/glyphs/cancela.png", true},
    {"B_Tabela", "&Tabela", nullptr, ":/antemortem/glyphs/tabela.png", false},
};

// The order gives DefaultOperator its numbering: 1 is "Contendo", 4 is "=", 9 is "<>". The chosen
// text itself is passed to searchCondition() as the operator, so these words are more than labels.
const char* const kOperators[] = {"Contendo", "Iniciado", "Finalizado", "=", "<", "<=", ">", ">=", "<>"};

struct CaseChoice {
    const char* name;
    const char* caption;
};
// Paired by index with the radios array in buildSearchBar(); reordering one without the other
// would attach a caption to the wrong letter case.
const CaseChoice kCaseChoices[] = {
    {"RadioMaiuscula", "&Maiúsculas"},
    {"RadioMinuscula", "Mi&núsculas"},
    {"RadioIdentico", "&Idêntico"},
};

const lookup::MenuEntry kSearchBarEntry = {"Localizar1", "&Localizar", lookup::MenuKey::Enter};

using lookup::guarded;

} // namespace

TF_PesquisaGlobal2::TF_PesquisaGlobal2(QWidget* parent)
    : LookupWindow(parent, {.objectName = "F_PesquisaGlobal2",
                            .size = {705, 440},
                            .buttons = kButtons,
                            .searchBarHeight = 51,
                            .searchCaption = "&Pesquisar"})
{
    // Has to run before addSearchBarEntry(), which is handed the combo boxes, text field and radio
    // buttons created here.
    buildSearchBar();
    addGrid();
    // Lets eventFilter() see the grid's key presses before the table view handles them, which is
    // how Enter accepts a row.
    DBGrid1->installEventFilter(this);

    Localizar1 = addSearchBarEntry(kSearchBarEntry,
                                   {ComboBox1, ComboBox2, Word_Search, RadioMaiuscula, RadioMinuscula, RadioIdentico});
    bindTrigger(Localizar1, this, &TF_PesquisaGlobal2::Localizar1Click);
    // Installed after the bar's Enter handling, so it sees every key first
    // and leaves Enter to it.
    Word_Search->installEventFilter(this);
}

TF_PesquisaGlobal2::~TF_PesquisaGlobal2() = default;

void TF_PesquisaGlobal2::buildSearchBar()
{
    ComboBox1 = new QComboBox(Panel1);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setFixedWidth(160);
    ComboBox2 = new QComboBox(Panel1);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->setFixedWidth(81);
    for (const char* op : kOperators)
        ComboBox2->addItem(QString::fromLatin1(op));
    addSearchText(260);
    B_Pesquisa = addSearchButton();
    bindClick(B_Pesquisa, this, &TF_PesquisaGlobal2::B_PesquisaClick);

    // Holds the addresses of the members, so the loop can store each new button in its own field.
    QRadioButton** const radios[] = {&RadioMaiuscula, &RadioMinuscula, &RadioIdentico};
    for (std::size_t i = 0; i < std::size(kCaseChoices); ++i) {
        auto* radio = new QRadioButton(QString::fromUtf8(kCaseChoices[i].caption), Panel1);
        radio->setObjectName(QString::fromLatin1(kCaseChoices[i].name));
        *radios[i] = radio;
    }
    RadioMaiuscula->setChecked(true);

    auto* rows = new QVBoxLayout(Panel1);
    rows->setContentsMargins(6, 3, 6, 3);
    rows->setSpacing(1);
    auto* fields = new QHBoxLayout;
    fields->setSpacing(4);
    fields->addWidget(ComboBox1);
    fields->addWidget(ComboBox2);
    fields->addWidget(Word_Search);
    fields->addWidget(B_Pesquisa);
    fields->addStretch(1);
    auto* cases = new QHBoxLayout;
    cases->setSpacing(12);
    for (QRadioButton* radio : {RadioMaiuscula, RadioMinuscula, RadioIdentico})
        cases->addWidget(radio);
    cases->addStretch(1);
    rows->addLayout(fields);
    rows->addLayout(cases);
}

// The last return stands for RadioIdentico: the buttons share one parent and exclude each other,
// so it applies when neither of the first two is checked.
LookupStatement::LetterCase TF_PesquisaGlobal2::letterCase() const
{
    if (RadioMaiuscula->isChecked())
        return LookupStatement::LetterCase::Upper;
    if (RadioMinuscula->isChecked())
        return LookupStatement::LetterCase::Lower;
    return LookupStatement::LetterCase::AsTyped;
}

// Shared by the first load, the searches and the title clicks. The statement is replaced and
// opened inside one Reset scope, so the views never read rows of a half-changed query. That scope
// must end before the sizing and selection below, since completing a model reset discards the
// selection.
void TF_PesquisaGlobal2::runStatement(const QStringList& lines)
{
    {
        QueryTableModel::Reset reset(*DataSource1);
        Query->SetSQL(lines);
        Query->Open();
    }
    DBGrid1->resizeColumnsToContents();
    lookup::selectFirstRow(*DBGrid1);
}

QVariant TF_PesquisaGlobal2::Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                                  pgStyle Style)
{
    // Declared before anything can raise, so a rejected statement, a cancel and an acceptance all
    // leave the query closed.
    const auto closeAgain = qScopeGuard([this] { closeQuery(); });
    closeQuery();
    runStatement(LookupStatement::layout(SQL, QString(), lookup::dialectOf(*Query)));

    const bool searchBar = Style == pgWordSearch;
    // Set before exec(), because FormShow() picks the focus by whether the text field is visible,
    // and a field in a hidden panel is not.
    Panel1->setVisible(searchBar);
    Pesquisar1->setEnabled(searchBar);
    if (searchBar) {
        // The dialog can be opened repeatedly with different statements, so the previous call's
        // column names go first. This needs the query open, as the names come from its result
        // columns.
        ComboBox1->clear();
        for (int i = 0; i < Query->FieldCount(); ++i)
            ComboBox1->addItem(Query->Fields(i).FieldName());
        // Callers count from 1 and combo boxes from 0: a DefaultField of 2 selects index 1, and 0
        // becomes -1, which leaves nothing selected.
        ComboBox1->setCurrentIndex(DefaultField - 1);
        ComboBox2->setCurrentIndex(DefaultOperator - 1);
    }

    lookup::centreWindow(*this);
    if (exec() != QDialog::Accepted)
        return QVariant();
    // The value is taken before the scope guard closes the query. On cancel the function has
    // already returned a null QVariant.
    return Query->Fields(ResultField - 1).Value();
}

QString TF_PesquisaGlobal2::Predicado(const QString& operador, const QString& valor) const
{
    return LookupStatement::Predicado(operador, valor);
}

void TF_PesquisaGlobal2::FormShow(QObject*)
{
    if (Word_Search->isVisible() && Word_Search->isEnabled())
        Word_Search->setFocus();
    else
        DBGrid1->setFocus();
}

// Works on a copy of the lines, so the query keeps its old statement until runStatement() installs
// the new one. The column, operator and letter case are read from the bar at each click.
void TF_PesquisaGlobal2::B_PesquisaClick(QObject*)
{
    lookup::WaitCursor wait;
    QStringList lines = Query->SQL();
    LookupStatement::setWhere(lines, LookupStatement::searchCondition(lookup::dialectOf(*Query), letterCase(),
                                                                      ComboBox1->currentText(),
                                                                      ComboBox2->currentText(), Word_Search->text()));
    runStatement(lines);
}

void TF_PesquisaGlobal2::DBGrid1TitleClick(int Column)
{
    // Column counts from 0, as Fields() does. An index outside the result is ignored before any
    // line is touched.
    if (Column < 0 || Column >= Query->FieldCount())
        return;
    lookup::WaitCursor wait;
    QStringList lines = Query->SQL();
    LookupStatement::setOrderBy(lines, Query->Fields(Column).FieldName());
    runStatement(lines);
}

// Key is a reference so that a handler can set it to 0 and swallow the press. This one leaves it
// unchanged, so after the row is accepted the event still travels on to the grid.
void TF_PesquisaGlobal2::DBGrid1KeyDown(QObject*, int& Key)
{
    if (Key == Qt::Key_Return || Key == Qt::Key_Enter)
        B_OKClick(B_OK);
}

void TF_PesquisaGlobal2::Word_SearchKeyDown(QObject*, int& Key)
{
    if (Key == Qt::Key_Return || Key == Qt::Key_Enter)
        B_PesquisaClick(B_Pesquisa);
}

// An empty text field disables the search button, and typing the first character enables it again.
void TF_PesquisaGlobal2::Word_SearchChange(QObject*)
{
    B_Pesquisa->setEnabled(!Word_Search->text().isEmpty());
}

void TF_PesquisaGlobal2::Pesquisar1Click(QObject*)
{
    B_PesquisaClick(B_Pesquisa);
}

// The grid gets the focus only when the search returns normally, so that the next Enter accepts a
// row; after an exception the focus stays in the bar.
void TF_PesquisaGlobal2::Localizar1Click(QObject*)
{
    B_PesquisaClick(B_Pesquisa);
    DBGrid1->setFocus();
}

bool TF_PesquisaGlobal2::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == Word_Search || watched == DBGrid1) && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Handling Enter here as well would run the search twice for one press, once by the key
        // handler and once by the menu entry.
        if (watched == Word_Search && lookup::isEnter(*key))
            return false; // the search bar's menu entry takes it
        // A local copy, because the handlers may change it. Returning true for 0 stops the event;
        // any other value lets the widget process the key as usual.
        int code = key->key();
        if (watched == Word_Search)
            guarded([&] { Word_SearchKeyDown(Word_Search, code); });
        else
            guarded([&] { DBGrid1KeyDown(DBGrid1, code); });
        return code == 0;
    }
    return QDialog::eventFilter(watched, event);
}

TF_PesquisaGlobal2* F_PesquisaGlobal2 = nullptr;

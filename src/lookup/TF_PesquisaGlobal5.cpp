/*
 * Runs a caller's SELECT in a modal pick-list and hands back one field of the accepted row. The
 * query holds the statement between steps: a search or a title click takes its lines, edits them
 * through LookupStatement and gives them to runStatement, which starts again from the first row
 * limit. When the grid needs rows past a full window, widenWindow reopens the same lines with a
 * larger limit. Open sets tag_ before exec, since FormShow chooses the control to focus from it.
 */
#include "TF_PesquisaGlobal5.h"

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
#include "datalayer/Database.h"
#include "datalayer/Exceptions.h"
#include "datalayer/Query.h"
#include "forms/GuardedBinding.h"
#include "forms/ToolBarStrip.h"
#include "platform/Application.h"

namespace {

const ToolButtonInfo kButtons[] = {
    {"B_OK", "&OK", nullptr, ":/antemortem/glyphs/ok.png", true},
    {"B_Cancela", "&Cancela", nullptr, ":/antemortem/glyphs/cancela.png", true},
    {"B_Localiza", "&Localizar", "Localiza um registro", ":/antemortem/glyphs/localiza.png", true},
    {"B_Tabela", "&Tabela", nullptr, ":/antemortem/glyphs/tabela.png", false},
};

// The order is the numbering behind Open's DefaultOperator, so 3 preselects "Contendo". The chosen
// text itself goes to searchCondition, so neither the order nor the wording can change on its own.
const char* const kOperators[] = {"Iniciado", "Finalizado", "Contendo", "=", "<", "<=", ">", ">=", "<>"};

// Many screens of rows, read in about a millisecond on a local database.
constexpr int kFirstWindowRows = 1000;
constexpr int kLargestWindowRows = 1 << 30;

using lookup::guarded;
using lookup::isEnter;
using lookup::WaitCursor;

} // namespace

TF_PesquisaGlobal5::TF_PesquisaGlobal5(QWidget* parent)
    : LookupWindow(parent, {.objectName = "F_PesquisaGlobal5",
                            .size = {540, 438},
                            .buttons = kButtons,
                            .searchBarHeight = 54,
                            .searchCaption = "&Localizar"})
{
    B_Localiza = toolButton("B_Localiza");
    B_Localiza->setEnabled(false);
    bindClick(B_Localiza, this, &TF_PesquisaGlobal5::B_LocalizaClick);
    buildSearchBar();
    addGrid();
    buildSearchBarMenu();
    // A window filled to its limit may have more rows behind it: 1000 rows under a limit of 1000
    // ask for more, while 640 mean the end was reached. A limit of 0 never asks.
    DataSource1->setRowWindow({.more = [this] { return windowRows_ > 0 && Query->RecordCount() >= windowRows_; },
                               .widen = [this] { guarded([this] { widenWindow(); }); }});
}

TF_PesquisaGlobal5::~TF_PesquisaGlobal5() = default;

void TF_PesquisaGlobal5::buildSearchBar()
{
    ComboBox1 = new QComboBox(Panel1);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setFixedWidth(145);
    ComboBox2 = new QComboBox(Panel1);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->setFixedWidth(81);
    for (const char* op : kOperators)
        ComboBox2->addItem(QString::fromLatin1(op));
    addSearchText(196);
    Word_Search->installEventFilter(this);
    connect(Word_Search, &QLineEdit::textChanged, this, [this] { guarded([this] { Word_SearchChange(Word_Search); }); });

    RadioMaiuscula = new QRadioButton(QStringLiteral("&Maiúsculas"), Panel1);
    RadioMaiuscula->setObjectName(QStringLiteral("RadioMaiuscula"));
    // Qt makes radio buttons with the same parent exclude one another, so one of the three is
    // checked from here on.
    RadioMaiuscula->setChecked(true);
    RadioMinuscula = new QRadioButton(QStringLiteral("Mi&núsculas"), Panel1);
    RadioMinuscula->setObjectName(QStringLiteral("RadioMinuscula"));
    RadioIdentico = new QRadioButton(QStringLiteral("&Idêntico"), Panel1);
    RadioIdentico->setObjectName(QStringLiteral("RadioIdentico"));

    auto* rows = new QVBoxLayout(Panel1);
    rows->setContentsMargins(6, 4, 6, 4);
    rows->setSpacing(2);
    auto* fields = new QHBoxLayout;
    fields->setSpacing(4);
    fields->addWidget(ComboBox1);
    fields->addWidget(ComboBox2);
    fields->addWidget(Word_Search);
    fields->addStretch(1);
    auto* cases = new QHBoxLayout;
    cases->setSpacing(12);
    cases->addWidget(RadioMaiuscula);
    cases->addWidget(RadioMinuscula);
    cases->addWidget(RadioIdentico);
    cases->addStretch(1);
    rows->addLayout(fields);
    rows->addLayout(cases);
}

void TF_PesquisaGlobal5::buildSearchBarMenu()
{
    // The search box's menu; its Enter is taken by the box's key filter,
    // ahead of OK1.
    Localizar1 = PopupMenu2->addAction(QStringLiteral("Localizar"));
    Localizar1->setObjectName(QStringLiteral("Localizar1"));
    Localizar1->setShortcut(QKeySequence(Qt::Key_Return));
    Localizar1->setShortcutContext(Qt::WidgetShortcut);
    bindTrigger(Localizar1, this, &TF_PesquisaGlobal5::Localizar1Click);
    lookup::popupOnRightClick(Word_Search, PopupMenu2);
}

SqlDialect TF_PesquisaGlobal5::dialect() const
{
    return lookup::dialectOf(*Query);
}

LookupStatement::LetterCase TF_PesquisaGlobal5::letterCase() const
{
    if (RadioMaiuscula->isChecked())
        return LookupStatement::LetterCase::Upper;
    if (RadioMinuscula->isChecked())
        return LookupStatement::LetterCase::Lower;
    return LookupStatement::LetterCase::AsTyped;
}

void TF_PesquisaGlobal5::runStatement(QStringList lines)
{
    windowRows_ = LookupStatement::takesRowLimit(dialect()) ? kFirstWindowRows : 0;
    LookupStatement::setRowLimit(lines, windowRows_);
    {
        // The reset spans both the new SQL and the opening, as the columns may change with them.
        // It ends with this block, before QueryAfterOpen hides and sizes columns by the new
        // fields.
        QueryTableModel::Reset reset(*DataSource1);
        Query->SetSQL(lines);
        Query->Open();
    }
    QueryAfterOpen(Query);
}

void TF_PesquisaGlobal5::widenWindow()
{
    WaitCursor wait;
    // Row 1000 is kept as index 999, the form MoveTo takes, because reopening the query loses the
    // position.
    const int current = Query->RecNo() - 1;
    // Capping before doubling keeps the int from overflowing: 1000 becomes 2000, while 1 << 30 is
    // first cut to 1 << 29 and comes back as 1 << 30.
    windowRows_ = std::min(windowRows_, kLargestWindowRows / 2) * 2;
    QStringList lines = Query->SQL();
    LookupStatement::setRowLimit(lines, windowRows_);
    Query->SetSQL(lines);
    Query->Open();
    Query->MoveTo(current);
}

void TF_PesquisaGlobal5::selectFirstRow()
{
    lookup::selectFirstRow(*DBGrid1);
}

QVariant TF_PesquisaGlobal5::Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                                  pgStyle Style, const QString& OrderField)
{
    // Closes the query on every way out, an exception included. The return value is built before
    // the guard runs, so the accepted row can still be read.
    const auto closeAgain = qScopeGuard([this] { closeQuery(); });
    closeQuery();
    runStatement(LookupStatement::layout(SQL, OrderField, dialect()));
    selectFirstRow();

    if (Style == pgWordSearch) {
        B_Localiza->show();
        Panel1->show();
        Pesquisar1->setEnabled(true);
        ComboBox1->clear();
        int rowid = -1;
        for (int i = 0; i < Query->FieldCount(); ++i) {
            const QString name = Query->Fields(i).FieldName();
            ComboBox1->addItem(name);
            if (name.toUpper() == QLatin1String("ROWID"))
                rowid = i;
        }
        // Set while a ROWID is still in the list, because DefaultField counts it.
        ComboBox1->setCurrentIndex(DefaultField - 1);
        if (rowid >= 0) {
            // The chosen column stays chosen; when the choice was the ROWID
            // itself, the column that takes its place is.
            const int chosen = ComboBox1->currentIndex();
            // With columns ROWID, A, B and DefaultField 3, index 2 becomes 1 and still means B.
            // With A, B, ROWID and DefaultField 3, the choice was the ROWID, and index 2 is cut to
            // 1, the last column left.
            ComboBox1->removeItem(rowid);
            if (chosen >= 0)
                ComboBox1->setCurrentIndex(chosen > rowid ? chosen - 1 : std::min(chosen, ComboBox1->count() - 1));
        }
        ComboBox2->setCurrentIndex(DefaultOperator - 1);
        tag_ = 1;
    } else {
        B_Localiza->hide();
        Panel1->hide();
        Pesquisar1->setEnabled(false);
        tag_ = 0;
    }

    lookup::centreWindow(*this);
    // Searches and sorts made while exec runs replace the rows, so the field read afterwards comes
    // from the latest result, not from the one opened above.
    if (exec() != QDialog::Accepted)
        return QVariant();
    return Query->Fields(ResultField - 1).Value();
}

QString TF_PesquisaGlobal5::Predicado(const QString& operador, const QString& valor) const
{
    return LookupStatement::Predicado(operador, valor);
}

void TF_PesquisaGlobal5::FormShow(QObject*)
{
    if (tag_ == 1) {
        Word_Search->setFocus();
        Word_Search->selectAll();
    } else {
        DBGrid1->setFocus();
    }
}

// Sets the hidden state both ways, so a column hidden for an earlier statement shows again. ROWID
// is hidden rather than dropped, which keeps grid columns and query fields on the same index for
// title clicks.
void TF_PesquisaGlobal5::QueryAfterOpen(QObject*)
{
    for (int i = 0; i < Query->FieldCount(); ++i)
        DBGrid1->setColumnHidden(i, Query->Fields(i).FieldName().toUpper() == QLatin1String("ROWID"));
    DBGrid1->resizeColumnsToContents();
}

// Two or more matches leave the window open and throw EAbort, so a caller skips what it would do
// next. A single match is accepted at once through OK. No match leaves the grid empty and returns
// normally.
void TF_PesquisaGlobal5::B_LocalizaClick(QObject*)
{
    {
        WaitCursor wait;
        QStringList lines = Query->SQL();
        LookupStatement::setWhere(lines, LookupStatement::searchCondition(dialect(), letterCase(), ComboBox1->currentText(),
                                                                          ComboBox2->currentText(), Word_Search->text()));
        runStatement(lines);
    }
    if (Query->RecordCount() >= 2) {
        selectFirstRow();
        throw EAbort(); // several matches: the user picks one
    }
    if (Query->RecordCount() == 1) {
        selectFirstRow();
        B_OKClick(B_OK);
    }
}

void TF_PesquisaGlobal5::DBGrid1TitleClick(int Column)
{
    if (Column < 0 || Column >= Query->FieldCount())
        return;
    WaitCursor wait;
    // Starts from the statement as last run, so a search condition stays in force under the new
    // order.
    QStringList lines = Query->SQL();
    LookupStatement::setOrderBy(lines, Query->Fields(Column).FieldName());
    runStatement(lines);
    selectFirstRow();
}

void TF_PesquisaGlobal5::Word_SearchChange(QObject*)
{
    B_Localiza->setEnabled(!Word_Search->text().isEmpty());
}

void TF_PesquisaGlobal5::Word_SearchKeyDown(QObject*, int& Key)
{
    if (Key == Qt::Key_Return || Key == Qt::Key_Enter)
        B_LocalizaClick(B_Localiza);
}

void TF_PesquisaGlobal5::Pesquisar1Click(QObject*)
{
    B_LocalizaClick(B_Localiza);
}

void TF_PesquisaGlobal5::Localizar1Click(QObject*)
{
    B_LocalizaClick(B_Localiza); // several matches end the command here
    DBGrid1->setFocus();
}

void TF_PesquisaGlobal5::B_SairClick(QObject*)
{
    close();
}

void TF_PesquisaGlobal5::B_SairClick2(QObject*)
{
    close();
}

bool TF_PesquisaGlobal5::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != Word_Search)
        return QDialog::eventFilter(watched, event);
    // Accepting ShortcutOverride makes Qt deliver the key as an ordinary KeyPress, which the
    // branch below handles, instead of firing a shortcut.
    if (event->type() == QEvent::ShortcutOverride && isEnter(*static_cast<QKeyEvent*>(event))) {
        // The search box's own menu claims Enter before the window's OK1.
        event->accept();
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (isEnter(*key)) {
            Localizar1->trigger();
            return true;
        }
        int code = key->key();
        // The code goes by reference: a handler that sets it to 0 makes the filter swallow the
        // key, and any other value lets the box have it.
        guarded([&] { Word_SearchKeyDown(Word_Search, code); });
        return code == 0;
    }
    return QDialog::eventFilter(watched, event);
}

TF_PesquisaGlobal5* F_PesquisaGlobal5 = nullptr;

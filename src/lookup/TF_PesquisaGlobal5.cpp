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

const char* const kOperators[] = {"Iniciado", "Finalizado", "Contendo", "=", "<", "<=", ">", ">=", "<>"};

const lookup::MenuEntry kPopupMenu1[] = {
    {"Pesquisar1", "&Localizar", lookup::MenuKey::F3},
    {"OK1", "OK", lookup::MenuKey::Enter},
    {"Cancela1", "Cancela", lookup::MenuKey::Esc},
};

using lookup::guarded;
using lookup::isEnter;
using lookup::WaitCursor;

} // namespace

TF_PesquisaGlobal5::TF_PesquisaGlobal5(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_PesquisaGlobal5"));
    setWindowTitle(QStringLiteral("Pesquisa "));
    resize(540, 438);
    QFont font = this->font();
    font.setPointSize(8);
    setFont(font);

    Query = new TQuery(this);
    Query->setObjectName(QStringLiteral("Query"));
    Query->SetDatabaseName(QString::fromLatin1(kDatabaseAlias));
    DataSource1 = new QueryTableModel(Query, this);
    DataSource1->setObjectName(QStringLiteral("DataSource1"));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    buildToolBar();
    column->addWidget(Panel_ToolBar);
    buildSearchBar();
    column->addWidget(Panel1);
    buildGrid();
    column->addWidget(DBGrid1, 1);
    buildMenus();
}

TF_PesquisaGlobal5::~TF_PesquisaGlobal5() = default;

void TF_PesquisaGlobal5::buildToolBar()
{
    Panel_ToolBar = new ToolBarStrip(this, {.toolBarName = "ToolBar2", .buttonSize = {70, 26}, .leadingSeparator = false});
    Bevel_Panel = Panel_ToolBar->Bevel();
    ToolBar2 = Panel_ToolBar->ToolBar();
    SpeedButton** const targets[] = {&B_OK, &B_Cancela, &B_Localiza, &B_Tabela};
    for (std::size_t i = 0; i < std::size(kButtons); ++i)
        *targets[i] = Panel_ToolBar->addButton(kButtons[i]);
    Panel_ToolBar->retranslate(nullptr);
    B_Localiza->setEnabled(false);

    bindClick(B_OK, this, &TF_PesquisaGlobal5::B_OKClick);
    bindClick(B_Cancela, this, &TF_PesquisaGlobal5::B_CancelaClick);
    bindClick(B_Localiza, this, &TF_PesquisaGlobal5::B_LocalizaClick);
}

void TF_PesquisaGlobal5::buildSearchBar()
{
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(54);
    Panel1->setFrameShape(QFrame::StyledPanel);
    Panel1->setFrameShadow(QFrame::Raised);

    ComboBox1 = new QComboBox(Panel1);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setFixedWidth(145);
    ComboBox2 = new QComboBox(Panel1);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->setFixedWidth(81);
    for (const char* op : kOperators)
        ComboBox2->addItem(QString::fromLatin1(op));
    Word_Search = new QLineEdit(Panel1);
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    Word_Search->setFixedWidth(196);
    Word_Search->setMaxLength(LookupStatement::kMaxSearchLength);
    Word_Search->installEventFilter(this);
    connect(Word_Search, &QLineEdit::textChanged, this, [this] { guarded([this] { Word_SearchChange(Word_Search); }); });

    RadioMaiuscula = new QRadioButton(QStringLiteral("&Maiúsculas"), Panel1);
    RadioMaiuscula->setObjectName(QStringLiteral("RadioMaiuscula"));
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

void TF_PesquisaGlobal5::buildGrid()
{
    DBGrid1 = lookup::createLookupGrid(this, DataSource1);
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { guarded([this, column] { DBGrid1TitleClick(column); }); });
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this,
            [this] { guarded([this] { DBGrid1DblClick(DBGrid1); }); });
}

void TF_PesquisaGlobal5::buildMenus()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Pesquisar1 = lookup::addMenuEntry(PopupMenu1, kPopupMenu1[0]);
    PopupMenu1->addSeparator();
    OK1 = lookup::addMenuEntry(PopupMenu1, kPopupMenu1[1]);
    Cancela1 = lookup::addMenuEntry(PopupMenu1, kPopupMenu1[2]);
    // The menu's keys work anywhere in the window.
    addActions({Pesquisar1, OK1, Cancela1});
    bindTrigger(Pesquisar1, this, &TF_PesquisaGlobal5::Pesquisar1Click);
    bindTrigger(OK1, this, &TF_PesquisaGlobal5::OK1Click);
    bindTrigger(Cancela1, this, &TF_PesquisaGlobal5::Cancela1Click);

    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    // Its Enter is taken by the search box's key filter, ahead of OK1.
    Localizar1 = PopupMenu2->addAction(QStringLiteral("Localizar"));
    Localizar1->setObjectName(QStringLiteral("Localizar1"));
    Localizar1->setShortcut(QKeySequence(Qt::Key_Return));
    Localizar1->setShortcutContext(Qt::WidgetShortcut);
    bindTrigger(Localizar1, this, &TF_PesquisaGlobal5::Localizar1Click);

    lookup::popupOnRightClick(this, PopupMenu1);
    lookup::popupOnRightClick(DBGrid1, PopupMenu1);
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

void TF_PesquisaGlobal5::runStatement(const QStringList& lines)
{
    {
        QueryTableModel::Reset reset(*DataSource1);
        Query->SetSQL(lines);
        Query->Open();
    }
    QueryAfterOpen(Query);
}

void TF_PesquisaGlobal5::closeQuery()
{
    QueryTableModel::Reset reset(*DataSource1);
    Query->Close();
}

void TF_PesquisaGlobal5::selectFirstRow()
{
    lookup::selectFirstRow(*DBGrid1);
}

QVariant TF_PesquisaGlobal5::Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                                  pgStyle Style, const QString& OrderField)
{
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
        ComboBox1->setCurrentIndex(DefaultField - 1);
        if (rowid >= 0) {
            // The chosen column stays chosen; when the choice was the ROWID
            // itself, the column that takes its place is.
            const int chosen = ComboBox1->currentIndex();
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
    if (exec() != QDialog::Accepted)
        return QVariant();
    return Query->Fields(ResultField - 1).Value();
}

QString TF_PesquisaGlobal5::Predicado(const QString& operador, const QString& valor) const
{
    return LookupStatement::Predicado(operador, valor);
}

void TF_PesquisaGlobal5::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        guarded([this] { FormShow(this); });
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

void TF_PesquisaGlobal5::QueryAfterOpen(QObject*)
{
    for (int i = 0; i < Query->FieldCount(); ++i)
        DBGrid1->setColumnHidden(i, Query->Fields(i).FieldName().toUpper() == QLatin1String("ROWID"));
    DBGrid1->resizeColumnsToContents();
}

void TF_PesquisaGlobal5::B_OKClick(QObject*)
{
    done(QDialog::Accepted);
}

void TF_PesquisaGlobal5::B_CancelaClick(QObject*)
{
    done(QDialog::Rejected);
}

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
    QStringList lines = Query->SQL();
    LookupStatement::setOrderBy(lines, Query->Fields(Column).FieldName());
    runStatement(lines);
    selectFirstRow();
}

void TF_PesquisaGlobal5::DBGrid1DblClick(QObject*)
{
    B_OKClick(B_OK);
}

void TF_PesquisaGlobal5::DBGrid3D1DblClick(QObject*)
{
    B_OKClick(B_OK);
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

void TF_PesquisaGlobal5::OK1Click(QObject*)
{
    B_OKClick(B_OK);
}

void TF_PesquisaGlobal5::Cancela1Click(QObject*)
{
    B_CancelaClick(B_Cancela);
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
        guarded([&] { Word_SearchKeyDown(Word_Search, code); });
        return code == 0;
    }
    return QDialog::eventFilter(watched, event);
}

TF_PesquisaGlobal5* F_PesquisaGlobal5 = nullptr;

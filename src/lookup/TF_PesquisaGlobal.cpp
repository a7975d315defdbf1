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

const ToolButtonInfo kSearchButton = {"B_Pesquisa", "&Pesquisar", nullptr, ":/antemortem/glyphs/localiza.png", true};

struct SearchKind {
    const char* name;
    const char* caption;
    const char* hint;
};
const SearchKind kSearchKinds[] = {
    {"RadioButton1", "Conteúdo", "Considera o conteúdo do campo para executar a pesquisa"},
    {"RadioButton2", "Iniciado por", "Considera o início do campo para executar a pesquisa"},
    {"RadioButton3", "Finalizado por", "Considera o final do campo para executar a pesquisa"},
};

const lookup::MenuEntry kPopupMenu1[] = {
    {"Pesquisar1", "&Pesquisar", lookup::MenuKey::F3},
    {"OK1", "OK", lookup::MenuKey::Enter},
    {"Cancela1", "Cancela", lookup::MenuKey::Esc},
};
const lookup::MenuEntry kPopupMenu2 = {"Pesquisar2", "&Localizar", lookup::MenuKey::Enter};

const QString kWordSearchParam = QStringLiteral("WordSearch");

using lookup::guarded;

} // namespace

TF_PesquisaGlobal::TF_PesquisaGlobal(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_PesquisaGlobal"));
    setWindowTitle(QStringLiteral("Pesquisa "));
    resize(426, 336);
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

TF_PesquisaGlobal::~TF_PesquisaGlobal() = default;

void TF_PesquisaGlobal::buildToolBar()
{
    Panel_ToolBar = new ToolBarStrip(this, {.toolBarName = "ToolBar2", .buttonSize = {70, 26}, .leadingSeparator = false});
    Bevel_Panel = Panel_ToolBar->Bevel();
    ToolBar2 = Panel_ToolBar->ToolBar();
    SpeedButton** const targets[] = {&B_OK, &B_Cancela, &B_Tabela};
    for (std::size_t i = 0; i < std::size(kButtons); ++i)
        *targets[i] = Panel_ToolBar->addButton(kButtons[i]);
    Panel_ToolBar->retranslate(nullptr);

    bindClick(B_OK, this, &TF_PesquisaGlobal::B_OKClick);
    bindClick(B_Cancela, this, &TF_PesquisaGlobal::B_CancelaClick);
}

void TF_PesquisaGlobal::buildSearchBar()
{
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(62);
    Panel1->setFrameShape(QFrame::StyledPanel);
    Panel1->setFrameShadow(QFrame::Raised);

    Label1 = new QLabel(QStringLiteral("Modo de Pesquisa:"), Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    QRadioButton** const radios[] = {&RadioButton1, &RadioButton2, &RadioButton3};
    for (std::size_t i = 0; i < std::size(kSearchKinds); ++i) {
        auto* radio = new QRadioButton(QString::fromUtf8(kSearchKinds[i].caption), Panel1);
        radio->setObjectName(QString::fromLatin1(kSearchKinds[i].name));
        radio->setToolTip(QString::fromUtf8(kSearchKinds[i].hint));
        *radios[i] = radio;
    }
    RadioButton1->setChecked(true);

    Word_Search = new QLineEdit(QStringLiteral("%"), Panel1);
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    Word_Search->setFixedWidth(311);
    Word_Search->setMaxLength(LookupStatement::kMaxSearchLength);
    B_Pesquisa = new SpeedButton(QString::fromLatin1(kSearchButton.name), Panel1, {80, 26});
    B_Pesquisa->setText(QString::fromUtf8(kSearchButton.caption));
    B_Pesquisa->setGlyph(QString::fromLatin1(kSearchButton.glyph));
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

void TF_PesquisaGlobal::buildGrid()
{
    DBGrid1 = lookup::createLookupGrid(this, DataSource1);
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { guarded([this, column] { DBGrid1TitleClick(column); }); });
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this,
            [this] { guarded([this] { DBGrid1DblClick(DBGrid1); }); });
}

void TF_PesquisaGlobal::buildMenus()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Pesquisar1 = lookup::addMenuEntry(PopupMenu1, kPopupMenu1[0]);
    PopupMenu1->addSeparator();
    OK1 = lookup::addMenuEntry(PopupMenu1, kPopupMenu1[1]);
    Cancela1 = lookup::addMenuEntry(PopupMenu1, kPopupMenu1[2]);
    // The menu's keys work anywhere in the window.
    addActions({Pesquisar1, OK1, Cancela1});
    bindTrigger(Pesquisar1, this, &TF_PesquisaGlobal::Pesquisar1Click);
    bindTrigger(OK1, this, &TF_PesquisaGlobal::OK1Click);
    bindTrigger(Cancela1, this, &TF_PesquisaGlobal::Cancela1Click);

    // The search bar's menu: its Enter comes before OK1's inside the bar.
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    Pesquisar2 = lookup::addMenuEntry(PopupMenu2, kPopupMenu2);
    Pesquisar2->setShortcutContext(Qt::WidgetShortcut);
    bindTrigger(Pesquisar2, this, &TF_PesquisaGlobal::Pesquisar2Click);
    new lookup::EnterTriggers(Pesquisar2, {RadioButton1, RadioButton2, RadioButton3, Word_Search});

    lookup::popupOnRightClick(this, PopupMenu1);
    lookup::popupOnRightClick(DBGrid1, PopupMenu1);
    lookup::popupOnRightClick(Panel1, PopupMenu2);
}

QVariant TF_PesquisaGlobal::Open()
{
    const auto closeAgain = qScopeGuard([this] {
        opening_ = false;
        closeQuery();
    });
    showFailure_ = nullptr;
    lookup::centreWindow(*this);
    opening_ = true;
    const int outcome = exec();
    if (showFailure_)
        std::rethrow_exception(std::exchange(showFailure_, nullptr));
    if (outcome != QDialog::Accepted)
        return QVariant();

    QVariant result = Query->Fields(ResultField - 1).Value();
    Results.clear();
    for (int i = 0; i < Query->FieldCount(); ++i)
        Results << Query->Fields(i).Value();
    return result;
}

QVariant TF_PesquisaGlobal::GetResults(int index) const
{
    if (index < 1 || index > Results.size())
        throw Exception(QStringLiteral("List index out of bounds (%1).").arg(index - 1));
    return Results[index - 1];
}

void TF_PesquisaGlobal::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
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
        QTimer::singleShot(0, this, [this] { done(QDialog::Rejected); });
    }
}

void TF_PesquisaGlobal::FormShow(QObject*)
{
    Pesquisar1->setEnabled(WordSearch);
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

void TF_PesquisaGlobal::setWordSearchParameter()
{
    const QString value = LookupStatement::trimControl(LookupStatement::upperAscii(Word_Search->text()));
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
        QueryTableModel::Reset reset(*DataSource1);
        Query->Close();
        Query->Open();
    }
    DBGrid1->resizeColumnsToContents();
    lookup::selectFirstRow(*DBGrid1);
}

void TF_PesquisaGlobal::closeQuery()
{
    QueryTableModel::Reset reset(*DataSource1);
    Query->Close();
}

void TF_PesquisaGlobal::B_PesquisaClick(QObject*)
{
    setWordSearchParameter();
    reopenQuery();
}

void TF_PesquisaGlobal::B_OKClick(QObject*)
{
    done(QDialog::Accepted);
}

void TF_PesquisaGlobal::B_CancelaClick(QObject*)
{
    done(QDialog::Rejected);
}

void TF_PesquisaGlobal::DBGrid1DblClick(QObject*)
{
    B_OKClick(B_OK);
}

void TF_PesquisaGlobal::DBGrid3D1DblClick(QObject*)
{
    B_OKClick(B_OK);
}

void TF_PesquisaGlobal::DBGrid1TitleClick(int Column)
{
    OrdenaGrid(DBGrid1, Column);
}

void TF_PesquisaGlobal::Pesquisar1Click(QObject*)
{
    B_PesquisaClick(B_Pesquisa);
}

void TF_PesquisaGlobal::OK1Click(QObject*)
{
    B_OKClick(B_OK);
}

void TF_PesquisaGlobal::Cancela1Click(QObject*)
{
    B_CancelaClick(B_Cancela);
}

void TF_PesquisaGlobal::Pesquisar2Click(QObject*)
{
    B_PesquisaClick(B_Pesquisa);
    DBGrid1->setFocus();
}

TF_PesquisaGlobal* F_PesquisaGlobal = nullptr;

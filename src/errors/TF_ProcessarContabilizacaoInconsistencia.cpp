#include "TF_ProcessarContabilizacaoInconsistencia.h"

#include <QHeaderView>
#include <QPrintDialog>
#include <QPrinter>
#include <QTableView>
#include <QVBoxLayout>

#include "LayoutReader.h"
#include "ModalShow.h"
#include "QueryDataSource.h"
#include "Report.h"

#include "GridFooter.h"
#include "QueryColumnsModel.h"
#include "SecretRedaction.h"
#include "data/CatalogueQuery.h"
#include "data/FormatSettings.h"
#include "data/ModuleQuery.h"
#include "data/ZarizRoutines.h"
#include "datalayer/Exceptions.h"
#include "datalayer/Query.h"
#include "forms/GuardedBinding.h"
#include "platform/Application.h"

static void initErrorLayouts()
{
    Q_INIT_RESOURCE(errors_layouts);
}

namespace {

constexpr QSize kClientSize{885, 560};

const ToolButtonInfo kImprimeButton{
    "B_Imprime", "&Imprime", "Imprimir o relatório", ":/antemortem/glyphs/imprime.png", true,
};

// The printout's labels that take the form's lines.
constexpr const char* kLabelEmpresa = "pplbEmpresa";
constexpr const char* kLabelPeriodo = "pplbPeriodo";

// The layout is read once; every printout gets its own copy.
const reportengine::ReportLayout& layoutRelatorio()
{
    initErrorLayouts();
    static const reportengine::ReportLayout layout = reportengine::loadLayout(
        QString::fromLatin1(TF_ProcessarContabilizacaoInconsistencia::kLayoutRelatorio));
    return layout;
}

const std::vector<GridColumn>& colunas()
{
    static const std::vector<GridColumn> columns{
        {"cxGrid1DBTableView1CODIGO_EMPRESA", "CODIGO_EMPRESA", "Empresa", 76},
        {"cxGrid1DBTableView1DATA", "DATA", "Data", 74},
        {"cxGrid1DBTableView1CHAVE", "CHAVE", "Chave", 69},
        {"cxGrid1DBTableView1ESPECIE", "ESPECIE", "Espécie", 126},
        {"cxGrid1DBTableView1DOCUMENTO", "DOCUMENTO", "Documento", 146},
        {"cxGrid1DBTableView1DESCRICAO", "DESCRICAO", "Descrição", 0},
    };
    return columns;
}

// The footer summary: the row count under the company column.
constexpr const char* kCampoTotal = "CODIGO_EMPRESA";
constexpr const char* kPrefixoTotal = "Total:";

// The grid's look: light blue headers and footer, as the system's other
// grids have.
constexpr const char* kGridStyle =
    "QHeaderView::section { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #F9FBFE, stop:1 #C9D9EF);"
    " border: 0px; border-right: 1px solid #9EB6CE; border-bottom: 1px solid #9EB6CE; padding: 2px; }";

} // namespace

TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(QWidget* parent)
    : TF_Single_Form5(parent)
{
    setObjectName(QStringLiteral("F_ProcessarContabilizacaoInconsistencia"));
    setWindowTitle(QStringLiteral("Inconsistências Contábeis"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    resize(kClientSize);

    ToolButton1 = Panel_ToolBar->addDivider("ToolButton1", 8);
    B_Imprime = Panel_ToolBar->addButton(kImprimeButton);
    Panel_ToolBar->retranslate(nullptr);
    bindClick(B_Imprime, this, &TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick);

    Q_Inconsistencia = new TQuery(this);
    Q_Inconsistencia->setObjectName(QStringLiteral("Q_Inconsistencia"));
    Q_Inconsistencia->SetDatabaseName(QString::fromLatin1(kDatabaseAlias));
    DS_Inconsistencia = new QueryColumnsModel(Q_Inconsistencia, colunas(), this);
    DS_Inconsistencia->setObjectName(QStringLiteral("DS_Inconsistencia"));
    Q_Relatorio = std::make_unique<reportengine::QueryDataSource>(*Q_Inconsistencia);
    buildGrid();

    {
        QueryColumnsModel::Reset reset(*DS_Inconsistencia);
        setCatalogueSql(*Q_Inconsistencia, QStringLiteral("Inconsistencia.Lista"));
        Q_Inconsistencia->Open();
    }

    // As for any creation handler, a failure goes to the application's
    // exception handler, with any password in its text hidden.
    platform::Application& application = platform::Application::instance();
    application.guard([&] {
        try {
            FormCreate(this);
        } catch (const EAbort&) {
            throw;
        } catch (const std::exception& failure) {
            throw Exception(errors::redactSecrets(errors::messageOf(failure)));
        }
    });
}

TF_ProcessarContabilizacaoInconsistencia::~TF_ProcessarContabilizacaoInconsistencia() = default;

void TF_ProcessarContabilizacaoInconsistencia::buildGrid()
{
    auto* column = new QVBoxLayout(ClientArea());
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    cxGrid1 = new QTableView(ClientArea());
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setModel(DS_Inconsistencia);
    cxGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    cxGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    cxGrid1->setWordWrap(false);
    cxGrid1->verticalHeader()->hide();
    cxGrid1->verticalHeader()->setDefaultSectionSize(cxGrid1->fontMetrics().height() + 6);
    cxGrid1->setStyleSheet(QString::fromLatin1(kGridStyle));
    QHeaderView* header = cxGrid1->horizontalHeader();
    header->setHighlightSections(false);
    header->setStretchLastSection(true);
    const auto& columns = DS_Inconsistencia->columns();
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i].width > 0)
            header->resizeSection(static_cast<int>(i), columns[i].width);
    column->addWidget(cxGrid1, 1);

    const FormatSettings& format = moduleFormatSettings();
    cxGrid1Footer = new GridFooter(
        cxGrid1, DS_Inconsistencia->columnOf(kCampoTotal),
        [&format](int rows) { return QString::fromLatin1(kPrefixoTotal) + format.numberLocale.toString(rows); },
        ClientArea());
    column->addWidget(cxGrid1Footer);
}

void TF_ProcessarContabilizacaoInconsistencia::FormCreate(QObject*)
{
    sEmpresaContabil = GetNomeEmpresa(GetEmpresaPadrao().toDouble());
    const QString inicio = GetDataHoraServidor().toShortDate();
    const QString fim = GetDataHoraServidor().toShortDate();
    sPeriodoContabil = inicio + QStringLiteral(" a ") + fim;
}

void TF_ProcessarContabilizacaoInconsistencia::ReabrirInconsistencias()
{
    QueryColumnsModel::Reset reset(*DS_Inconsistencia);
    Q_Inconsistencia->Close();
    Q_Inconsistencia->Open();
}

std::unique_ptr<reportengine::Report> TF_ProcessarContabilizacaoInconsistencia::Relatorio()
{
    reportengine::ReportLayout layout = layoutRelatorio();
    RelatorioBeforePrint(layout);
    return std::make_unique<reportengine::Report>(std::move(layout), *Q_Relatorio);
}

void TF_ProcessarContabilizacaoInconsistencia::RelatorioBeforePrint(reportengine::ReportLayout& layout) const
{
    for (reportengine::LayoutItem& item : layout.pageHeader.items) {
        if (item.name == QLatin1String(kLabelEmpresa))
            item.text = sEmpresaContabil;
        else if (item.name == QLatin1String(kLabelPeriodo))
            item.text = sPeriodoContabil;
    }
}

void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick(QObject*)
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    if (errors::showModal(dialog) != QDialog::Accepted)
        return;
    Relatorio()->print(printer);
}

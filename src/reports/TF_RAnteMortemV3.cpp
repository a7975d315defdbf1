/*
 * Collects the notice's filters, runs its two queries and turns their rows into a merged PDF or an
 * on-screen preview. Both routes start with AbrirConsultas, which opens Q_Relatorio and Q_verso
 * and throws EAbort when the date or the rows are missing, so no page is laid out without them.
 * The PDF route then writes two files, makes the PDF component available, joins the files and
 * opens the result, in that order. The company label follows its field through edEmpresaExit,
 * which also has to be called by hand after the code sets the field.
 */
#include "TF_RAnteMortemV3.h"
#include "ui_TF_RAnteMortemV3.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QScopeGuard>

#include "AnteMortemPdf.h"
#include "AnteMortemReports.h"
#include "QueryDataSource.h"
#include "ScreenDevice.h"
#include "MaskedDateEdit.h"
#include "PageProgressLine.h"
#include "WholeNumberEdit.h"
#include "ZarizPdf.h"
#include "data/ZarizRoutines.h"
#include "datalayer/Exceptions.h"
#include "datalayer/Query.h"
#include "forms/FieldExit.h"
#include "forms/GuardedBinding.h"
#include "lookup/TF_PesquisaGlobal5.h"
#include "platform/MessageBox.h"
#include "reports/query/AnteMortemQuery.h"

// Turns null by itself when the window is destroyed, so test it before use.
QPointer<TF_RAnteMortemV3> F_RAnteMortemV3;

namespace {

constexpr const char* kContext = "TF_RAnteMortemV3";
// Only marked for the translation tools here; retranslateUi looks the text up, so the title can
// follow a change of language.
const char* const kCaption = QT_TRANSLATE_NOOP("TF_RAnteMortemV3", "Relatório Ante Mortem");
const QSize kClientSize{531, 209};

constexpr const char* kDatabaseAlias = "Data_Base";
constexpr const char* kAllCompanies = "< Todas >";
constexpr const char* kNoDate = "Por Favor, informe uma data!";
constexpr const char* kNoData = "Não existem dados a serem exibidos para a data informada.";

// The company lookup: search in the name column with the first comparison.
constexpr int kLookupResultField = 1;
constexpr int kLookupDefaultField = 2;
constexpr int kLookupDefaultOperator = 1;

} // namespace

TF_RAnteMortemV3::TF_RAnteMortemV3(QWidget* parent)
    : TF_Print_Form5(parent), ui_(std::make_unique<Ui::TF_RAnteMortemV3>())
{
    setObjectName(QStringLiteral("F_RAnteMortemV3"));
    setFixedSize(kClientSize);

    ui_->setupUi(ClientArea());
    edEmpresa = ui_->edEmpresa;
    b_empresa = ui_->b_empresa;
    lblEmpresa = ui_->lblEmpresa;
    cxDataAbate = ui_->cxDataAbate;
    cxOrdenacao = ui_->cxOrdenacao;
    cbTempoViagem = ui_->cbTempoViagem;
    lblProgresso = ui_->lblProgresso;
    porNumeroLote_ = ui_->cxOrdenacaoItem0;
    porSequenciaAbate_ = ui_->cxOrdenacaoItem1;
    b_empresa->setIcon(QIcon(QStringLiteral(":/antemortem/glyphs/localiza.png")));

    Q_Relatorio = new TQuery(this);
    Q_Relatorio->setObjectName(QStringLiteral("Q_Relatorio"));
    Q_Relatorio->SetDatabaseName(QString::fromLatin1(kDatabaseAlias));
    Q_verso = new TQuery(this);
    Q_verso->setObjectName(QStringLiteral("Q_verso"));
    Q_verso->SetDatabaseName(QString::fromLatin1(kDatabaseAlias));

    bindClick(b_empresa, this, &TF_RAnteMortemV3::b_empresaClick);
    onExit(edEmpresa, [this] { edEmpresaExit(edEmpresa); });
    edEmpresa->installEventFilter(this);

    // Named with its class because a virtual call made during construction does not reach a
    // derived class. It comes last, as it writes to the widgets created above.
    TF_RAnteMortemV3::retranslateUi();
}

// Defined here and not in the header, where the Ui class is only declared: unique_ptr needs the
// complete type to delete it.
TF_RAnteMortemV3::~TF_RAnteMortemV3() = default;

void TF_RAnteMortemV3::retranslateUi()
{
    TF_Print_Form5::retranslateUi();
    setWindowTitle(QCoreApplication::translate(kContext, kCaption));
    ui_->retranslateUi(ClientArea());
}

QString TF_RAnteMortemV3::companyLookupStatement()
{
    return QStringLiteral("SELECT Codigo_Empresa \"Código\",Razao_Social \"Razão Social\" from Zariz_Fis.Empresa");
}

// Everything except a checked second button counts as 0, so the order by lot number is also the
// fallback.
int TF_RAnteMortemV3::OrdenacaoItemIndex() const
{
    return porSequenciaAbate_->isChecked() ? 1 : 0;
}

// Sees the company field's key presses before the field does. The handler gets a copy of the key
// and sets it to 0 to say it was used: F3 comes back as 0 and stops here, while a digit comes back
// unchanged and goes on to the base and the field.
bool TF_RAnteMortemV3::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edEmpresa && event->type() == QEvent::KeyPress) {
        int key = static_cast<QKeyEvent*>(event)->key();
        platform::Application::instance().guard([&] { edEmpresaKeyDown(edEmpresa, key); });
        if (key == 0)
            return true;
    }
    return TF_Print_Form5::eventFilter(watched, event);
}

void TF_RAnteMortemV3::FormShow(QObject* Sender)
{
    TF_Print_Form5::FormShow(Sender);
    // A default company that does not convert to a number becomes 0, which stands for all
    // companies.
    edEmpresa->SetValue(GetEmpresaPadrao().toDouble());
    cxDataAbate->SetDate(QDate::currentDate());
    // Setting the value in code makes no focus leave the field, so the exit handler is called
    // directly to fill the label.
    edEmpresaExit(edEmpresa);
}

QString TF_RAnteMortemV3::GetDescricaoEmpresa(qint64 Codigo) const
{
    // Code 0, which an empty field also gives, is answered without a database lookup.
    if (Codigo == 0)
        return QString::fromLatin1(kAllCompanies);
    return GetValorCampo(QStringLiteral("Zariz_Fis.Empresa"), QStringLiteral("Razao_Social"),
                         QStringLiteral("Codigo_Empresa"), QString(), edEmpresa->Value())
        .toString();
}

void TF_RAnteMortemV3::edEmpresaExit(QObject*)
{
    lblEmpresa->setText(GetDescricaoEmpresa(edEmpresa->Value()));
}

void TF_RAnteMortemV3::edEmpresaKeyDown(QObject*, int& Key)
{
    if (Key == Qt::Key_F3) {
        Key = 0;
        b_empresa->click();
    }
}

void TF_RAnteMortemV3::b_empresaClick(QObject*)
{
    edEmpresa->setFocus();
    if (!F_PesquisaGlobal5)
        throw Exception(QStringLiteral("The lookup dialog of the module is not available."));
    const QVariant codigo = F_PesquisaGlobal5->Open(companyLookupStatement(), kLookupResultField,
                                                    kLookupDefaultField, kLookupDefaultOperator, pgWordSearch,
                                                    QString());
    // A null result leaves the company and its label as they were.
    if (codigo.isNull())
        return;
    edEmpresa->SetValue(codigo.toDouble());
    edEmpresaExit(edEmpresa);
}

// Qt keeps override cursors on a stack. One level is taken off for the message and put back
// afterwards, so the caller's scope guard still finds the level it has to remove.
void TF_RAnteMortemV3::warn(const QString& text)
{
    // The message box gets the normal cursor, the wait resumes after it.
    const bool waiting = QApplication::overrideCursor() != nullptr;
    if (waiting)
        QApplication::restoreOverrideCursor();
    platform::messageBox(text, QStringLiteral("Aviso"), platform::MessageIcon::Warning,
                         platform::MessageButtons::Ok, this);
    if (waiting)
        QApplication::setOverrideCursor(Qt::WaitCursor);
}

void TF_RAnteMortemV3::B_ImprimeClick(QObject* Sender)
{
    // Both report buttons produce the same PDF.
    B_VisualizaClick(Sender);
}

bool TF_RAnteMortemV3::AbrirConsultas()
{
    // The query runs before the date is checked; a date that is missing,
    // incomplete or impossible goes to it as Null.
    const std::optional<QDate> dataAbate = cxDataAbate->Date();
    // The same query object serves each run, so rows left by an earlier one are closed before the
    // statement and parameters are set again.
    Q_Relatorio->Close();
    AnteMortemQuery::prepare(*Q_Relatorio);
    AnteMortemQuery::bind(*Q_Relatorio, {static_cast<double>(edEmpresa->Value()), dataAbate.value_or(QDate()),
                                         OrdenacaoItemIndex()});
    // bind has just assigned an invalid QDate in this case; clearing the parameter before Open is
    // what makes it Null.
    if (!dataAbate)
        Q_Relatorio->ParamByName(QStringLiteral("DATA_ABATE")).Clear();
    Q_Relatorio->Open();
    Q_verso->Close();
    AnteMortemQuery::openVerso(*Q_verso);
    // Ticking the box leaves the travel time out, so its state is inverted: ticked gives false,
    // and the front report hides the item.
    const bool mostraTempoViagem = !cbTempoViagem->isChecked();

    // Checked ahead of the rows, so that a missing date gets its own message even when the query
    // also returned nothing.
    if (!dataAbate) {
        warn(QString::fromUtf8(kNoDate));
        throw EAbort();
    }
    if (Q_Relatorio->IsEmpty()) {
        warn(QString::fromUtf8(kNoData));
        throw EAbort();
    }
    return mostraTempoViagem;
}

void TF_RAnteMortemV3::closeEvent(QCloseEvent* event)
{
    // The progress callback processes events, so a close request can arrive while B_VisualizaClick
    // is still working with this window's label and queries.
    if (ReportRunning()) {
        event->ignore();
        return;
    }
    TF_Print_Form5::closeEvent(event);
}

void TF_RAnteMortemV3::B_VisualizaClick(QObject* Sender)
{
    TF_Print_Form5::B_VisualizaClick(Sender);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Runs on exceptions too, EAbort included, so neither the progress text nor the wait cursor
    // stays behind after a stopped report.
    const auto idle = qScopeGuard([this] {
        lblProgresso->clear();
        QApplication::restoreOverrideCursor();
    });
    const bool mostraTempoViagem = AbrirConsultas();

    const QDir pastaTemporaria(GetPastaTemporaria());
    const QStringList arquivos{pastaTemporaria.filePath(QString::fromLatin1(antemortem::kFrontFileName)),
                               pastaTemporaria.filePath(QString::fromLatin1(antemortem::kBackFileName))};
    // The page being written, with the window repainted and its events
    // handled meanwhile; the click guard keeps a second report out.
    antemortem::PageProgressLine progress([this](int page) {
        lblProgresso->setText(antemortem::pageProgressText(page));
        QCoreApplication::processEvents();
    });
    antemortem::writeLayoutPdfs(*Q_Relatorio, *Q_verso, mostraTempoViagem, arquivos[0], arquivos[1], progress);
    antemortem::ensurePdfComponent();
    const QString antemortemPdf = MergePDF(arquivos, QString::fromLatin1(antemortem::kMergedFileName));
    AbrirArquivo(antemortemPdf);
}

void TF_RAnteMortemV3::VisualizarNaTela()
{
    // The wait cursor while the rows are read; the preview shows it again,
    // with the page being laid out, until its first page is shown.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto idle = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    const bool mostraTempoViagem = AbrirConsultas();
    // The order of these declarations matters: locals are destroyed in reverse, so the screen
    // device goes before the reports it points to, and the reports before the rows they read.
    const reportengine::QueryDataSource frente(*Q_Relatorio);
    const reportengine::QueryDataSource verso(*Q_verso);
    const std::unique_ptr<reportengine::Report> relatorio = antemortem::frontReport(frente, mostraTempoViagem);
    const std::unique_ptr<reportengine::Report> relatorioVerso = antemortem::backReport(verso);
    reportengine::ScreenDevice paginas({relatorio.get(), relatorioVerso.get()});
    // Without this the guard would take a second cursor off the stack when the function ends.
    idle.dismiss();
    QApplication::restoreOverrideCursor(); // now, not when the preview has closed
    Preview(this, paginas);
}

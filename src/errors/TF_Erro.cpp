#include "TF_Erro.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <exception>

#include "ModalShow.h"
#include "SecretRedaction.h"
#include "TF_ProcessarContabilizacaoInconsistencia.h"
#include "data/ModuleQuery.h"
#include "data/StatementCatalogue.h"
#include "datalayer/Database.h"
#include "datalayer/Exceptions.h"
#include "forms/GuardedBinding.h"
#include "forms/SpeedButton.h"
#include "platform/Application.h"
#include "platform/WindowPlacement.h"

TF_Erro* F_Erro = nullptr;

static void initErrorResources()
{
    Q_INIT_RESOURCE(errors);
}

namespace {

constexpr QSize kClientSize{479, 208};
constexpr QRect kImage1{0, 0, 479, 209};
constexpr QRect kImage2{8, 10, 53, 57};
constexpr QRect kMemo1{87, 40, 305, 90};
constexpr QRect kSpeedButton1{189, 163, 100, 25};
const QColor kNavy(0, 0, 128);

const char* const kCabecalhoExibida = "****** Mensagem Exibida ******";
const char* const kCabecalhoTecnica = "****** Mensagem Técnica ******";

// Every line break (CR LF, CR, LF, or a text control's own separators) as LF.
QString withLineFeeds(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return text;
}

// Runs a catalogue entry for its effect, followed by the entries that
// continue it in the dialect of the module's database ("Name.2", ...).
void executarBloco(const QString& name)
{
    ModuleQuery q;
    q.setStatement(name);
    q->ExecSQL();
    TDatabase* database = DbEngine::instance().findDatabase(QString::fromLatin1(kDatabaseAlias));
    if (!database)
        return;
    for (int part = 2;; ++part) {
        const QString next = name + QLatin1Char('.') + QString::number(part);
        if (!StatementCatalogue::contains(next, database->dialect()))
            break;
        q.setStatement(next);
        q->ExecSQL();
    }
}

} // namespace

TF_Erro::TF_Erro(QWidget* parent) : QDialog(parent)
{
    initErrorResources();
    setObjectName(QStringLiteral("F_Erro"));
    setWindowTitle(QStringLiteral("Mensagem"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(kClientSize);
    QFont font = this->font();
    font.setPointSize(8);
    setFont(font);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(kImage1);
    Image1->setPixmap(QPixmap(QStringLiteral(":/antemortem/errors/fundo.png")));
    Image1->setAttribute(Qt::WA_TransparentForMouseEvents);

    Image2 = new QLabel(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setGeometry(kImage2);
    Image2->setAlignment(Qt::AlignCenter);
    Image2->setPixmap(QPixmap(QStringLiteral(":/antemortem/errors/icone.png")));
    Image2->setAttribute(Qt::WA_TranslucentBackground);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(kMemo1);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setReadOnly(true);
    Memo1->setFocusPolicy(Qt::StrongFocus);
    QPalette navyText = Memo1->palette();
    navyText.setColor(QPalette::Text, kNavy);
    Memo1->setPalette(navyText);

    SpeedButton1 = new SpeedButton(QStringLiteral("SpeedButton1"), this, kSpeedButton1.size());
    SpeedButton1->move(kSpeedButton1.topLeft());
    SpeedButton1->setText(QStringLiteral("&OK"));
    SpeedButton1->setCursor(Qt::PointingHandCursor);
    bindClick(SpeedButton1, this, &TF_Erro::SpeedButton1Click);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Copiarinformaestcnicas1 = PopupMenu1->addAction(QStringLiteral("Copiar informações técnicas"));
    Copiarinformaestcnicas1->setObjectName(QStringLiteral("Copiarinformaestcnicas1"));
    Fechar1 = PopupMenu1->addAction(QStringLiteral("Fechar"));
    Fechar1->setObjectName(QStringLiteral("Fechar1"));
    Fechar1->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    Fechar1->setShortcutContext(Qt::WidgetShortcut);
    // The memo's menu: its shortcut works while the memo has the focus.
    Memo1->addAction(Copiarinformaestcnicas1);
    Memo1->addAction(Fechar1);
    Memo1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Memo1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(Memo1->mapToGlobal(at)); });
    bindTrigger(Copiarinformaestcnicas1, this, &TF_Erro::Copiarinformaestcnicas1Click);
    bindTrigger(Fechar1, this, &TF_Erro::SpeedButton1Click);

    Memo1->setFocus();
}

TF_Erro::~TF_Erro() = default;

void TF_Erro::setVisible(bool visible)
{
    if (visible)
        platform::centreOverOwner(*this);
    QDialog::setVisible(visible);
    if (visible)
        Memo1->setFocus();
}

void TF_Erro::Translate(QObject*, const Exception& E)
{
    // A failure leaves the handler as a new exception, with any password in
    // its text hidden as well.
    try {
        if (E.message().contains(QString::fromLatin1(kMarcaContabilizacao), Qt::CaseSensitive))
            processarInconsistencias();
        else
            mostrarMensagem(errors::redactSecrets(E.message()));
    } catch (const EAbort&) {
        throw;
    } catch (const EDatabaseError& failure) {
        throw EDatabaseError(errors::redactSecrets(failure.message()));
    } catch (const std::exception& failure) {
        throw Exception(errors::redactSecrets(errors::messageOf(failure)));
    }
}

void TF_Erro::mostrarMensagem(const QString& mensagemTecnica)
{
    sMensagemTecnica = mensagemTecnica;
    // A connection the server dropped has nobody left to translate the
    // message: the user reads it as it is, as for a message the database
    // does not know, instead of the translation's own failure.
    const TDatabase* database = DbEngine::instance().findDatabase(QString::fromLatin1(kDatabaseAlias));
    if (database && database->Connected() && !database->connection().isOpen()) {
        Memo1->setPlainText(withLineFeeds(errors::redactSecrets(mensagemTecnica)));
        errors::showModal(*this);
        return;
    }
    {
        ModuleQuery traducao;
        traducao.setStatement(QStringLiteral("Erro.MensagemErro"));
        traducao->ParamByName(QStringLiteral("1")).SetAsString(mensagemTecnica);
        traducao->Open();
        const QString mensagem = traducao->FieldByName(QStringLiteral("mensagem")).AsString();
        Memo1->setPlainText(withLineFeeds(errors::redactSecrets(mensagem)));
    }
    errors::showModal(*this);
}

void TF_Erro::processarInconsistencias()
{
    executarBloco(QStringLiteral("Erro.GravaInconsistencia"));

    QPointer<TF_ProcessarContabilizacaoInconsistencia> lista;
    std::exception_ptr falha;
    try {
        {
            // A failure of the list's own look-ups while it is made is shown
            // by this handler, as any window's creation failure is.
            platform::Application::NestedHandling creation;
            lista = new TF_ProcessarContabilizacaoInconsistencia(platform::Application::instance().ownerWidget());
        }
        lista->ReabrirInconsistencias();
        if (!lista->Q_Inconsistencia->IsEmpty())
            errors::showModal(*lista);
    } catch (...) {
        falha = std::current_exception();
    }
    // Released: destroyed once the pending events have been handled.
    if (lista)
        lista->deleteLater();
    executarBloco(QStringLiteral("Erro.LimpaInconsistencia"));
    if (falha)
        std::rethrow_exception(falha);
}

void TF_Erro::SpeedButton1Click(QObject*)
{
    done(QDialog::Accepted);
}

QString TF_Erro::InformacoesTecnicas() const
{
    const QStringList linhas{QString::fromUtf8(kCabecalhoExibida), Memo1->toPlainText(), QString(),
                             QString::fromUtf8(kCabecalhoTecnica), sMensagemTecnica};
    QString texto = withLineFeeds(linhas.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    texto.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return texto;
}

void TF_Erro::Copiarinformaestcnicas1Click(QObject*)
{
    QGuiApplication::clipboard()->setText(InformacoesTecnicas());
}

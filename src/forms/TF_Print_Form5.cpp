/*
 * Builds the frame that report filter windows share and lets one report run at a time. A click on
 * B_Visualiza or B_Imprime reaches runGuarded through ExecutaVisualiza or ExecutaImprime; it takes
 * the focus off the edited field, sets BotaoClicado and calls the virtual handler, which is empty
 * here and filled by a descendant. The descendant can pass its report on to Preview, which shows
 * it in a temporary window. On showing, setVisible places the window and showEvent then runs
 * FormShow.
 */
#include "TF_Print_Form5.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPrintDialog>
#include <QPrinter>
#include <QScopeGuard>
#include <QShowEvent>
#include <QVBoxLayout>

#include "EnterKeyRule.h"
#include "FormWindow.h"
#include "GuardedBinding.h"
#include "TF_Preview.h"
#include "datalayer/Exceptions.h"
#include "i18n/LanguageLink.h"
#include "platform/Application.h"
#include "platform/WindowPlacement.h"
#include "workbook/Workbook.h"

namespace {

const FormWindowSettings kWindow{
    QT_TRANSLATE_NOOP("TF_Print_Form5", "Relatorio"),
    {481, 199},
    false,
    false,
    Qt::black,
};

const ToolButtonInfo kButtons[] = {
    {"B_Visualiza", QT_TRANSLATE_NOOP("TF_Print_Form5", "&Visualiza"),
     QT_TRANSLATE_NOOP("TF_Print_Form5", "Exibir o relatório em vídeo"), ":/antemortem/glyphs/visualiza.png", true},
    {"B_Imprime", QT_TRANSLATE_NOOP("TF_Print_Form5", "&Imprime"),
     QT_TRANSLATE_NOOP("TF_Print_Form5", "Imprimir o relatório"), ":/antemortem/glyphs/imprime.png", true},
    {"B_Exportar", QT_TRANSLATE_NOOP("TF_Print_Form5", "E&xportar"),
     QT_TRANSLATE_NOOP("TF_Print_Form5", "Exportar"), ":/antemortem/glyphs/exportar.png", false},
    {"B_Envia", QT_TRANSLATE_NOOP("TF_Print_Form5", "&Envia"),
     QT_TRANSLATE_NOOP("TF_Print_Form5", "Enviar E-mail"), ":/antemortem/glyphs/envia.png", false},
    {"B_Sair", QT_TRANSLATE_NOOP("TF_Print_Form5", "&Sair"),
     QT_TRANSLATE_NOOP("TF_Print_Form5", "Fechar a janela"), ":/antemortem/glyphs/sair.png", true},
};

// Must equal the context written in the QT_TRANSLATE_NOOP marks above. Those only mark the texts
// for extraction; the lookup happens later with this name, and a different one would find no
// translation.
constexpr const char* kContext = "TF_Print_Form5";

} // namespace

TF_Print_Form5::TF_Print_Form5(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_Print_Form5"));
    applyWindowSettings(*this, kWindow);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    Panel_ToolBar = new ToolBarStrip(this, {.leadingSeparator = false});
    Bevel_Panel = Panel_ToolBar->Bevel();
    Panel_TopToolBar = Panel_ToolBar->TopMargin();
    ToolBar1 = Panel_ToolBar->ToolBar();
    SpeedButton** const targets[] = {&B_Visualiza, &B_Imprime, &B_Exportar, &B_Envia, &B_Sair};
    // Buttons and pointers are paired by index, so both arrays must keep the same order and
    // length: i = 3 stores the "B_Envia" button in B_Envia.
    for (std::size_t i = 0; i < std::size(kButtons); ++i)
        *targets[i] = Panel_ToolBar->addButton(kButtons[i]);
    ToolButton1 = Panel_ToolBar->addDivider("ToolButton1", 8);
    column->addWidget(Panel_ToolBar);

    clientArea_ = new QWidget(this);
    clientArea_->setObjectName(QStringLiteral("ClientArea"));
    column->addWidget(clientArea_, 1);

    // The report buttons are bound to the Executa methods and not to the virtual handlers, so a
    // descendant's override still runs inside the guard. B_Exportar and B_Envia get no click
    // handler here.
    bindClick(B_Visualiza, this, &TF_Print_Form5::ExecutaVisualiza);
    bindClick(B_Imprime, this, &TF_Print_Form5::ExecutaImprime);
    bindClick(B_Sair, this, &TF_Print_Form5::B_SairClick);

    siLang_F_Print_Form5 = new LanguageLink(this);
    siLang_F_Print_Form5->setObjectName(QStringLiteral("siLang_F_Print_Form5"));

    new KeyPreview(this, [this](QObject* sender, QChar& key) { FormKeyPress(sender, key); });

    // During this constructor a virtual call would not reach a descendant's override anyway, so a
    // descendant has to set its own texts from its own constructor.
    TF_Print_Form5::retranslateUi();
    FormCreate(this);
}

TF_Print_Form5::~TF_Print_Form5() = default;

void TF_Print_Form5::FormCreate(QObject*)
{
    // Pending events are handled while the object is still under construction: the body of a
    // descendant's constructor has not started yet.
    platform::Application::instance().processMessages();
    BotaoClicado = false;
}

void TF_Print_Form5::retranslateUi()
{
    setWindowTitle(QCoreApplication::translate(kContext, kWindow.caption));
    Panel_ToolBar->retranslate(kContext);
}

void TF_Print_Form5::changeEvent(QEvent* event)
{
    // Unlike the call in the constructor, this one is virtual, so the descendant's texts change
    // language too.
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QDialog::changeEvent(event);
}

void TF_Print_Form5::setVisible(bool visible)
{
    // Centring happens before the first showing, so the window appears in its place. Later
    // showings skip it and keep the position the user moved the window to.
    if (visible && !placed_) {
        placed_ = true;
        platform::centreOverOwner(*this);
    }
    QDialog::setVisible(visible);
}

void TF_Print_Form5::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A spontaneous show event comes from the window system, for example on restoring a minimised
    // window. FormShow runs just for showings the program asks for, and again after each hide and
    // show.
    if (!event->spontaneous())
        platform::Application::instance().guard([this] { FormShow(this); });
}

void TF_Print_Form5::keyPressEvent(QKeyEvent* event)
{
    // No closing shortcut: Escape leaves a report filter window open.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Passing the key on would let QDialog call reject() and close the window.
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TF_Print_Form5::FormShow(QObject*) {}

void TF_Print_Form5::B_VisualizaClick(QObject*) {}

void TF_Print_Form5::B_ImprimeClick(QObject*) {}

void TF_Print_Form5::FormKeyPress(QObject*, QChar& Key)
{
    if (EnterKeyRule::apply(focusWidget(), Key) == EnterKeyRule::Outcome::MoveToNextControl)
        focusNextChild();
}

void TF_Print_Form5::B_SairClick(QObject*)
{
    close();
}

void TF_Print_Form5::ToolButton6Click(QObject*)
{
    close();
}

QPrintDialog* TF_Print_Form5::PrintDialog1()
{
    // The printer has to exist first, because the dialog keeps a pointer to it. Both stay until
    // the form is destroyed, so a later call edits the same printer.
    if (!printDialog_) {
        printer_ = std::make_unique<QPrinter>();
        printDialog_ = std::make_unique<QPrintDialog>(printer_.get(), this);
        printDialog_->setObjectName(QStringLiteral("PrintDialog1"));
        printDialog_->setOption(QAbstractPrintDialog::PrintPageRange, true);
    }
    return printDialog_.get();
}

void TF_Print_Form5::B_ConfiguraClick(QObject*)
{
    PrintDialog1()->exec();
}

void TF_Print_Form5::Preview(QObject*, reportengine::ScreenDevice& Report)
{
    // The unique_ptr deletes the window at the end of the call although it has a Qt parent;
    // deleting a child removes it from its parent, which then does not delete it again.
    const std::unique_ptr<TF_Preview> window =
        std::make_unique<TF_Preview>(platform::Application::instance().ownerWidget());
    F_Preview = window.get();
    ExecutePreview(*window, Report);
}

void TF_Print_Form5::ExecutePreview(TF_Preview& window, reportengine::ScreenDevice& Report)
{
    window.Execute(Report);
}

void TF_Print_Form5::ExecutaVisualiza(QObject* Sender)
{
    runGuarded(&TF_Print_Form5::B_VisualizaClick, Sender);
}

void TF_Print_Form5::ExecutaImprime(QObject* Sender)
{
    runGuarded(&TF_Print_Form5::B_ImprimeClick, Sender);
}

// A call through a pointer to a virtual member still dispatches virtually:
// &TF_Print_Form5::B_ImprimeClick runs the descendant's override.
void TF_Print_Form5::runGuarded(void (TF_Print_Form5::*handler)(QObject*), QObject* Sender)
{
    // The field being edited loses the focus now, so its exit handler has
    // run before the report reads the filters.
    if (QWidget* active = focusWidget())
        active->clearFocus();
    // Thrown before clearBusy exists, so a refused click cannot reset the flag that belongs to the
    // handler still running.
    if (BotaoClicado)
        throw EAbort(); // a click that arrived while a report runs
    BotaoClicado = true;
    // The handler may run an event loop in which the form is deleted. The QPointer is null then,
    // and the scope guard leaves the freed member alone.
    QPointer<TF_Print_Form5> self(this);
    const auto clearBusy = qScopeGuard([self] {
        if (self)
            self->BotaoClicado = false;
    });
    (this->*handler)(Sender);
}

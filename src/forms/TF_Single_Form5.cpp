/*
 * Adds closing, a pop-up menu and the Enter rule to the window that TF_Global_Form5 provides. The
 * button, the menu entry and Escape share one path: Sair1Click clicks B_Sair, whose handler
 * B_SairClick is virtual and closes the window, so one override covers all three. The constructor
 * uses Panel_ToolBar, which the base must have created by then.
 */
#include "TF_Single_Form5.h"

#include <QShowEvent>

#include "EnterKeyRule.h"
#include "FormWindow.h"
#include "GuardedBinding.h"
#include "platform/Application.h"

namespace {

const FormWindowSettings kWindow{
    "<Inserir um Título>",
    {398, 210},
    true,
    true,
    Qt::black,
};

const ToolButtonInfo kSairButton{
    "B_Sair", "&Sair", "Fechar a tela", ":/antemortem/glyphs/sair.png", true,
};

} // namespace

TF_Single_Form5::TF_Single_Form5(QWidget* parent) : TF_Global_Form5(parent)
{
    setObjectName(QStringLiteral("F_Single_Form5"));
    applyWindowSettings(*this, kWindow);

    B_Sair = Panel_ToolBar->addButton(kSairButton);
    Panel_ToolBar->retranslate(nullptr);
    bindClick(B_Sair, this, &TF_Single_Form5::B_SairClick);

    PopupMenu3 = new QMenu(this);
    PopupMenu3->setObjectName(QStringLiteral("PopupMenu3"));
    Sair1 = PopupMenu3->addAction(QStringLiteral("&Sair"));
    Sair1->setObjectName(QStringLiteral("Sair1"));
    Sair1->setShortcut(QKeySequence(Qt::Key_Escape));
    Sair1->setShortcutContext(Qt::WindowShortcut);
    addAction(Sair1); // a shortcut works only on a widget of the window
    bindTrigger(Sair1, this, &TF_Single_Form5::Sair1Click);
    setContextMenuPolicy(Qt::CustomContextMenu);
    // The requested point is relative to the form, while popup expects screen coordinates.
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu3->popup(mapToGlobal(at)); });

    new KeyPreview(this, [this](QObject* sender, QChar& key) { FormKeyPress(sender, key); });

    FormCreate(this);
}

TF_Single_Form5::~TF_Single_Form5()
{
    FormDestroy(this);
}

void TF_Single_Form5::FormCreate(QObject*)
{
    // Events handled here find the object still under construction, before a descendant's
    // constructor body has run.
    platform::Application::instance().processMessages();
}

void TF_Single_Form5::FormDestroy(QObject*) {}

void TF_Single_Form5::FormShow(QObject*) {}

void TF_Single_Form5::showEvent(QShowEvent* event)
{
    TF_Global_Form5::showEvent(event);
    // Restoring a minimised window sends a spontaneous event, which must not count as a new
    // showing.
    if (!event->spontaneous())
        platform::Application::instance().guard([this] { FormShow(this); });
}

void TF_Single_Form5::B_SairClick(QObject*)
{
    close();
}

void TF_Single_Form5::Sair1Click(QObject*)
{
    B_Sair->click();
}

void TF_Single_Form5::FormKeyPress(QObject*, QChar& Key)
{
    if (EnterKeyRule::apply(focusWidget(), Key) == EnterKeyRule::Outcome::MoveToNextControl)
        focusNextChild();
}

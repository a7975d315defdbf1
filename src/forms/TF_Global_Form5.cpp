/*
 * Lays out a frameless-margin dialog body: a tool bar strip on top and a client area that takes
 * the remaining height, with the strip's parts published through the form's own pointers. Showing
 * and key handling are overridden to place the window and to keep Escape from ending it.
 */
#include "TF_Global_Form5.h"

#include <QKeyEvent>
#include <QVBoxLayout>

#include "FormWindow.h"
#include "platform/WindowPlacement.h"

namespace {

const FormWindowSettings kWindow{
    "<Inserir um Título>", // every descendant replaces it
    {398, 210},
    false,
    false,
    Qt::white,
};

} // namespace

TF_Global_Form5::TF_Global_Form5(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_Global_Form5"));
    applyWindowSettings(*this, kWindow);
    setWindowTitle(QString::fromUtf8(kWindow.caption));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    Panel_ToolBar = new ToolBarStrip(this, {});
    Bevel_Panel = Panel_ToolBar->Bevel();
    Panel_TopToolBar = Panel_ToolBar->TopMargin();
    ToolBar1 = Panel_ToolBar->ToolBar();
    Panel_Separator_1 = Panel_ToolBar->Separator();
    column->addWidget(Panel_ToolBar);

    clientArea_ = new QWidget(this);
    clientArea_->setObjectName(QStringLiteral("ClientArea"));
    column->addWidget(clientArea_, 1);
}

TF_Global_Form5::~TF_Global_Form5() = default;

void TF_Global_Form5::setVisible(bool visible)
{
    // Centring belongs to the first show only; a later hide and show does not centre the window
    // again.
    if (visible && !placed_) {
        placed_ = true;
        platform::centreOverOwner(*this);
    }
    QDialog::setVisible(visible);
}

void TF_Global_Form5::keyPressEvent(QKeyEvent* event)
{
    // QDialog would reject() on this key.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

/*
 * Builds a fixed-height strip of three stacked parts (top margin, button row, bottom line) and
 * fills the row from left to right. The constructor ends the row's layout with a stretch, and
 * addButton and addDivider insert in front of it, so the order of calls is the order on screen.
 * addButton also records each button with its description; retranslate walks those records to set
 * captions and hints, so it has to run after the buttons are added.
 */
#include "ToolBarStrip.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

void paintWhite(QWidget* w)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, Qt::white);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

// The cast is unchecked. It holds because the constructor gives toolBar_ a QHBoxLayout; another
// layout type there would break both insert methods.
QHBoxLayout* rowOf(QWidget* toolBar)
{
    return static_cast<QHBoxLayout*>(toolBar->layout());
}

} // namespace

ToolBarStrip::ToolBarStrip(QWidget* form, Options options) : QFrame(form), buttonSize_(options.buttonSize)
{
    setObjectName(QStringLiteral("Panel_ToolBar"));
    setFrameShape(QFrame::NoFrame);
    setFixedHeight(kHeight);
    paintWhite(this);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    topMargin_ = new QFrame(this);
    topMargin_->setObjectName(QStringLiteral("Panel_TopToolBar"));
    topMargin_->setFixedHeight(5);
    paintWhite(topMargin_);
    column->addWidget(topMargin_);

    toolBar_ = new QWidget(this);
    toolBar_->setObjectName(QString::fromLatin1(options.toolBarName));
    // The height left by the margin and the bevel: 37 - 5 - 3 = 29 pixels.
    toolBar_->setFixedHeight(kHeight - 5 - 3);
    paintWhite(toolBar_);
    auto* row = new QHBoxLayout(toolBar_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addStretch(1);
    column->addWidget(toolBar_);

    bevel_ = new QFrame(this);
    bevel_->setObjectName(QStringLiteral("Bevel_Panel"));
    bevel_->setFrameShape(QFrame::HLine);
    bevel_->setFrameShadow(QFrame::Sunken);
    bevel_->setFixedHeight(3);
    column->addWidget(bevel_);

    // Done last because addDivider needs toolBar_ and its row with the stretch.
    if (options.leadingSeparator) {
        separator_ = addDivider("Panel_Separator_1", 1);
        separator_->setFixedHeight(buttonSize_.height());
    }
}

SpeedButton* ToolBarStrip::addButton(const ToolButtonInfo& info)
{
    auto* button = new SpeedButton(QString::fromLatin1(info.name), toolBar_, buttonSize_);
    if (info.glyph)
        button->setGlyph(QString::fromLatin1(info.glyph));
    button->setVisible(info.visible);
    QHBoxLayout* row = rowOf(toolBar_);
    // The stretch holds the last index. With it alone count() is 1, so the first widget goes to
    // index 0 and the next to 1.
    row->insertWidget(row->count() - 1, button, 0, Qt::AlignVCenter);
    buttons_.push_back({button, &info});
    return button;
}

QWidget* ToolBarStrip::addDivider(const char* name, int width)
{
    auto* divider = new QWidget(toolBar_);
    divider->setObjectName(QString::fromLatin1(name));
    divider->setFixedWidth(width);
    QHBoxLayout* row = rowOf(toolBar_);
    row->insertWidget(row->count() - 1, divider);
    return divider;
}

void ToolBarStrip::retranslate(const char* context)
{
    for (const Entry& e : buttons_) {
        if (context) {
            // Without a translation in the context, translate() returns the source text.
            e.button->setText(QCoreApplication::translate(context, e.info->caption));
            e.button->setToolTip(e.info->hint ? QCoreApplication::translate(context, e.info->hint) : QString());
        } else {
            e.button->setText(QString::fromUtf8(e.info->caption));
            e.button->setToolTip(e.info->hint ? QString::fromUtf8(e.info->hint) : QString());
        }
    }
}

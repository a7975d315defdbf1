/*
 * Sets up a flat button that takes no focus and paints it by hand: the style supplies the state
 * and the frame, while glyph and caption are placed here as one centred block.
 */
#include "SpeedButton.h"

#include <QStyleOptionToolButton>
#include <QStylePainter>

SpeedButton::SpeedButton(const QString& name, QWidget* parent, QSize size) : QToolButton(parent)
{
    setObjectName(name);
    setFixedSize(size);
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setIconSize(kGlyphSize);
    // Only the bold weight and the caption colour are the button's own; the
    // face and size follow the form's font.
    QFont bold;
    bold.setBold(true);
    setFont(bold);
    QPalette navy;
    // Active and inactive are both set so that the caption stays navy when the window loses
    // activation; the disabled group is left alone.
    navy.setColor(QPalette::Active, QPalette::ButtonText, QColor(0, 0, 128));
    navy.setColor(QPalette::Inactive, QPalette::ButtonText, QColor(0, 0, 128));
    setPalette(navy);
}

void SpeedButton::setGlyph(const QString& resourcePath)
{
    setIcon(QIcon(resourcePath));
}

void SpeedButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);

    // Pressed and checked count alike, for the frame and for the offset.
    const bool down = option.state & (QStyle::State_Sunken | QStyle::State_On);
    if (isEnabled() && (down || (option.state & QStyle::State_MouseOver)))
        painter.drawPrimitive(QStyle::PE_PanelButtonTool, option);

    // Glyph and caption are stacked tightly and centred as one block: the
    // button is too low for the style's own text-under-icon spacing.
    const QFontMetrics metrics(font());
    const int textHeight = metrics.height();
    const bool hasGlyph = !icon().isNull();
    const int glyphHeight = hasGlyph ? iconSize().height() : 0;
    const int block = glyphHeight + textHeight;
    const int shift = down ? 1 : 0;
    // In a button 26 pixels high, a 13-pixel glyph and 11-pixel text make a block of 24, so it
    // starts at 1, or at 2 while pressed. Without a glyph the caption alone is centred.
    int top = (height() - block) / 2 + shift;

    if (hasGlyph) {
        const QIcon::Mode mode = isEnabled() ? QIcon::Normal : QIcon::Disabled;
        // Asking with the screen's ratio yields a sharp glyph on dense screens, still drawn at the
        // logical icon size.
        const QPixmap glyph = icon().pixmap(iconSize(), devicePixelRatio(), mode);
        const int left = (width() - iconSize().width()) / 2 + shift;
        painter.drawPixmap(QRect(QPoint(left, top), iconSize()), glyph);
        top += glyphHeight;
    }
    const QRect textRect(shift, top, width(), textHeight);
    const QPalette::ColorGroup group = isEnabled() ? QPalette::Active : QPalette::Disabled;
    painter.setPen(palette().color(group, isEnabled() ? QPalette::ButtonText : QPalette::WindowText));
    // The mnemonic flag turns the ampersand in the caption into an underlined letter.
    painter.drawText(textRect, Qt::AlignHCenter | Qt::AlignTop | Qt::TextShowMnemonic, text());
}

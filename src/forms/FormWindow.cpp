/*
 * Applies one settings record to a dialog: frame, size, font and colours, in that order.
 */
#include "FormWindow.h"

#include <QDialog>

void applyWindowSettings(QDialog& form, const FormWindowSettings& settings)
{
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                            | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (settings.minimiseButton)
        flags |= Qt::WindowMinimizeButtonHint;
    // Qt hides a visible widget when its flags change, so this belongs before the dialog is shown.
    form.setWindowFlags(flags);
    if (settings.sizeable) {
        // Lifts the limits an earlier fixed size would have left, which would otherwise clamp the
        // resize.
        form.setMinimumSize(0, 0);
        form.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        form.resize(settings.clientSize);
    } else {
        form.setFixedSize(settings.clientSize);
    }

    QFont font = form.font();
    font.setPointSize(8);
    form.setFont(font);

    QPalette palette = form.palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::Button));
    palette.setColor(QPalette::WindowText, settings.fontColour);
    form.setPalette(palette);
}

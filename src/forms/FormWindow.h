#pragma once
// Window settings shared by the framework's forms, kept as data.
#include <QColor>
#include <QSize>

class QDialog;
class QWidget;

struct FormWindowSettings {
    const char* caption;     // source text
    QSize clientSize;
    bool sizeable;           // false: fixed single border
    bool minimiseButton;     // border icons besides the system menu
    QColor fontColour;
};

// Border, border icons, client size, the 8-point form font, the button-face
// window colour and the font colour.
void applyWindowSettings(QDialog& form, const FormWindowSettings& settings);

#pragma once
// A window with a numeric edit and a second field to move the focus to, in
// the module's Brazilian number format.
#include <QLineEdit>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QWidget>
#include <memory>

#include "FormsTestSupport.h"
#include "data/FormatSettings.h"
#include "forms/TNumEdit.h"

// The module's number format for the life of a test.
class BrazilianNumbers {
public:
    BrazilianNumbers() : saved_(moduleFormatSettings().numberLocale)
    {
        moduleFormatSettings().numberLocale = QLocale(QLocale::Portuguese, QLocale::Brazil);
    }
    ~BrazilianNumbers() { moduleFormatSettings().numberLocale = saved_; }

private:
    QLocale saved_;
};

struct NumEditWindow {
    BrazilianNumbers numbers;
    QWidget window;
    TNumEdit* box = new TNumEdit(&window);
    QLineEdit* other = new QLineEdit(&window);
    QSignalSpy beeps{box, &TNumEdit::Beeped};

    NumEditWindow()
    {
        auto* column = new QVBoxLayout(&window);
        column->addWidget(box);
        column->addWidget(other);
        window.resize(240, 90);
    }

    bool show()
    {
        if (!showActive(window))
            return false;
        other->setFocus();
        return waitUntil([this] { return other->hasFocus(); });
    }

    // Gives the box the focus (entering it), then sets its text and places
    // caret and selection.
    void focusBox(const QString& text, int caret, int selectionStart = -1, int selectionLength = 0)
    {
        box->setFocus(Qt::TabFocusReason);
        box->setText(text);
        if (selectionStart >= 0)
            box->setSelection(selectionStart, selectionLength);
        else
            box->setCursorPosition(caret);
    }
};

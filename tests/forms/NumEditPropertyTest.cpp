// Random key sequences into the numeric edit: whatever is typed, the box
// never crashes and its text always reads back as a number with at most
// Decimals decimals, one decimal separator at most.
#include <QClipboard>
#include <QGuiApplication>
#include <cmath>
#include <gtest/gtest.h>
#include <random>

#include "NumEditTestSupport.h"

namespace {

struct RandomKey {
    int key;
    Qt::KeyboardModifiers modifiers;
    const char* text;
};

// Ctrl+C and Ctrl+X overwrite the clipboard text a sequence started with, so a later Ctrl+V may
// paste part of the box's own text back into it.
const RandomKey kKeys[] = {
    {Qt::Key_0, {}, "0"}, {Qt::Key_1, {}, "1"}, {Qt::Key_5, {}, "5"}, {Qt::Key_9, {}, "9"},
    {Qt::Key_Comma, {}, ","}, {Qt::Key_Period, {}, "."}, {Qt::Key_Minus, {}, "-"},
    {Qt::Key_Backspace, {}, ""}, {Qt::Key_Delete, {}, ""}, {Qt::Key_Left, {}, ""}, {Qt::Key_Right, {}, ""},
    {Qt::Key_Home, {}, ""}, {Qt::Key_End, {}, ""}, {Qt::Key_Left, Qt::ShiftModifier, ""},
    {Qt::Key_Right, Qt::ShiftModifier, ""}, {Qt::Key_Home, Qt::ShiftModifier, ""},
    {Qt::Key_A, {}, "a"}, {Qt::Key_Space, {}, " "}, {Qt::Key_Return, {}, ""}, {Qt::Key_Escape, {}, ""},
    {Qt::Key_A, Qt::ControlModifier, ""}, {Qt::Key_C, Qt::ControlModifier, ""},
    {Qt::Key_X, Qt::ControlModifier, ""}, {Qt::Key_V, Qt::ControlModifier, ""},
    {Qt::Key_Z, Qt::ControlModifier, ""},
};

// Digits after the first decimal separator; -1 when there are two of them.
int decimalsIn(const QString& text, QChar separator)
{
    // "12,34" gives 2, "12" and "12," give 0, and "1,2,3" gives -1. Characters other than digits
    // behind the separator are not counted.
    const qsizetype at = text.indexOf(separator);
    if (at < 0)
        return 0;
    if (text.indexOf(separator, at + 1) >= 0)
        return -1;
    int count = 0;
    for (qsizetype i = at + 1; i < text.size(); ++i)
        count += text[i].isDigit() ? 1 : 0;
    return count;
}

TEST(NumEditProperty, RandomKeySequencesLeaveANumberWithItsDecimals)
{
    NumEditWindow w;
    ASSERT_TRUE(w.show());
    // The fixed seed repeats the same draws on each run with the same standard library, so a
    // failing sequence can be reproduced.
    std::mt19937 random(20261215);
    // Both bounds are inclusive, hence the -1: the highest draw must still be a valid index into
    // kKeys.
    std::uniform_int_distribution<int> keyIndex(0, static_cast<int>(std::size(kKeys)) - 1);
    std::uniform_int_distribution<int> decimals(0, 4);
    std::uniform_int_distribution<int> start(-99999, 99999);
    std::uniform_int_distribution<int> length(1, 40);
    const QStringList clipboards{QStringLiteral("12"), QStringLiteral("3,4"), QStringLiteral("-"),
                                 QStringLiteral("x9"), QString()};
    const QChar separator = QLatin1Char(',');

    constexpr int kSequences = 2500;
    for (int sequence = 0; sequence < kSequences; ++sequence) {
        w.box->SetDecimals(decimals(random));
        // Start values run from -999.99 to 999.99, so a draw of 0 or 1 decimals can make the box
        // round its text.
        w.box->SetValue(start(random) / 100.0);
        w.box->setFocus(Qt::TabFocusReason);
        QGuiApplication::clipboard()->setText(clipboards[sequence % clipboards.size()]);
        QString typed;
        const int keys = length(random);
        for (int k = 0; k < keys; ++k) {
            const RandomKey& key = kKeys[keyIndex(random)];
            QTest::keyClick(w.box, static_cast<Qt::Key>(key.key), key.modifiers);
            // Logs each key in hex, with '^' for a modifier: 5 becomes "35 " and Ctrl+A becomes
            // "41^". Shift and Ctrl look alike here.
            typed += QString::number(key.key, 16) + QLatin1Char(key.modifiers ? '^' : ' ');
            const QString text = w.box->text();
            const int found = decimalsIn(text, separator);
            // Checked after every key, so a failure stops at the first key that breaks the rule.
            // Two separators yield -1 and fail the lower bound.
            ASSERT_TRUE(found >= 0 && found <= w.box->Decimals())
                << "sequence " << sequence << " keys " << typed.toStdString() << " text " << text.toStdString()
                << " decimals " << w.box->Decimals();
            ASSERT_TRUE(std::isfinite(w.box->Value())) << text.toStdString();
        }
        // Leaving and re-entering writes the value back as fixed text.
        w.other->setFocus(Qt::TabFocusReason);
        // Read while the other field has the focus, so the text compared below is what entering
        // makes of this value. The focus then stays in the box for the next sequence.
        const double value = w.box->Value();
        w.box->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(w.box->text(), TNumEdit::FixedText(value, w.box->Decimals(), w.box->NumberLocale()));
    }
}

} // namespace

/*
 * Drives a numeric edit in a shown window and checks its text, caret, value, beeps, painting and
 * focus. Two tests call the static conversions directly; the others build a NumEditWindow, show it
 * and act on its box by calls or by key, mouse, clipboard, drag and input-method events. Two
 * tables, one of single keys and one of ways to enter text, feed parameterised tests, so a new
 * case of either kind needs only a row. Showing the window leaves the focus on the second field,
 * which matters because entering the box rewrites and selects its text, while leaving it runs the
 * range check and the exit event.
 */
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMimeData>
#include <cmath>
#include <gtest/gtest.h>

#include "NumEditTestSupport.h"

namespace {

// Comma is the decimal separator and dot groups thousands, the same format NumEditWindow sets for
// the module.
const QLocale kBrazil(QLocale::Portuguese, QLocale::Brazil);

// ---- reading and formatting ---------------------------------------------

TEST(NumEditText, ReadsTheDigitsAndTheFirstDecimalSeparator)
{
    // Reading skips what it cannot use instead of failing. In "1,2,3" the second comma is dropped
    // but its digit still counts, giving 1.23. A minus is a sign only in front: "12-3" reads as
    // 123, and "R$ -3" as 3 because other characters come before it.
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"-1.234,50", -1234.5}, {"", 0.0},   {"-", 0.0},      {"12-3", 123.0}, {"1,2,3", 1.23},
        {"abc", 0.0},           {"007", 7.0}, {",5", 0.5},    {"12,", 12.0},   {"-,5", -0.5},
        {" 1 2 ", 12.0},        {"R$ -3", 3.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_DOUBLE_EQ(TNumEdit::TextToValue(QString::fromUtf8(c.text), kBrazil), c.value);
    }
    // A negative zero would show as "-0,00".
    EXPECT_FALSE(std::signbit(TNumEdit::TextToValue(QStringLiteral("-0,00"), kBrazil)));
    // In the C locale the separators swap roles: the comma groups and the dot starts the decimals.
    EXPECT_DOUBLE_EQ(TNumEdit::TextToValue(QStringLiteral("-1,234.5"), QLocale::c()), -1234.5);
}

TEST(NumEditText, FixedAndNumberTexts)
{
    // FixedText leaves out the grouping dots that NumberText adds. Both round to the given
    // decimals, so -1234567.891 with none ends in 568, and -0.001 with two becomes zero and loses
    // its minus.
    EXPECT_EQ(TNumEdit::FixedText(1234.5, 2, kBrazil), QStringLiteral("1234,50"));
    EXPECT_EQ(TNumEdit::NumberText(1234.5, 2, kBrazil), QStringLiteral("1.234,50"));
    EXPECT_EQ(TNumEdit::NumberText(-1234567.891, 0, kBrazil), QStringLiteral("-1.234.568"));
    EXPECT_EQ(TNumEdit::FixedText(-0.001, 2, kBrazil), QStringLiteral("0,00"));
    EXPECT_EQ(TNumEdit::FixedText(12, 0, kBrazil), QStringLiteral("12"));
}

TEST(NumEditText, TheBoxShowsFixedTextWhileFocusedAndNumberTextOtherwise)
{
    NumEditWindow w;
    ASSERT_TRUE(w.show());
    w.box->SetValue(1234.5);
    // The focus is on the other field here, yet text() is already the fixed text; only
    // DisplayText() carries the grouping, and only while the separator is switched on.
    EXPECT_EQ(w.box->text(), QStringLiteral("1234,50"));
    EXPECT_EQ(w.box->DisplayText(), QStringLiteral("1.234,50"));
    w.box->SetShowSeparator(false);
    EXPECT_EQ(w.box->DisplayText(), QStringLiteral("1234,50"));
    w.box->SetShowSeparator(true);

    // Entering rewrites whatever the text was as fixed text, all selected.
    w.box->setText(QStringLiteral("1.234,5"));
    w.box->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(w.box->text(), QStringLiteral("1234,50"));
    EXPECT_EQ(w.box->selectedText(), QStringLiteral("1234,50"));

    // Changing the decimals of a focused box rewrites its text from 1234.5, rounding the half up
    // to 1235, and selects it all again.
    w.box->SetDecimals(0);
    EXPECT_EQ(w.box->text(), QStringLiteral("1235"));
    EXPECT_EQ(w.box->selectedText(), QStringLiteral("1235"));
}

// The darkest pixel inside the box's text area.
int darkestGray(TNumEdit& box)
{
    // The four pixels left out on each side keep the frame from being taken for text. The search
    // starts at white, so any darker pixel lowers the result.
    const QImage image = box.grab().toImage();
    int darkest = 255;
    for (int y = 4; y < image.height() - 4; ++y)
        for (int x = 4; x < image.width() - 4; ++x)
            darkest = std::min(darkest, qGray(image.pixel(x, y)));
    return darkest;
}

TEST(NumEditText, ADisabledBoxPaintsItsValueInTheGrayTextColour)
{
    NumEditWindow w;
    ASSERT_TRUE(w.show());
    // A row of eights puts plenty of ink in the box. The focus is on the other field, so neither
    // caret nor selection colours the measurement.
    w.box->SetValue(888888);
    const int enabled = darkestGray(*w.box);
    w.box->setEnabled(false);
    const int disabled = darkestGray(*w.box);
    // The expected gray comes from the box's own palette, so the test follows the platform's
    // style. The tolerance of 24 leaves room for antialiased glyph edges.
    const int gray = qGray(w.box->palette().color(QPalette::Disabled, QPalette::Text).rgb());
    EXPECT_LT(enabled, 80);
    EXPECT_NEAR(disabled, gray, 24);
    EXPECT_GT(disabled, enabled + 40);
}

TEST(NumEditText, TheThreeAlignmentsPlaceTheNumber)
{
    NumEditWindow w;
    ASSERT_TRUE(w.show());
    w.box->SetValue(7);
    // Columns holding ink, left and right, for each alignment.
    auto inkSpan = [&] {
        const QImage image = w.box->grab().toImage();
        int left = image.width(), right = -1;
        for (int y = 4; y < image.height() - 4; ++y)
            for (int x = 4; x < image.width() - 4; ++x)
                if (qGray(image.pixel(x, y)) < 128) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        return std::pair{left, right};
    };
    // Measured before any alignment is set, so this also pins right alignment as the default.
    const auto right = inkSpan();
    w.box->SetAlignment(TNumEdit::TAlignment::taLeftJustify);
    const auto left = inkSpan();
    w.box->SetAlignment(TNumEdit::TAlignment::taCenter);
    const auto centre = inkSpan();
    const int width = w.box->width();
    EXPECT_GT(right.first, width / 2);
    EXPECT_LT(left.second, width / 2);
    // The middle of the ink is compared with the middle of the box; 6 pixels allow for margins and
    // the shape of the 7.
    EXPECT_NEAR((centre.first + centre.second) / 2, width / 2, 6);
}

// ---- typing -------------------------------------------------------------

struct KeyCase {
    const char* name;
    int decimals;
    const char* before;
    // Ignored when selectionStart is 0 or more, because focusBox then sets the selection instead
    // of the caret.
    int caret;
    int selectionStart; // -1: none
    int selectionLength;
    int key;            // a Qt key, or the character typed
    const char* after;
    int caretAfter;     // -1: not checked
    bool beep;
};

// Decimals beyond the limit are cut from the end after an insertion: a comma at 1 in "12345" makes
// "1,2345", which becomes "1,23", and a 5 at 3 in "12,34" makes "12,534", which becomes "12,53".
// With the caret behind the last full decimal the digit itself would be cut, so it is refused with
// a beep. Toggling the minus moves the caret by one with its digit, but not below 0, and on zero
// it does nothing, silently.
const KeyCase kKeyCases[] = {
    {"digit added", 2, "12,3", 4, -1, 0, '4', "12,34", 5, false},
    {"letter refused", 2, "12,34", 2, -1, 0, 'a', "12,34", 2, true},
    {"Enter refused", 2, "12,34", 2, -1, 0, Qt::Key_Return, "12,34", 2, true},
    {"Escape refused", 2, "12,34", 2, -1, 0, Qt::Key_Escape, "12,34", 2, true},
    {"separator with 0 decimals", 0, "12", 2, -1, 0, ',', "12", 2, true},
    {"point with 0 decimals", 0, "12", 2, -1, 0, '.', "12", 2, true},
    {"minus on positive", 2, "12,50", 2, -1, 0, '-', "-12,50", 3, false},
    {"minus on negative", 2, "-12,50", 3, -1, 0, '-', "12,50", 2, false},
    {"minus on negative at 0", 2, "-12,50", 0, -1, 0, '-', "12,50", 0, false},
    {"minus on zero", 2, "0,00", 1, -1, 0, '-', "0,00", 1, false},
    {"minus over whole text", 2, "12,50", 0, 0, 5, '-', "-", 1, false},
    {"digit before the minus", 2, "-12,50", 0, -1, 0, '5', "-12,50", 0, true},
    {"digit over selected minus", 2, "-12,50", 0, 0, 1, '5', "512,50", 1, false},
    {"separator jumps behind one", 2, "12,50", 1, -1, 0, ',', "12,50", 3, false},
    {"point is the separator", 2, "12", 2, -1, 0, '.', "12,", 3, false},
    {"separator keeps 2 decimals", 2, "12345", 1, -1, 0, ',', "1,23", 2, false},
    {"separator over whole text", 2, "12,50", 0, 0, 5, ',', ",", 1, false},
    {"digit replaces last decimal", 2, "12,34", 3, -1, 0, '5', "12,53", 4, false},
    {"digit after full decimals", 2, "12,34", 5, -1, 0, '5', "12,34", 5, true},
    {"digit over a selected decimal", 2, "12,34", 0, 3, 1, '9', "12,94", 4, false},
    {"digit in the whole part", 2, "12,34", 1, -1, 0, '7', "172,34", 2, false},
    {"backspace at the end", 2, "12,34", 5, -1, 0, Qt::Key_Backspace, "12,3", 4, false},
    {"backspace inside full decimals", 2, "12,34", 4, -1, 0, Qt::Key_Backspace, "12,4", 3, false},
    {"backspace before the minus", 2, "-12", 0, -1, 0, Qt::Key_Backspace, "-12", 0, true},
};

// GoogleTest finds this overload through the argument's namespace and prints the case name instead
// of the raw bytes of the struct.
void PrintTo(const KeyCase& c, std::ostream* out)
{
    *out << c.name;
}

class NumEditKeys : public ::testing::TestWithParam<KeyCase> {};

void typeKey(QWidget* box, int key)
{
    // Printable ASCII is sent as a character so that the event carries its text. Qt's codes for
    // keys such as Return and Backspace lie far above 0x80 and go as key codes.
    if (key < 0x80 && QChar(key).isPrint())
        QTest::keyClick(box, static_cast<char>(key));
    else
        QTest::keyClick(box, static_cast<Qt::Key>(key));
}

TEST_P(NumEditKeys, TextCaretAndBeep)
{
    const KeyCase& c = GetParam();
    NumEditWindow w;
    ASSERT_TRUE(w.show());
    // Set before the text, because changing the decimals of a focused box rewrites its text and
    // would undo the prepared caret and selection.
    w.box->SetDecimals(c.decimals);
    w.focusBox(QString::fromUtf8(c.before), c.caret, c.selectionStart, c.selectionLength);
    typeKey(w.box, c.key);
    EXPECT_EQ(w.box->text(), QString::fromUtf8(c.after));
    if (c.caretAfter >= 0) {
        EXPECT_EQ(w.box->cursorPosition(), c.caretAfter);
    }
    // Counts from the window's creation, so preparing the box in focusBox must not beep either.
    EXPECT_EQ(w.beeps.count(), c.beep ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Table, NumEditKeys, ::testing::ValuesIn(kKeyCases), [](const auto& info) {
    // GoogleTest wants names of letters, digits and underscores, so "minus on zero" becomes
    // "minus_on_zero". Names must also stay unique after this replacement. The cast matters
    // because std::isalnum is undefined for negative char values.
    std::string name = info.param.name;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return name;
});

TEST(NumEditTyping, ACharacterThatDoesNotFitIsRefused)
{
    NumEditWindow w;
    // Fixed before showing, so the layout cannot widen the box and it fills up well before 30
    // digits.
    w.box->setFixedWidth(40);
    ASSERT_TRUE(w.show());
    w.box->SetDecimals(0);
    w.focusBox(QString(), 0);
    for (int i = 0; i < 30; ++i)
        QTest::keyClick(w.box, '8');
    EXPECT_GT(w.box->text().size(), 1);
    EXPECT_LT(w.box->text().size(), 30);
    // Each key either adds one digit or beeps once. The two bounds above make sure that both
    // happened.
    EXPECT_EQ(w.beeps.count(), 30 - w.box->text().size());
}

TEST(NumEditTyping, PasteTakesOnlyANumberWithItsDecimals)
{
    NumEditWindow w;
    ASSERT_TRUE(w.show());
    const struct {
        const char* clipboard;
        const char* after;
    } cases[] = {{"77", "1277,5"}, {"7,777", "12,5"}, {"abc", "12,5"}, {"-7", "12,5"}};
    // A paste is taken whole or not at all: "7,777" would add a second separator and "-7" a minus
    // inside the number, so neither leaves a part behind. The window is shared by all four rows,
    // so the beep count after the loop is the sum of the three refusals.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clipboard);
        QGuiApplication::clipboard()->setText(QString::fromUtf8(c.clipboard));
        w.focusBox(QStringLiteral("12,5"), 2);
        QTest::keyClick(w.box, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(w.box->text(), QString::fromUtf8(c.after));
    }
    EXPECT_EQ(w.beeps.count(), 3);
}

// Every way text enters the box, each putting `text` in at the caret (the
// end of "12,5"), as a user would.
enum class EntryPath { Keys, CtrlV, ShiftInsert, ContextMenuPaste, MiddleClick, Drop, InputMethod };

const char* entryPathName(EntryPath path)
{
    switch (path) {
    case EntryPath::Keys: return "keys";
    case EntryPath::CtrlV: return "Ctrl+V";
    case EntryPath::ShiftInsert: return "Shift+Insert";
    case EntryPath::ContextMenuPaste: return "context menu Paste";
    case EntryPath::MiddleClick: return "middle-click";
    case EntryPath::Drop: return "drop";
    case EntryPath::InputMethod: return "input method";
    }
    return "";
}

// The context menu's Paste, whatever the language: the item with the paste
// shortcut.
QAction* pasteAction(QMenu& menu)
{
    // The label is expected to end in a tab and the shortcut's native text, which does not depend
    // on the translated word in front of it. Without such an item the result is null.
    const QString shortcut = QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
    for (QAction* action : menu.actions())
        if (action->text().endsWith(QLatin1Char('\t') + shortcut))
            return action;
    return nullptr;
}

// False when the platform has no such path (no selection clipboard).
bool enterText(TNumEdit& box, EntryPath path, const QString& text)
{
    QClipboard& clipboard = *QGuiApplication::clipboard();
    switch (path) {
    case EntryPath::Keys:
        // Sends one key event per character, so each is accepted or refused by itself, unlike a
        // paste.
        QTest::keyClicks(&box, text);
        return true;
    case EntryPath::CtrlV:
        clipboard.setText(text);
        QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
        return true;
    case EntryPath::ShiftInsert:
        clipboard.setText(text);
        QTest::keyClick(&box, Qt::Key_Insert, Qt::ShiftModifier);
        return true;
    case EntryPath::ContextMenuPaste: {
        // The clipboard is filled before the menu is built, since Qt enables Paste according to
        // its content at that moment and triggering a disabled action does nothing. The caller
        // owns the menu, hence the unique_ptr.
        clipboard.setText(text);
        const std::unique_ptr<QMenu> menu(box.createStandardContextMenu());
        QAction* paste = pasteAction(*menu);
        if (!paste)
            return false;
        paste->trigger();
        return true;
    }
    case EntryPath::MiddleClick: {
        if (!clipboard.supportsSelection())
            return false;
        clipboard.setText(text, QClipboard::Selection);
        // Near the right edge, behind the last character of the right-aligned number, so the click
        // places the caret at the end. The drop below aims at the same point.
        const QPoint end(box.width() - 4, box.height() / 2);
        QTest::mouseClick(&box, Qt::MiddleButton, {}, end);
        return true;
    }
    case EntryPath::Drop: {
        // The drag events only point to this object. It can live on the stack because sendEvent
        // delivers each event before it returns.
        QMimeData data;
        data.setText(text);
        const QPointF end(box.width() - 4, box.height() / 2);
        QDragEnterEvent enter(end.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(&box, &enter);
        QDragMoveEvent move(end.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(&box, &move);
        QDropEvent drop(end, Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(&box, &drop);
        return true;
    }
    case EntryPath::InputMethod: {
        // Commits finished text as an input method does, without any key event, so a filter on
        // keys alone would miss it.
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QCoreApplication::sendEvent(&box, &commit);
        return true;
    }
    }
    return false;
}

struct EntryCase {
    EntryPath path;
    const char* text;
    const char* after;
    // Exact number of beeps expected, one per refused character or per refused insertion.
    int beeps;
};

// "79" shows the difference between the paths: typed, the 7 fits and only the 9 is refused,
// leaving "12,57"; pasted, it is one insertion with a decimal too many, so "12,5" stays. Both beep
// once.
const EntryCase kEntryCases[] = {
    {EntryPath::Keys, "7", "12,57", 0},
    {EntryPath::Keys, "x", "12,5", 1},
    {EntryPath::Keys, "79", "12,57", 1}, // the third decimal
    {EntryPath::CtrlV, "7", "12,57", 0},
    {EntryPath::CtrlV, "5xyz1", "12,5", 1},
    {EntryPath::CtrlV, "79", "12,5", 1},
    {EntryPath::ShiftInsert, "7", "12,57", 0},
    {EntryPath::ShiftInsert, "5xyz1", "12,5", 1},
    {EntryPath::ContextMenuPaste, "7", "12,57", 0},
    {EntryPath::ContextMenuPaste, "5xyz1", "12,5", 1},
    {EntryPath::ContextMenuPaste, "-3", "12,5", 1},
    {EntryPath::MiddleClick, "7", "12,57", 0},
    {EntryPath::MiddleClick, "5xyz1", "12,5", 1},
    {EntryPath::Drop, "7", "12,57", 0},
    {EntryPath::Drop, "5xyz1", "12,5", 1},
    {EntryPath::Drop, "1,1", "12,5", 1},
    {EntryPath::InputMethod, "7", "12,57", 0},
    {EntryPath::InputMethod, "5xyz1", "12,5", 1},
    {EntryPath::InputMethod, "١", "12,5", 1}, // an Arabic-Indic digit
};

class NumEditEntry : public ::testing::TestWithParam<EntryCase> {};

TEST_P(NumEditEntry, EveryWayInPassesTheSameFilter)
{
    const EntryCase& c = GetParam();
    NumEditWindow w;
    ASSERT_TRUE(w.show());
    w.focusBox(QStringLiteral("12,5"), 4);
    // Runs the insertion and, where the platform lacks the path, skips the row instead of failing
    // it.
    if (!enterText(*w.box, c.path, QString::fromUtf8(c.text)))
        GTEST_SKIP() << entryPathName(c.path) << " is not offered by this platform";
    EXPECT_EQ(w.box->text(), QString::fromUtf8(c.after));
    EXPECT_EQ(w.beeps.count(), c.beeps);
    // What went in can be left: the box keeps no refused text behind.
    EXPECT_DOUBLE_EQ(w.box->Value(), TNumEdit::TextToValue(QString::fromUtf8(c.after), kBrazil));
}

INSTANTIATE_TEST_SUITE_P(Table, NumEditEntry, ::testing::ValuesIn(kEntryCases), [](const auto& info) {
    // Several rows share a path, so the row index keeps the names unique: the fourth row becomes
    // "Ctrl_V_3".
    std::string name = std::string(entryPathName(info.param.path)) + "_" + std::to_string(info.index);
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return name;
});

TEST(NumEditTyping, TextSetByTheProgramIsNoInputAndDoesNotBeep)
{
    NumEditWindow w;
    ASSERT_TRUE(w.show());
    w.focusBox(QStringLiteral("12,5"), 4);
    // Differs from typing, where a dot is turned into the decimal separator: the program may set
    // grouped text.
    w.box->setText(QStringLiteral("1.234,5"));
    w.box->SetValue(3);
    EXPECT_EQ(w.box->text(), QStringLiteral("3,00"));
    EXPECT_EQ(w.beeps.count(), 0);
}

TEST(NumEditTyping, KeyEventsSeeTheKeysFirst)
{
    NumEditWindow w;
    ASSERT_TRUE(w.show());
    QList<int> downs;
    // The key is passed by reference, and setting it to 0 keeps it from the box. Home is recorded
    // before that, so it still appears in the list, while the caret stays at 2 instead of moving
    // to 0.
    w.box->OnKeyDown = [&](QObject* sender, int& key, Qt::KeyboardModifiers) {
        EXPECT_EQ(sender, w.box);
        downs << key;
        if (key == Qt::Key_Home)
            key = 0; // kept from the box
    };
    // Runs before the filter judges the character, so the replaced x arrives as a valid 5 and
    // nothing beeps.
    w.box->OnKeyPress = [](QObject*, QChar& key) {
        if (key == QLatin1Char('x'))
            key = QLatin1Char('5'); // a handler may change the character
    };
    w.focusBox(QStringLiteral("12"), 2);
    QTest::keyClick(w.box, Qt::Key_Home);
    EXPECT_EQ(w.box->cursorPosition(), 2);
    QTest::keyClick(w.box, 'x');
    EXPECT_EQ(w.box->text(), QStringLiteral("125"));
    EXPECT_EQ(downs, (QList<int>{Qt::Key_Home, Qt::Key_X}));
    EXPECT_EQ(w.beeps.count(), 0);
}

// ---- focus --------------------------------------------------------------

TEST(NumEditFocus, ValueOutOfRangeKeepsTheFocusAndSkipsTheExitEvent)
{
    NumEditWindow w;
    ASSERT_TRUE(w.show());
    int exits = 0, outOfRange = 0;
    w.box->OnExit = [&](QObject*) { ++exits; };
    w.box->SetMinValue(1);
    w.box->SetMaxValue(10);

    // The program may set a value outside the limits; the range is checked only when the focus
    // leaves.
    w.box->SetValue(20);
    w.box->setFocus(Qt::TabFocusReason);
    w.other->setFocus(Qt::TabFocusReason);
    // No events are processed between the focus change and this check, so the box must have taken
    // the focus back by the time setFocus returns.
    EXPECT_TRUE(w.box->hasFocus());
    EXPECT_EQ(w.box->selectedText(), w.box->text());
    EXPECT_EQ(exits, 0);
    EXPECT_EQ(w.beeps.count(), 1);

    w.box->OnOutOfRange = [&](QObject* sender) {
        EXPECT_EQ(sender, w.box);
        ++outOfRange;
    };
    QTest::keyClick(&w.window, Qt::Key_Tab);
    EXPECT_TRUE(w.box->hasFocus());
    EXPECT_EQ(outOfRange, 1);
    // Still the one beep from before: with an OnOutOfRange handler set, the handler is called in
    // place of the beep.
    EXPECT_EQ(w.beeps.count(), 1);

    // Equal to the maximum, so the limits themselves are allowed. Only this successful exit fires
    // OnExit.
    w.box->SetValue(10);
    w.other->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(w.other->hasFocus());
    EXPECT_EQ(exits, 1);
}

TEST(NumEditFocus, RangeBounds)
{
    // Limits of 0 and 0 mean no check. If either is not 0 both apply, so 1 and 0 let nothing
    // through: 0 is below the minimum, and 1 and 0.5 are above the maximum.
    const struct {
        double min, max, value;
        bool passes;
    } cases[] = {
        {0, 0, -1e9, true}, {0, 0, 1e9, true},  {1, 0, 0, false}, {1, 0, 1, false},
        {1, 0, 0.5, false}, {-5, 5, -5, true},  {-5, 5, 5.01, false}, {0, 5, -0.01, false},
    };
    NumEditWindow w;
    ASSERT_TRUE(w.show());
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.min << ".." << c.max << " " << c.value);
        w.box->SetMinValue(c.min);
        w.box->SetMaxValue(c.max);
        w.box->SetValue(c.value);
        w.box->setFocus(Qt::TabFocusReason);
        w.other->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(w.other->hasFocus(), c.passes);
        // Lifts the limits so that a box which kept the focus can be left. Otherwise the next row
        // would start inside the box and the focus change would not be a fresh entry.
        w.box->SetMinValue(0);
        w.box->SetMaxValue(0);
        w.other->setFocus(Qt::TabFocusReason);
    }
}

TEST(NumEditFocus, AClickIntoAnUnfocusedBoxSelectsAllAndEntersOnce)
{
    NumEditWindow w;
    ASSERT_TRUE(w.show());
    int enters = 0;
    w.box->OnEnter = [&](QObject*) { ++enters; };
    w.box->SetValue(1234.5);
    // Without the select-all on entry, this click near the left edge would just place the caret.
    // The selection must also survive the mouse release.
    QTest::mouseClick(w.box, Qt::LeftButton, {}, QPoint(5, w.box->height() / 2));
    EXPECT_TRUE(w.box->hasFocus());
    EXPECT_EQ(w.box->selectedText(), QStringLiteral("1234,50"));
    // A click into the focused box only places the caret.
    QTest::mouseClick(w.box, Qt::LeftButton, {}, QPoint(5, w.box->height() / 2));
    EXPECT_FALSE(w.box->hasSelectedText());
    EXPECT_EQ(enters, 1);
}

TEST(NumEditFocus, AnExceptionInAnEventReachesTheApplicationsHandler)
{
    // Declared before the window, so it is destroyed after it and the handler stays installed
    // while the window is torn down.
    ExceptionRecorder errors;
    NumEditWindow w;
    ASSERT_TRUE(w.show());
    // Qt does not support exceptions passing through its event delivery, so the box has to catch
    // this one and hand it on. The list comparison also requires that it is reported exactly once.
    w.box->OnExit = [](QObject*) { throw Exception(QStringLiteral("page not found")); };
    w.box->setFocus(Qt::TabFocusReason);
    w.other->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(errors.messages, QStringList{QStringLiteral("page not found")});
}

} // namespace

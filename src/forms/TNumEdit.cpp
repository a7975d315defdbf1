/*
 * A line edit for one number, with a fixed count of decimals and a formatted display while it has
 * no focus. The text is the sole store of the number: Value parses it at each call and SetValue
 * rewrites it. A typed character passes from KeyPress through FilterKey, ToggleSign, GoToDecimals
 * and LimitDecimals to TypeCharacter, and a stage consumes it by making it null. TextFilter then
 * checks the resulting text, which also covers paste and drop. Entering the box normalises the
 * text; leaving it runs CheckRange, which can take the focus back.
 */
#include "TNumEdit.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionFrame>
#include <QValidator>
#include <cmath>
#include <limits>

#include "data/FormatSettings.h"
#include "platform/Application.h"

namespace {

// The control characters the box accepts.
constexpr char16_t kCtrlC = 3;
constexpr char16_t kBackspace = 8;
constexpr char16_t kCtrlV = 22;
constexpr char16_t kCtrlX = 24;

// The edit's own space between its frame and its text (QLineEdit's).
constexpr int kTextMargin = 2;

bool isControlKey(QChar key)
{
    const char16_t code = key.unicode();
    return code == kCtrlC || code == kBackspace || code == kCtrlV || code == kCtrlX;
}

Qt::Alignment qtAlignment(TNumEdit::TAlignment alignment)
{
    switch (alignment) {
    case TNumEdit::TAlignment::taLeftJustify:
        return Qt::AlignLeft | Qt::AlignVCenter;
    case TNumEdit::TAlignment::taCenter:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    case TNumEdit::TAlignment::taRightJustify:
        break;
    }
    return Qt::AlignRight | Qt::AlignVCenter;
}

// A formatted zero keeps no sign ("-0,00" would read back as a negative zero).
QString withoutSignOnZero(QString text, const QLocale& locale)
{
    const QString minus = locale.negativeSign();
    if (!text.startsWith(minus))
        return text;
    // One digit other than zero keeps the sign: "-0,01" stays, while "-0,00" becomes "0,00".
    for (const QChar c : QStringView(text).mid(minus.size()))
        if (c.isDigit() && c != QLatin1Char('0'))
            return text;
    return text.mid(minus.size());
}

} // namespace

// The edit's validator: whatever changes the text as the user's input
// (typing, paste, drop, the selection's middle-click paste, an input method)
// is undone by the edit when the result is no text the box may hold.
class TNumEdit::TextFilter : public QValidator {
public:
    // The box is also the parent, so it deletes the validator.
    explicit TextFilter(TNumEdit& box) : QValidator(&box), box_(box) {}

    State validate(QString& input, int&) const override
    {
        // Text set by the program passes unchecked, since a formatted value may be wider than the
        // box. Intermediate is not used, so incomplete texts such as "-" must count as acceptable
        // in IsNumberText.
        return box_.settingText_ || box_.AcceptsText(input) ? Acceptable : Invalid;
    }

private:
    TNumEdit& box_;
};

TNumEdit::TNumEdit(QWidget* parent) : QLineEdit(parent)
{
    QLineEdit::setAlignment(qtAlignment(FAlignment));
    setValidator(new TextFilter(*this));
    // A refused change beeps as a refused key does.
    connect(this, &QLineEdit::inputRejected, this, &TNumEdit::MessageBeep);
    setInputMethodHints(Qt::ImhFormattedNumbersOnly);
}

// Hides QLineEdit::setText, which is not virtual: a call through a QLineEdit pointer would go past
// the flag and be judged by TextFilter.
void TNumEdit::setText(const QString& text)
{
    settingText_ = true;
    QLineEdit::setText(text);
    settingText_ = false;
}

QLocale TNumEdit::NumberLocale()
{
    return moduleFormatSettings().numberLocale;
}

QChar TNumEdit::DecimalSeparator() const
{
    const QString separator = NumberLocale().decimalPoint();
    return separator.isEmpty() ? QLatin1Char(',') : separator.front();
}

// Reads leniently: characters other than digits, the first separator and a leading "-" are
// skipped. With a comma as separator, "-1.234,5" collects "01234.5" and gives -1234.5.
double TNumEdit::TextToValue(const QString& text, const QLocale& locale)
{
    const QString separator = locale.decimalPoint();
    // The leading zero makes empty text read as 0 and ",5" as 0.5.
    QString digits = QStringLiteral("0");
    bool hasSeparator = false;
    for (const QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            digits += c;
        } else if (!hasSeparator && separator.size() == 1 && c == separator.front()) {
            digits += QLatin1Char('.');
            hasSeparator = true;
        }
    }
    // A separator just typed has no decimals yet: "12," is read as "012.0".
    if (hasSeparator && digits.endsWith(QLatin1Char('.')))
        digits += QLatin1Char('0');
    bool ok = false;
    double value = QLocale::c().toDouble(digits, &ok);
    if (!ok || !std::isfinite(value)) // more digits than a double holds
        value = std::numeric_limits<double>::max();
    // The test for zero keeps "-" and "-0" from giving a negative zero.
    if (digits != QLatin1String("0") && text.startsWith(QLatin1Char('-')) && value != 0.0)
        value = -value;
    return value;
}

QString TNumEdit::FixedText(double value, int decimals, const QLocale& locale)
{
    QLocale plain = locale;
    // Text meant for editing carries no group separators because IsNumberText refuses them:
    // "1234,50" can be edited further, "1.234,50" cannot.
    plain.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    return withoutSignOnZero(plain.toString(value, 'f', decimals), plain);
}

QString TNumEdit::NumberText(double value, int decimals, const QLocale& locale)
{
    QLocale grouped = locale;
    // Clears the flag that FixedText sets, so the groups appear even if the locale itself leaves
    // them out.
    grouped.setNumberOptions(locale.numberOptions() & ~QLocale::NumberOptions(QLocale::OmitGroupSeparator));
    return withoutSignOnZero(grouped.toString(value, 'f', decimals), grouped);
}

double TNumEdit::Value() const
{
    return TextToValue(text(), NumberLocale());
}

void TNumEdit::SetValue(double value)
{
    // The value is rounded to the decimals shown: with two decimals, SetValue(1.239) stores "1,24"
    // and Value then returns 1.24.
    setText(FixedText(value, FDecimals, NumberLocale()));
    SelectAllIfFocused();
    update();
}

void TNumEdit::SetAlignment(TAlignment value)
{
    if (value == FAlignment)
        return;
    FAlignment = value;
    QLineEdit::setAlignment(qtAlignment(value));
    SelectAllIfFocused();
    update();
}

void TNumEdit::SetDecimals(int value)
{
    // The number is read before the text is replaced. Fewer decimals lose digits for good: 1,256
    // set to one decimal becomes "1,3", and going back to three gives "1,300".
    const double current = Value();
    FDecimals = qBound(0, value, 255);
    setText(FixedText(current, FDecimals, NumberLocale()));
    SelectAllIfFocused();
    update();
}

void TNumEdit::SetShowSeparator(bool value)
{
    if (value == FShowSeparator)
        return;
    FShowSeparator = value;
    update();
}

QString TNumEdit::DisplayText() const
{
    // Parses and formats again, so a text such as "1234,5" is shown with all its decimals while
    // the stored text stays unchanged.
    const double value = Value();
    return FShowSeparator ? NumberText(value, FDecimals, NumberLocale()) : FixedText(value, FDecimals, NumberLocale());
}

void TNumEdit::SelectAllIfFocused()
{
    if (hasFocus())
        selectAll();
}

void TNumEdit::runEvent(const std::function<void()>& handler)
{
    platform::Application::instance().guard(handler);
}

void TNumEdit::MessageBeep()
{
    QApplication::beep();
    emit Beeped();
}

int TNumEdit::Caret() const
{
    // With a selection, the typed character replaces it and lands at its start; the cursor itself
    // may stand at either end.
    return hasSelectedText() ? selectionStart() : cursorPosition();
}

bool TNumEdit::AllSelected() const
{
    // Also true for an empty box (0 == 0), so a "-" typed there is inserted as a character and
    // does not toggle a sign.
    return selectedText().size() == text().size();
}

// ---- keys ---------------------------------------------------------------

bool TNumEdit::event(QEvent* event)
{
    // A window shortcut (the pop-up menu's Ctrl+Z, Esc) wins over the box:
    // the box claims no key combination for itself.
    if (event->type() == QEvent::ShortcutOverride)
        return QWidget::event(event);
    return QLineEdit::event(event);
}

// Turns a key event into the character KeyPress works with. A null result means that the key, an
// arrow for instance, belongs to QLineEdit.
QChar TNumEdit::TypedCharacter(const QKeyEvent& event)
{
    const int key = event.key();
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    switch (key) {
    case Qt::Key_Backspace:
        return QChar(kBackspace);
    // Return and Escape are no numeric keys, so FilterKey refuses them with a beep unless
    // OnKeyPress has cleared them first.
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QChar(13);
    case Qt::Key_Escape:
        return QChar(27);
    default:
        break;
    }
    // Ctrl together with Alt goes on to the event's text, because AltGr is reported that way on
    // some platforms.
    if ((modifiers & Qt::ControlModifier) && !(modifiers & Qt::AltModifier)) {
        // Gives the letter's place in the alphabet, which matches the constants above: Ctrl+C is 3
        // and Ctrl+V is 22. Other letters, such as Ctrl+A with 1, are turned away later by
        // FilterKey.
        if (key >= Qt::Key_A && key <= Qt::Key_Z)
            return QChar(static_cast<char16_t>(key - Qt::Key_A + 1));
        return QChar();
    }
    const QString text = event.text();
    if (text.size() == 1 && text.front().isPrint())
        return text.front();
    return QChar();
}

void TNumEdit::keyPressEvent(QKeyEvent* event)
{
    if (OnKeyDown) {
        int key = event->key();
        runEvent([&] { OnKeyDown(this, key, event->modifiers()); });
        // A handler that sets the key to 0 swallows it. Any other change has no effect, since the
        // character is taken from the event.
        if (key == 0) {
            event->accept();
            return;
        }
    }
    QChar character = TypedCharacter(*event);
    if (character.isNull() || isReadOnly()) {
        // Navigation and the edit's other keys; a read-only box only copies.
        QLineEdit::keyPressEvent(event);
        return;
    }
    KeyPress(character);
    event->accept();
}

void TNumEdit::KeyPress(QChar& Key)
{
    if (OnKeyPress)
        runEvent([&] { OnKeyPress(this, Key); });
    if (Key.isNull())
        return;
    // Comes first because it turns "." and "," into the locale's separator, which GoToDecimals
    // compares with. The stages after it test for null, as each one before may have consumed the
    // key.
    FilterKey(Key);
    if (Key == QLatin1Char('-'))
        ToggleSign(Key);
    if (!Key.isNull() && Key == DecimalSeparator())
        GoToDecimals(Key);
    if (!Key.isNull())
        LimitDecimals(Key);
    if (!Key.isNull())
        TypeCharacter(Key);
}

void TNumEdit::FilterKey(QChar& Key)
{
    const QChar separator = DecimalSeparator();
    if (Key == QLatin1Char(',') || Key == QLatin1Char('.'))
        Key = separator;
    const bool numericKey = isControlKey(Key) || Key == QLatin1Char(',') || Key == QLatin1Char('-')
                            || Key == QLatin1Char('.') || Key == separator
                            || (Key >= QLatin1Char('0') && Key <= QLatin1Char('9'));
    // Nothing goes in front of the minus sign.
    const bool notBeforeSign = Value() >= 0.0 || Caret() != 0 || hasSelectedText() || Key == QLatin1Char('-');
    const bool decimalAllowed = !(Key == separator && FDecimals == 0);
    // With the text "-5" and the caret at 0, a digit fails notBeforeSign. With a selection it
    // passes, because the typed character replaces what is selected. The separator fails when the
    // box has no decimals.
    if (!(numericKey && notBeforeSign && decimalAllowed)) {
        MessageBeep();
        Key = QChar();
    }
}

void TNumEdit::ToggleSign(QChar& Key)
{
    if (AllSelected())
        return; // the "-" replaces the text as typed
    // The caret moves with the text: in "12,50" at 2, the "-" gives "-12,50" with the caret at 3,
    // and a second "-" brings back "12,50" and 2. A caret at 0 would move to -1 when the sign
    // goes, hence the lower bound.
    const int caret = Caret();
    const qsizetype length = text().size();
    const double value = Value();
    if (value > 0.0)
        setText(QLatin1Char('-') + text());
    else if (value < 0.0)
        setText(text().mid(1));
    const qsizetype moved = caret + (text().size() - length);
    setCursorPosition(static_cast<int>(qBound<qsizetype>(0, moved, text().size())));
    // The key is consumed even for a zero value, whose text does not change.
    Key = QChar();
}

void TNumEdit::GoToDecimals(QChar& Key)
{
    // If a separator is there already, typing another one just moves the caret behind it: in
    // "12,50" it goes to 3.
    const qsizetype separatorAt = text().indexOf(DecimalSeparator());
    if (separatorAt >= 0 && !AllSelected()) {
        setCursorPosition(static_cast<int>(separatorAt + 1));
        Key = QChar();
        return;
    }
    if (!AllSelected()) {
        const int caret = Caret();
        // The digits behind the caret are about to become decimals, so those beyond the limit are
        // cut first. With two decimals, "123456" and the caret at 2 become "1234", and the
        // separator then makes "12,34". Uncut, "12,3456" would be refused by the text filter.
        if (caret + FDecimals < text().size()) {
            setText(text().left(caret + FDecimals));
            setCursorPosition(caret);
        }
    }
}

void TNumEdit::LimitDecimals(QChar& Key)
{
    // Backspace and the clipboard keys neither add a decimal nor may cost one.
    if (isControlKey(Key))
        return;
    const qsizetype separatorAt = text().indexOf(DecimalSeparator());
    if (separatorAt < 0 || hasSelectedText())
        return;
    const int caret = Caret();
    // Digits in the integer part are not limited here, nor are decimals while there is still room
    // for one more.
    if (caret <= separatorAt || text().size() - separatorAt - 1 < FDecimals)
        return;
    // With the decimals full, a digit typed among them pushes the last one out: "1,25" with the
    // caret at 2 is cut to "1,2", and a 9 then gives "1,92". At the end of the text there is
    // nothing to push out, so the key is refused.
    if (caret < text().size()) {
        setText(text().chopped(1));
        setCursorPosition(caret);
    } else {
        MessageBeep();
        Key = QChar();
    }
}

bool TNumEdit::TextFits(const QString& candidate) const
{
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QRect contents =
        style()->subElementRect(QStyle::SE_LineEditContents, &option, this).marginsRemoved(textMargins());
    // The edit keeps a margin on each side and room for the caret.
    const int room = contents.width() - 2 * kTextMargin - 1;
    // Measured against the present width and font: contents 100 pixels wide leave 100 - 4 - 1 = 95
    // for the text. Text already in the box is not measured again here when it is resized.
    return fontMetrics().horizontalAdvance(candidate) <= room;
}

bool TNumEdit::IsNumberText(const QString& candidate) const
{
    // The digits the keys give, not those of other scripts.
    const auto isDigit = [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); };
    const QChar separator = DecimalSeparator();
    qsizetype at = candidate.startsWith(QLatin1Char('-')) ? 1 : 0;
    while (at < candidate.size() && isDigit(candidate[at]))
        ++at;
    // Empty text and a lone "-" end here as well. They must be allowed, since they occur while the
    // user types; Value reads both as 0.
    if (at == candidate.size())
        return true;
    if (candidate[at] != separator || FDecimals == 0)
        return false;
    // Steps over the separator and marks where the decimals start: in "1,25" that is 2, the scan
    // ends at 4, and 4 - 2 = 2 decimals.
    const qsizetype decimalsFrom = ++at;
    while (at < candidate.size() && isDigit(candidate[at]))
        ++at;
    return at == candidate.size() && at - decimalsFrom <= FDecimals;
}

bool TNumEdit::AcceptsText(const QString& candidate) const
{
    return IsNumberText(candidate) && TextFits(candidate);
}

void TNumEdit::TypeCharacter(QChar Key)
{
    switch (Key.unicode()) {
    case kBackspace:
        backspace();
        return;
    case kCtrlC:
        copy();
        return;
    // The text filter judges the whole result, so pasting "1.234,50" is refused as one piece.
    case kCtrlV:
        paste();
        return;
    case kCtrlX:
        cut();
        return;
    default:
        break;
    }
    // The box does not scroll: a character that would not fit is refused by
    // the text filter, with the beep.
    insert(QString(Key));
}

// ---- focus and mouse ----------------------------------------------------

void TNumEdit::focusInEvent(QFocusEvent* event)
{
    // Coming back from a pop-up, or the window becoming active again with the
    // box as its focused control, is no entry.
    const bool entry = !returningFocus_ && event->reason() != Qt::PopupFocusReason
                       && !(event->reason() == Qt::ActiveWindowFocusReason && entered_);
    if (!entry) {
        QLineEdit::focusInEvent(event);
        if (returningFocus_)
            selectAll();
        return;
    }
    entered_ = true;
    // Done before OnEnter so that the handler finds the normalised text, for example "5,00" for
    // "5" with two decimals.
    setText(FixedText(Value(), FDecimals, NumberLocale()));
    QLineEdit::focusInEvent(event);
    if (OnEnter)
        runEvent([this] { OnEnter(this); });
    // Placed after OnEnter because a handler that sets the text would drop the selection.
    selectAll();
    // After a mouse entry the press itself still follows and would clear the selection, so
    // mousePressEvent is told to select again.
    selectAllOnClick_ = event->reason() == Qt::MouseFocusReason;
}

void TNumEdit::focusOutEvent(QFocusEvent* event)
{
    // Focus that moves to a pop-up or to another window is no exit; neither
    // is the focus a closing window gives up, after which the next showing
    // enters the box again.
    if (!window()->isVisible())
        entered_ = false;
    // With entered_ false there is no range check, so a window being closed is not held back by a
    // value out of range.
    if (!entered_ || event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason) {
        QLineEdit::focusOutEvent(event);
        return;
    }
    // CheckRange has already put the focus back, so the rest of the exit is skipped: entered_
    // stays true and OnExit does not run.
    if (!CheckRange())
        return;
    entered_ = false;
    QLineEdit::focusOutEvent(event);
    update();
    if (OnExit)
        runEvent([this] { OnExit(this); });
}

bool TNumEdit::CheckRange()
{
    // Both limits at zero, and not just one of them, switch the check off. A minimum of 0 with a
    // maximum of 100 is enforced, and both ends are allowed values.
    if (FMinValue == 0.0 && FMaxValue == 0.0)
        return true;
    const double value = Value();
    if (value <= FMaxValue && value >= FMinValue)
        return true;
    if (OnOutOfRange)
        runEvent([this] { OnOutOfRange(this); });
    else
        MessageBeep();
    selectAll();
    // Makes focusInEvent treat the return as no new entry: the refused text stays as typed,
    // OnEnter does not run again, and the text is selected for correction.
    returningFocus_ = true;
    setFocus(Qt::OtherFocusReason);
    returningFocus_ = false;
    return false;
}

void TNumEdit::mousePressEvent(QMouseEvent* event)
{
    // Goes first because the edit's own handling places the caret and drops the selection made
    // below.
    QLineEdit::mousePressEvent(event);
    // The click that brought the focus selects the whole text.
    if (selectAllOnClick_) {
        selectAllOnClick_ = false;
        selectAll();
    }
}

// ---- painting -----------------------------------------------------------

void TNumEdit::paintEvent(QPaintEvent* event)
{
    // With the focus, the edit paints its raw text and caret; otherwise DisplayText is drawn by
    // hand and the text itself is untouched.
    if (hasFocus()) {
        QLineEdit::paintEvent(event);
        return;
    }
    QPainter painter(this);
    QStyleOptionFrame option;
    initStyleOption(&option);
    // The frame and the box's colour.
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter, this);

    const QRect rect =
        style()->subElementRect(QStyle::SE_LineEditContents, &option, this).marginsRemoved(textMargins());
    const QString display = DisplayText();
    const QFontMetrics metrics = fontMetrics();
    const int width = metrics.horizontalAdvance(display);
    // QRect::right() is the last pixel inside, hence the + 1. For pixels 0 to 99 and a text 40
    // wide, x is 2 on the left, 100 - 40 - 2 = 58 on the right and (0 + 100 - 40) / 2 = 30 in the
    // centre.
    int x = rect.left() + kTextMargin;
    if (FAlignment == TAlignment::taRightJustify)
        x = rect.right() + 1 - width - kTextMargin;
    else if (FAlignment == TAlignment::taCenter)
        x = (rect.left() + rect.right() + 1 - width) / 2;
    // Vertically where the edit puts its own text, so focus does not move it.
    const int top = rect.top() + (rect.height() - metrics.height() + 1) / 2;

    painter.setFont(font());
    // The Active group is used in an inactive window too, so the number keeps its colour when the
    // user switches windows.
    const QPalette::ColorGroup group = isEnabled() ? QPalette::Active : QPalette::Disabled;
    painter.setPen(palette().color(group, QPalette::Text));
    // Group separators can make the display wider than the text TextFits measured; clipping keeps
    // the excess off the frame.
    painter.setClipRect(rect);
    painter.drawText(QPoint(x, top + metrics.ascent()), display);
}

#pragma once
// A single-line edit box for a number.
//
// It accepts only numeric keys, keeps a fixed number of decimals, toggles the
// sign with the minus key and can refuse to lose the focus while its value is
// outside a range. While it has the focus the user edits the plain
// fixed-point text ("1234,50"); without the focus the box paints the number
// with thousands separators ("1.234,50"). Decimal and thousands separators
// come from the module's format settings, not from the machine's locale.
//
// Keys a character reaches the box with, after OnKeyPress:
//   - digits, "-", "," and "." (both meaning the decimal separator), and the
//     control characters Backspace, Ctrl+C, Ctrl+V, Ctrl+X are accepted; every
//     other character (letters, Enter, Escape) is discarded with a beep;
//   - a digit at caret position 0 in front of a negative value is refused;
//   - "-" toggles the sign, keeping the caret in front of the same digit (it
//     replaces the text when the whole text is selected);
//   - the decimal separator jumps behind an existing one, or is inserted
//     with at most Decimals digits after it; with 0 decimals it is refused;
//   - with all decimals typed, a digit inside them replaces the last one, and
//     at the end of the text it is refused (Backspace and the clipboard keys
//     never cost a decimal);
//   - Ctrl+V pastes only what leaves a number with at most Decimals decimals.
// Navigation keys (arrows, Home, End, Delete) are the edit's own. A window
// shortcut always wins over the box's own keys.
//
// Every other way text enters the box (Shift+Insert, Paste in its context
// menu, a drop, the middle-click paste of the selection, an input method)
// passes the same filter as the keys: a change that would not leave a number
// with at most Decimals decimals fitting the box is refused with the beep.
//
// Events run through the application's guard, so an exception raised in one
// reaches the module's exception handler.
#include <QLineEdit>
#include <QLocale>
#include <functional>

class TNumEdit : public QLineEdit {
    Q_OBJECT
public:
    enum class TAlignment { taLeftJustify, taRightJustify, taCenter };

    using TNotifyEvent = std::function<void(QObject* Sender)>;
    using TKeyEvent = std::function<void(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift)>;
    using TKeyPressEvent = std::function<void(QObject* Sender, QChar& Key)>;

    explicit TNumEdit(QWidget* parent = nullptr);

    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment value);
    int Decimals() const { return FDecimals; }
    // 0 to 255 digits after the decimal separator.
    void SetDecimals(int value);
    double MaxValue() const { return FMaxValue; }
    void SetMaxValue(double value) { FMaxValue = value; }
    double MinValue() const { return FMinValue; }
    void SetMinValue(double value) { FMinValue = value; }
    bool ShowSeparator() const { return FShowSeparator; }
    void SetShowSeparator(bool value);

    // Text set by the program is taken as it is: it passes no filter and
    // never beeps.
    void setText(const QString& text);

    // The number the text reads as (see TextToValue).
    double Value() const;
    // Writes the fixed text of the value.
    void SetValue(double value);

    // Events. OnKeyDown sees every key (Qt key code and modifiers) before the
    // box does; setting Key to 0 keeps it from the box. OnKeyPress sees each
    // character before the box's filter; setting it to 0 discards it.
    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;
    TKeyEvent OnKeyDown;
    TKeyPressEvent OnKeyPress;
    // Called when the focus tries to leave with the value out of range;
    // without it the box beeps.
    TNotifyEvent OnOutOfRange;

    // The number a text reads as: its digits and its first decimal separator,
    // every other character dropped; negative when the text starts with "-"
    // and holds a digit other than zero.
    static double TextToValue(const QString& text, const QLocale& locale);
    // "1234,50": exactly `decimals` decimals, no thousands separators.
    static QString FixedText(double value, int decimals, const QLocale& locale);
    // "1.234,50": the same with thousands separators.
    static QString NumberText(double value, int decimals, const QLocale& locale);

    // What the box paints while it does not have the focus.
    QString DisplayText() const;
    // The locale of the module's format settings at the time of the call.
    static QLocale NumberLocale();

signals:
    // The box refused something with the system beep.
    void Beeped();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    class TextFilter;

    // The character a key event types (0 for none): printable characters,
    // and Backspace, Enter, Escape and Ctrl+letter as their control codes.
    static QChar TypedCharacter(const QKeyEvent& event);
    void KeyPress(QChar& Key);
    void FilterKey(QChar& Key);
    void ToggleSign(QChar& Key);
    void GoToDecimals(QChar& Key);
    void LimitDecimals(QChar& Key);
    void TypeCharacter(QChar Key);
    // A text the box may hold: a number with at most Decimals decimals that
    // fits the box without scrolling.
    bool AcceptsText(const QString& candidate) const;
    bool IsNumberText(const QString& candidate) const;
    bool CheckRange();
    void MessageBeep();

    int Caret() const;
    bool AllSelected() const;
    QChar DecimalSeparator() const;
    bool TextFits(const QString& text) const;
    void SelectAllIfFocused();
    void runEvent(const std::function<void()>& handler);

    TAlignment FAlignment = TAlignment::taRightJustify;
    int FDecimals = 2;
    double FMaxValue = 0.0;
    double FMinValue = 0.0;
    bool FShowSeparator = true;
    bool selectAllOnClick_ = false;
    bool settingText_ = false;    // the program sets the text
    bool returningFocus_ = false; // CheckRange gives the focus back
    bool entered_ = false;        // the box is the window's active control
};

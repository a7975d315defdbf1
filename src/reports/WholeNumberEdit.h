#pragma once
// The numeric edit of the report filters for whole numbers (display format
// "0"): digits only, right-aligned, an empty field counts as 0, and the
// field shows its value plainly again when the focus leaves it.
#include <QLineEdit>

class WholeNumberEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit WholeNumberEdit(QWidget* parent = nullptr);

    qint64 Value() const;
    // Rounded to the nearest whole number.
    void SetValue(double value);

protected:
    void focusOutEvent(QFocusEvent* event) override;
};

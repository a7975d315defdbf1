#include "WholeNumberEdit.h"

#include <QRegularExpressionValidator>
#include <cmath>

namespace {
// Nine digits keep every value a company code can take inside a 32-bit integer.
constexpr int kMaxDigits = 9;
} // namespace

WholeNumberEdit::WholeNumberEdit(QWidget* parent) : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setMaxLength(kMaxDigits);
    setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("\\d{0,%1}").arg(kMaxDigits)), this));
}

qint64 WholeNumberEdit::Value() const
{
    return text().trimmed().toLongLong(); // empty (or anything else): 0
}

void WholeNumberEdit::SetValue(double value)
{
    setText(QString::number(static_cast<qint64>(std::llround(value))));
}

void WholeNumberEdit::focusOutEvent(QFocusEvent* event)
{
    SetValue(static_cast<double>(Value()));
    QLineEdit::focusOutEvent(event);
}

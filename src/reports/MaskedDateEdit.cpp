/*
 * Lets a date be typed through an input mask and converts between field text and QDate; text that
 * parses to no date gives none.
 */
#include "MaskedDateEdit.h"

#include "datalayer/DateTime.h"

MaskedDateEdit::MaskedDateEdit(QWidget* parent) : QLineEdit(parent)
{
    setInputMask(QStringLiteral("99/99/9999; "));
}

std::optional<QDate> MaskedDateEdit::Date() const
{
    // text() leaves the mask's blanks out, so " 5/12/2026" reads as 5/12/2026.
    QDate date;
    if (!TDateTime::parseShortDate(text(), &date))
        return std::nullopt;
    return date;
}

void MaskedDateEdit::SetDate(const QDate& date)
{
    setText(date.isValid() ? date.toString(QString::fromLatin1(kShortDateFormat)) : QString());
}

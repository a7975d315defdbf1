#pragma once
// The default text of a data value, as a data field prints it: dates as
// "dd/mm/yyyy" (with the time when they carry one), whole numbers without
// separators, other numbers with a decimal comma, Null as nothing.
#include <QString>
#include <QVariant>

namespace reportengine {

QString defaultText(const QVariant& value);

} // namespace reportengine

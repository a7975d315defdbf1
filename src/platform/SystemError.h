#pragma once
// The system's reason for a failed file operation in the session's language:
// the module's wording of the error number (SystemErrorText.h) through the
// translation catalogues, the system's own text for a number the table lacks.
#include <QString>

namespace platform {

QString systemErrorMessage(int code);

// A message that holds reasons in the module's Portuguese wording (a
// component without Qt words them so) with each reason in the session's
// language instead.
QString translateSystemReasons(const QString& message);

} // namespace platform

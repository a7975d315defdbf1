/*
 * Builds the shared exceptions, keeping the message both as UTF-8 for what() and as a QString.
 */
#include "Exceptions.h"

Exception::Exception(const QString& message)
    : std::runtime_error(message.toStdString()), message_(message)
{
}
Exception::~Exception() = default;

EAbort::EAbort() : Exception(QStringLiteral("Operation aborted")) {}
EAbort::~EAbort() = default;

EDatabaseError::~EDatabaseError() = default;

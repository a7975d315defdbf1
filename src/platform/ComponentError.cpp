/*
 * Keeps the result code beside the message that Exception carries.
 */
#include "ComponentError.h"

namespace platform {

EComponentError::EComponentError(HResult code, const QString& message) : Exception(message), code_(code) {}

EComponentError::~EComponentError() = default;

} // namespace platform

/*
 * Defines the report exception's virtual destructor outside its class.
 */
#include "ReportError.h"

namespace reportengine {

EReportError::~EReportError() = default;

} // namespace reportengine

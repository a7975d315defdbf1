/*
 * Gives the exception's virtual destructor its single out-of-line definition.
 */
#include "WorkbookError.h"

namespace workbook {

WorkbookError::~WorkbookError() = default;

} // namespace workbook

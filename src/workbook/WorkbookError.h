#pragma once
// A workbook that cannot be filled or written: a cell outside the sheet, a
// value a workbook file cannot hold, a bad sheet name, a file that cannot be
// written.
#include "datalayer/Exceptions.h"

namespace workbook {

class WorkbookError : public Exception {
public:
    using Exception::Exception;
    ~WorkbookError() override;
};

} // namespace workbook

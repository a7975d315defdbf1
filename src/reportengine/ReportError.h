#pragma once
// Errors of the report engine: a layout that cannot be read, a field the data
// does not have, an output that cannot be written.
#include "Exceptions.h"

namespace reportengine {

class EReportError : public Exception {
public:
    using Exception::Exception;
    ~EReportError() override;
};

} // namespace reportengine

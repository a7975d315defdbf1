#pragma once
// A failure of a component object (class not registered, library missing, a
// call that failed), raised to the module's own exception handling.
#include "ComponentObject.h"
#include "datalayer/Exceptions.h"

namespace platform {

class EComponentError : public Exception {
public:
    EComponentError(HResult code, const QString& message);
    ~EComponentError() override;
    HResult code() const { return code_; }

private:
    HResult code_;
};

} // namespace platform

#pragma once
// Run-time exception types shared by the host, the data layer and the module.
#include <QString>
#include <stdexcept>

#include "DataLayerExport.h"

// Base of every error the system raises; carries a user-readable message.
class DATALAYER_EXPORT Exception : public std::runtime_error {
public:
    explicit Exception(const QString& message);
    ~Exception() override;
    const QString& message() const { return message_; }

private:
    QString message_;
};

// The silent abort: ends a handler without any message. Guards swallow it.
class DATALAYER_EXPORT EAbort : public Exception {
public:
    EAbort();
    ~EAbort() override;
};

// A failure reported by the database or by the data layer; the message is the
// database's own text.
class DATALAYER_EXPORT EDatabaseError : public Exception {
public:
    using Exception::Exception;
    ~EDatabaseError() override;
};

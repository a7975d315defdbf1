#pragma once
// Reads one binding unit's table (the text format described in README.md)
// into a BindingUnit, with namespaces resolved and every type name checked.
#include <QByteArray>
#include <QHash>
#include <memory>
#include <stdexcept>

#include "BindingTables.h"
#include "ServiceNamespaces.h"

namespace services {

// A table that cannot be read: its unit, line and what is wrong.
class BindingTableError : public std::runtime_error {
public:
    explicit BindingTableError(const QString& message);
    QString message() const { return QString::fromUtf8(what()); }
};

class BindingFileReader {
public:
    explicit BindingFileReader(const ServiceNamespaces& namespaces);

    // Throws BindingTableError on a malformed line, an unknown type name or a
    // unit name other than expectedUnit.
    std::unique_ptr<BindingUnit> read(const QString& expectedUnit, const QByteArray& text);

private:
    QString intern(QByteArrayView text);

    const ServiceNamespaces& namespaces_;
    // Names repeat across units and contracts; every copy shares one string.
    QHash<QByteArray, QString> strings_;
};

} // namespace services

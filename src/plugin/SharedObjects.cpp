/*
 * Walks the rows in one order for creating, freeing and looking up, reaching the module's pointers
 * only through each row's functions.
 */
#include "SharedObjects.h"

#include <memory>

namespace module {

SharedObjectTable::SharedObjectTable(std::vector<SharedObject> rows, QObject* parent)
    : QObject(parent), rows_(std::move(rows))
{
    setObjectName(QStringLiteral("SharedObjects"));
}

void SharedObjectTable::createAll(QWidget* owner)
{
    try {
        for (const SharedObject& row : rows_)
            row.create(owner);
    } catch (...) {
        freeAll();
        throw;
    }
}

// A row whose reference is null hands back null, and deleting that does nothing, so a second call
// is harmless. The unique_ptr ends with each pass: one object is gone before the next is taken.
void SharedObjectTable::freeAll()
{
    for (const SharedObject& row : rows_)
        std::unique_ptr<QObject> object(row.take());
}

QStringList SharedObjectTable::names() const
{
    QStringList out;
    for (const SharedObject& row : rows_)
        out << row.name;
    return out;
}

QObject* SharedObjectTable::reference(const QString& name) const
{
    for (const SharedObject& row : rows_)
        if (row.name == name)
            return row.reference();
    return nullptr;
}

} // namespace module

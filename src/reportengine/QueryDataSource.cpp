#include "QueryDataSource.h"

#include "Query.h"

namespace reportengine {

QueryDataSource::QueryDataSource(TQuery& query) : query_(query) {}

int QueryDataSource::rowCount() const
{
    return query_.Active() ? query_.RecordCount() : 0;
}

int QueryDataSource::fieldIndex(const QString& name) const
{
    TField* field = query_.FindField(name);
    return field ? field->Index() : -1;
}

QVariant QueryDataSource::value(int row, int field) const
{
    return query_.valueAt(row, field);
}

} // namespace reportengine

/*
 * Parses the JSON description of the mapping lists and builds a MappingList for each, refusing
 * malformed input with an Exception that says where the fault lies. readMappingLists checks the
 * document and the list names, readList the rows of one list, and typeOf the type names. Qt's
 * toArray, toObject and toString give empty values for a wrong JSON type, so the checks for
 * emptiness and size catch many of those cases too.
 */
#include "MappingData.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include "datalayer/Exceptions.h"

namespace services::json {

namespace {

[[noreturn]] void malformed(const QString& where, const QString& what)
{
    throw Exception(QStringLiteral("Mapeamentos JSON inválidos (%1): %2").arg(where, what));
}

TJSONTipoCampo typeOf(const QJsonValue& value, const QString& where)
{
    const auto type = tipoCampoFromName(value.toString());
    if (!type)
        malformed(where, QStringLiteral("tipo desconhecido '%1'").arg(value.toString()));
    return *type;
}

// Builds one list in either of two row shapes, chosen by "keys". The list is held by a unique_ptr,
// so a throw halfway frees the entries added so far. Missing "entries" give an empty list, not an
// error.
std::unique_ptr<MappingList> readList(const QJsonObject& object, const QString& name)
{
    const QString keys = object.value(QLatin1String("keys")).toString();
    const bool byColumn = keys == QLatin1String("datasetColumn");
    if (!byColumn && keys != QLatin1String("jsonField"))
        malformed(name, QStringLiteral("\"keys\" deve ser \"datasetColumn\" ou \"jsonField\""));
    auto list = std::make_unique<MappingList>();
    const QJsonArray entries = object.value(QLatin1String("entries")).toArray();
    for (qsizetype i = 0; i < entries.size(); ++i) {
        // Positions in messages count from 1.
        const QString where = QStringLiteral("%1, entrada %2").arg(name).arg(i + 1);
        const QJsonArray row = entries.at(i).toArray();
        // An entry that is no array arrives here as an empty row, passes this loop and is refused
        // by the size check that follows.
        for (const QJsonValue& cell : row)
            if (!cell.isString())
                malformed(where, QStringLiteral("cada valor é um texto"));
        if (byColumn) {
            if (row.size() != 3)
                malformed(where, QStringLiteral("esperados [coluna, campo JSON, tipo]"));
            const QString column = row.at(0).toString();
            const QString field = row.at(1).toString();
            if (field.isEmpty())
                malformed(where, QStringLiteral("campo JSON vazio"));
            // Keyed by the dataset column; the column may be empty here, the JSON field may not.
            list->AddObject(column, std::make_unique<TDeDadosParaJSON>(column, field, typeOf(row.at(2), where)));
        } else {
            if (row.size() != 2 || row.at(0).toString().isEmpty())
                malformed(where, QStringLiteral("esperados [campo JSON, tipo]"));
            // Keyed by the JSON field, which is held only as the key: the entry's own column and
            // field stay empty.
            list->AddObject(row.at(0).toString(),
                            std::make_unique<TDeDadosParaJSON>(QString(), QString(), typeOf(row.at(1), where)));
        }
    }
    return list;
}

} // namespace

std::vector<NamedMappingList> readMappingLists(const QByteArray& json)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        malformed(QStringLiteral("posição %1").arg(error.offset), error.errorString());
    const QJsonArray lists = document.object().value(QLatin1String("lists")).toArray();
    if (lists.isEmpty())
        malformed(QStringLiteral("arquivo"), QStringLiteral("nenhuma lista em \"lists\""));
    std::vector<NamedMappingList> out;
    for (const QJsonValue& value : lists) {
        const QJsonObject object = value.toObject();
        const QString name = object.value(QLatin1String("name")).toString();
        if (name.isEmpty())
            malformed(QStringLiteral("lista %1").arg(out.size() + 1), QStringLiteral("lista sem nome"));
        // Compared with regard to case, against the lists already read.
        for (const auto& earlier : out)
            if (earlier.name == name)
                malformed(name, QStringLiteral("lista repetida"));
        out.push_back({name, readList(object, name)});
    }
    return out;
}

} // namespace services::json

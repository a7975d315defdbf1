#pragma once
// Reads mapping lists from their data file (JSON):
//
//   { "lists": [ { "name": "MapeamentoTitulo", "keys": "datasetColumn",
//                  "entries": [ ["VALOR", "TituloValor", "tpMoney"], ... ] },
//                { "name": "MapeamentoConta", "keys": "jsonField",
//                  "entries": [ ["ContaValidacaoAtiva", "tpBoolean"], ... ] } ] }
//
// "datasetColumn" entries are [dataset column, JSON field, type] under the
// dataset column as key (empty when no column feeds the field);
// "jsonField" entries are [JSON field, type] under the field name as key,
// with empty dataset column and JSON field name.
#include <QByteArray>
#include <QString>
#include <memory>
#include <utility>
#include <vector>

#include "MappingList.h"

namespace services::json {

struct NamedMappingList {
    QString name;
    std::unique_ptr<MappingList> list;
};

// The lists in the order of the file. Throws Exception naming the list and
// the entry when the data is malformed.
std::vector<NamedMappingList> readMappingLists(const QByteArray& json);

} // namespace services::json

/*
 * Holds the mapping entry's constructor and destructor and converts the JSON field types to and
 * from their names through one table.
 */
#include "TDeDadosParaJSON.h"

#include <array>

namespace services::json {

namespace {
// Indexed by the enum's ordinal, so the names must stay in the order of TJSONTipoCampo: tpMoney is
// 6 and finds the last one. A new type needs its name here and the array size raised.
constexpr std::array<const char*, 7> kTypeNames{
    "tpString", "tpNumeric", "tpInteger", "tpBoolean", "tpDate", "tpDateTime", "tpMoney"};
}

QString tipoCampoName(TJSONTipoCampo type)
{
    return QString::fromLatin1(kTypeNames[static_cast<size_t>(type)]);
}

std::optional<TJSONTipoCampo> tipoCampoFromName(const QString& name)
{
    for (size_t i = 0; i < kTypeNames.size(); ++i)
        if (name == QLatin1String(kTypeNames[i]))
            return static_cast<TJSONTipoCampo>(i);
    return std::nullopt;
}

TDeDadosParaJSON::TDeDadosParaJSON(const QString& ANomeColunaDataSet, const QString& ANomeColunaAPI,
                                   TJSONTipoCampo ATipoDoCampoJSon)
    : nomeColunaDataSet_(ANomeColunaDataSet), nomeColunaAPI_(ANomeColunaAPI), tipoDoCampoJSON_(ATipoDoCampoJSon)
{
}

TDeDadosParaJSON::~TDeDadosParaJSON() = default;

} // namespace services::json

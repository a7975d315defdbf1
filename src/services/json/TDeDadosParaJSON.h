#pragma once
// One mapping entry: which dataset column feeds which field of a JSON payload,
// and the JSON type of that field.
#include <QString>
#include <optional>

namespace services::json {

// The JSON type of a payload field, in ordinal order.
enum class TJSONTipoCampo { tpString, tpNumeric, tpInteger, tpBoolean, tpDate, tpDateTime, tpMoney };

// "tpString" ... "tpMoney".
QString tipoCampoName(TJSONTipoCampo type);
// The type of one of those names (matched exactly); nothing for any other text.
std::optional<TJSONTipoCampo> tipoCampoFromName(const QString& name);

class TDeDadosParaJSON {
public:
    TDeDadosParaJSON(const QString& ANomeColunaDataSet, const QString& ANomeColunaAPI,
                     TJSONTipoCampo ATipoDoCampoJSon);
    virtual ~TDeDadosParaJSON();

    // The dataset column that supplies the value; empty when none does.
    const QString& NomeColunaDataSet() const { return nomeColunaDataSet_; }
    void SetNomeColunaDataSet(const QString& value) { nomeColunaDataSet_ = value; }
    // The payload's field name; empty in the lists keyed by the field name.
    const QString& NomeColunaAPI() const { return nomeColunaAPI_; }
    void SetNomeColunaAPI(const QString& value) { nomeColunaAPI_ = value; }
    TJSONTipoCampo TipoDoCampoJSON() const { return tipoDoCampoJSON_; }
    void SetTipoDoCampoJSON(TJSONTipoCampo value) { tipoDoCampoJSON_ = value; }

private:
    QString nomeColunaDataSet_;
    QString nomeColunaAPI_;
    TJSONTipoCampo tipoDoCampoJSON_;
};

} // namespace services::json

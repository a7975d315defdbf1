/*
 * Makes the host database's packaged procedures callable from SQL on a SQLite connection.
 * Installing creates one state object and registers a table of callbacks that all receive it as
 * user data; a callback reads or changes that state, or runs SQL on the same connection, and hands
 * back a value, Null or an error. Lookups reuse prepared statements cached in the state. Those
 * statements must be released before the connection closes, and the close then frees the state
 * itself.
 */
#include "StoredPrograms.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QUuid>
#include <cmath>
#include <map>
#include <string>
#include <string_view>

#include "datalayer/DateTime.h"

namespace hostdb {

// What the callbacks of one connection share. It has no lock of its own and relies on the
// connection being used by one thread at a time.
struct ConnectionState {
    sqlite3* db = nullptr;
    std::string sessionId;
    // Empty until SET_EMPRESA gives a value, and again after it is given Null.
    std::optional<double> company;
    // The date format of dates turned into text; the database's default until
    // ZARIZ.SET_NLS_PARAMETERS sets the system's.
    std::string nlsDateFormat = "DD-MON-RR";
    qint64 clockOffsetSeconds = 0;
    // Looked up by the text as it is (no copy): stored programs run once
    // per row of a report.
    std::map<std::string, sqlite3_stmt*, std::less<>> statements;

    // Returns the cached statement for this text, reset and with no bindings left from the last
    // call, or null when it cannot be prepared. The cache owns the statement, so callers reset it
    // after use but must not finalize it. A failed text is not cached and is prepared again next
    // time.
    sqlite3_stmt* statement(const char* sql)
    {
        auto it = statements.find(std::string_view(sql));
        if (it != statements.end()) {
            sqlite3_reset(it->second);
            sqlite3_clear_bindings(it->second);
            return it->second;
        }
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
            sqlite3_finalize(stmt);
            return nullptr;
        }
        // The key is a copy of the text, so the cache does not depend on the caller's pointer.
        statements.emplace(sql, stmt);
        return stmt;
    }
    void finalizeAll()
    {
        for (auto& [sql, stmt] : statements)
            sqlite3_finalize(stmt);
        // Emptying the map makes a second call harmless: release() and later destroyState both
        // come through here.
        statements.clear();
    }
};

namespace {

ConnectionState* stateOf(sqlite3_context* ctx)
{
    return static_cast<ConnectionState*>(sqlite3_user_data(ctx));
}

// SQLite calls this when it drops the function that carries the destructor. After release() the
// cache is normally empty; it holds something only if a callback has prepared a statement since.
void destroyState(void* p)
{
    auto* state = static_cast<ConnectionState*>(p);
    state->finalizeAll();
    delete state;
}

void resultText(sqlite3_context* ctx, const std::string& text)
{
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because callers pass
    // temporaries.
    sqlite3_result_text(ctx, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

void resultError(sqlite3_context* ctx, const std::string& message)
{
    sqlite3_result_error(ctx, message.data(), static_cast<int>(message.size()));
}

// Null becomes an empty string, so callers that must tell the two apart check the value's type
// first. The text is fetched before its byte count, so that the count belongs to the UTF-8 form.
std::string argText(sqlite3_value* v)
{
    const unsigned char* t = sqlite3_value_text(v);
    return t ? std::string(reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_value_bytes(v)))
             : std::string();
}

// Runs a cached one-value query with integer arguments and returns its first
// column as the function's result (Null when there is no row).
void oneValue(sqlite3_context* ctx, const char* sql, int argc, sqlite3_value** argv)
{
    ConnectionState* state = stateOf(ctx);
    sqlite3_stmt* stmt = state->statement(sql);
    if (!stmt) {
        resultError(ctx, sqlite3_errmsg(state->db));
        return;
    }
    // SQL parameters count from 1: argv[0] is bound to ?1 and argv[1] to ?2.
    for (int i = 0; i < argc; ++i)
        sqlite3_bind_value(stmt, i + 1, argv[i]);
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW)
        sqlite3_result_value(ctx, sqlite3_column_value(stmt, 0));
    else if (rc == SQLITE_DONE)
        sqlite3_result_null(ctx);
    else
        resultError(ctx, sqlite3_errmsg(state->db));
    // The reset comes after the result is set, because the column's value is valid only until
    // then. It also keeps the statement from staying active on the connection between calls.
    sqlite3_reset(stmt);
}

// Runs statements for their effect (a procedure body).
void runBody(sqlite3_context* ctx, const char* sql)
{
    ConnectionState* state = stateOf(ctx);
    char* error = nullptr;
    // Execution stops at the first statement that fails. SQLite copies the error text into the
    // result, so the buffer can be freed right after.
    if (sqlite3_exec(state->db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        resultError(ctx, error ? error : sqlite3_errmsg(state->db));
        sqlite3_free(error);
        return;
    }
    sqlite3_result_null(ctx);
}

// The machine's local time shifted by the connection's offset: with 3600, a clock at 10:00 gives
// 11:00.
QDateTime serverNow(const ConnectionState* state)
{
    return QDateTime::currentDateTime().addSecs(state->clockOffsetSeconds);
}

// Renders a date as the session does when it turns a date into text.
std::string renderDate(const std::string& format, const QDate& date)
{
    // Fixed English names keep the text independent of the machine's locale.
    static const char* months[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                   "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    if (format == "DD/MM/YYYY")
        return date.toString(QStringLiteral("dd/MM/yyyy")).toStdString();
    // Every format other than DD/MM/YYYY ends here: 5 March 2024 gives 05-MAR-24, where the other
    // branch gives 05/03/2024. The date must be valid, since the month indexes the table.
    return date.toString(QStringLiteral("dd")).toStdString() + "-" + months[date.month() - 1] + "-"
           + date.toString(QStringLiteral("yy")).toStdString();
}

// ---- ZARIZ

void setNlsParameters(sqlite3_context* ctx, int, sqlite3_value**)
{
    // Holds for later NLS_DATE_TEXT calls on this connection; no function here sets the earlier
    // format back.
    stateOf(ctx)->nlsDateFormat = "DD/MM/YYYY";
    sqlite3_result_null(ctx);
}

// Null stays Null and text that does not parse is an error. Only the date part is rendered, so a
// time in the argument is dropped.
void nlsDateText(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    TDateTime value;
    if (!TDateTime::parseIso(QString::fromStdString(argText(argv[0])), &value)) {
        resultError(ctx, "ORA-01861: literal does not match format string");
        return;
    }
    resultText(ctx, renderDate(stateOf(ctx)->nlsDateFormat, value.date()));
}

// The clock is read on each call, so rows of one long statement can carry different seconds.
void sysdate(sqlite3_context* ctx, int, sqlite3_value**)
{
    resultText(ctx, serverNow(stateOf(ctx)).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString());
}

void sessionIdFn(sqlite3_context* ctx, int, sqlite3_value**)
{
    resultText(ctx, stateOf(ctx)->sessionId);
}

void setEmpresa(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    ConnectionState* state = stateOf(ctx);
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        state->company.reset();
    else
        state->company = sqlite3_value_double(argv[0]);
    sqlite3_result_null(ctx);
}

void getEmpresa(sqlite3_context* ctx, int, sqlite3_value**)
{
    const ConnectionState* state = stateOf(ctx);
    if (!state->company) {
        sqlite3_result_null(ctx);
        return;
    }
    const double c = *state->company;
    // A whole number goes back as an integer, so 12.0 reads as 12 while 12.5 stays a real. The
    // bound lies just below 2^53, up to which a double holds each whole number exactly.
    if (c == std::trunc(c) && std::fabs(c) < 9e15)
        sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(c));
    else
        sqlite3_result_double(ctx, c);
}

// Checks a role's password against its stored salt and hash. Success is a Null result and failure
// an SQL error; nothing is recorded in the connection's state.
void setRole(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    ConnectionState* state = stateOf(ctx);
    const std::string role = argText(argv[0]);
    const std::string password = argText(argv[1]);
    sqlite3_stmt* stmt = state->statement("SELECT SALT, HASH_SENHA FROM ZARIZ.PAPEL WHERE upper(NOME) = upper(?1)");
    if (!stmt) {
        resultError(ctx, sqlite3_errmsg(state->db));
        return;
    }
    sqlite3_bind_text(stmt, 1, role.data(), static_cast<int>(role.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(stmt) != SQLITE_ROW) {
        sqlite3_reset(stmt);
        resultError(ctx, "ORA-01919: role '" + role + "' does not exist");
        return;
    }
    // Both columns are copied before the reset, which ends the life of SQLite's text pointers.
    const QString salt = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    const QString hash = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1)));
    sqlite3_reset(stmt);
    // The comparison is case-sensitive and passwordHash gives lowercase hex, so the stored hash
    // must be lowercase too.
    if (passwordHash(salt, QString::fromStdString(password)) != hash) {
        resultError(ctx, "ORA-01979: missing or invalid password for role '" + role + "'");
        return;
    }
    sqlite3_result_null(ctx);
}

// Turns a database error text into the stored message whose TRECHO occurs in it, ignoring the case
// of ASCII letters. When several occur, the lowest ID_MENSAGEM wins, so specific fragments need
// lower numbers than general ones.
void mensagemErro(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    ConnectionState* state = stateOf(ctx);
    sqlite3_stmt* stmt = state->statement(
        "SELECT MENSAGEM FROM ZARIZ.MENSAGEM_ERRO WHERE instr(upper(?1), upper(TRECHO)) > 0 ORDER BY ID_MENSAGEM LIMIT 1");
    if (!stmt) {
        resultError(ctx, sqlite3_errmsg(state->db));
        return;
    }
    sqlite3_bind_value(stmt, 1, argv[0]);
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        sqlite3_result_value(ctx, sqlite3_column_value(stmt, 0));
    } else {
        // Not a known message: the user sees the database's own text.
        sqlite3_result_value(ctx, argv[0]);
    }
    sqlite3_reset(stmt);
}

// ---- ZARIZ_FIS

void gravaInconsistencia(sqlite3_context* ctx, int, sqlite3_value**)
{
    // Copies the pending rows in the order of their ids and leaves them in place; deleting them is
    // a separate call to ZERA_INCONSISTENCIA, which has to come after this one.
    runBody(ctx,
            "INSERT INTO ZARIZ_FIS.INCONSISTENCIA_CONTABILIZACAO "
            "(CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO) "
            "SELECT CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO "
            "FROM ZARIZ_FIS.INCONSISTENCIA_PENDENTE ORDER BY ID_INCONSISTENCIA");
}

void zeraInconsistencia(sqlite3_context* ctx, int, sqlite3_value**)
{
    runBody(ctx, "DELETE FROM ZARIZ_FIS.INCONSISTENCIA_PENDENTE");
}

// ---- ZARIZ_PEC

void nomePecuaristaLote(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    // The argument is an ID_LOTE_ABATE, whereas NOME_PECUARISTA below takes an
    // ID_ORDEM_COMPRA_GADO; an id of the wrong kind raises no error and simply looks up another
    // row.
    oneValue(ctx,
             "SELECT E.NOME FROM ZARIZ_PEC.LOTE_ABATE_PROPRIETARIO P "
             "JOIN ZARIZ_VEN.ENTIDADE E ON E.ID_ENTIDADE = P.ID_ENTIDADE WHERE P.ID_LOTE_ABATE = ?1",
             argc, argv);
}

void nomePecuarista(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    oneValue(ctx,
             "SELECT E.NOME FROM ZARIZ_PEC.ORDEM_COMPRA_GADO O "
             "JOIN ZARIZ_VEN.ENTIDADE E ON E.ID_ENTIDADE = O.ID_ENTIDADE_PROPRIETARIO "
             "WHERE O.ID_ORDEM_COMPRA_GADO = ?1",
             argc, argv);
}

void propriedadeMunicipio(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    // The joins are inner ones, so a lot without an order, or an order without a property, yields
    // no row and therefore Null.
    oneValue(ctx,
             "SELECT P.MUNICIPIO FROM ZARIZ_PEC.LOTE_ABATE L "
             "JOIN ZARIZ_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO "
             "JOIN ZARIZ_PEC.PROPRIEDADE_RURAL P ON P.ID_PROPRIEDADE_RURAL = O.ID_PROPRIEDADE_RURAL "
             "WHERE L.ID_LOTE_ABATE = ?1",
             argc, argv);
}

void propriedadeUf(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    // Follows the same joins as the MUNICIPIO query; the two must change together to describe the
    // same property.
    oneValue(ctx,
             "SELECT P.UF FROM ZARIZ_PEC.LOTE_ABATE L "
             "JOIN ZARIZ_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO "
             "JOIN ZARIZ_PEC.PROPRIEDADE_RURAL P ON P.ID_PROPRIEDADE_RURAL = O.ID_PROPRIEDADE_RURAL "
             "WHERE L.ID_LOTE_ABATE = ?1",
             argc, argv);
}

void currais(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    // The inner query removes duplicates and sorts before the numbers are joined: 7, 3 and 7 give
    // "3, 7". With no rows the aggregate still returns one row, holding Null.
    oneValue(ctx,
             "SELECT group_concat(NUMERO, ', ') FROM (SELECT DISTINCT C.NUMERO FROM ZARIZ_PEC.LOTE_ABATE_CURRAL LAC "
             "JOIN ZARIZ_PEC.CURRAL C ON C.ID_CURRAL = LAC.ID_CURRAL WHERE LAC.ID_LOTE_ABATE = ?1 ORDER BY C.NUMERO)",
             argc, argv);
}

void gtaLoteAbate(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    // SERIE A with NUMERO 12 gives A-12, and without a series just 12. Rows of the order that name
    // no lot count for each of its lots. A Null second argument matches only those rows, because
    // comparing with Null is never true.
    oneValue(ctx,
             "SELECT group_concat(T, ', ') FROM (SELECT CASE WHEN SERIE IS NULL OR SERIE = '' THEN NUMERO "
             "ELSE SERIE || '-' || NUMERO END AS T FROM ZARIZ_PEC.GTA WHERE ID_ORDEM_COMPRA_GADO = ?1 "
             "AND (ID_LOTE_ABATE IS NULL OR ID_LOTE_ABATE = ?2) ORDER BY ID_GTA)",
             argc, argv);
}

struct FunctionEntry {
    const char* name;
    // SQLite rejects a call with another number of arguments. For the lookups this is also the
    // number of values bound, so it must match the parameters in their SQL.
    int args;
    void (*fn)(sqlite3_context*, int, sqlite3_value**);
};

// The dots are part of the registered names, so SQL has to write each dotted name as a single
// quoted identifier.
const FunctionEntry kFunctions[] = {
    {"SYSDATE", 0, sysdate},
    {"ZARIZ.SESSION_ID", 0, sessionIdFn},
    {"ZARIZ.NLS_DATE_TEXT", 1, nlsDateText},
    {"ZARIZ.SET_NLS_PARAMETERS", 0, setNlsParameters},
    {"ZARIZ.SET_ROLE", 2, setRole},
    {"ZARIZ.PKG_ZARIZ.SET_EMPRESA", 1, setEmpresa},
    {"ZARIZ.PKG_ZARIZ.GET_EMPRESA", 0, getEmpresa},
    {"ZARIZ.PKG_ERRO.MENSAGEM_ERRO", 1, mensagemErro},
    {"ZARIZ_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA", 0, gravaInconsistencia},
    {"ZARIZ_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA", 0, zeraInconsistencia},
    {"ZARIZ_PEC.PKG_LOTE_ABATE.NOME_PECUARISTA_LOTE", 1, nomePecuaristaLote},
    {"ZARIZ_PEC.PKG_LOTE_ABATE.NOME_PECUARISTA", 1, nomePecuarista},
    {"ZARIZ_PEC.PKG_LOTE_ABATE.PROPRIEDADE_RURAL_MUNICIPIO", 1, propriedadeMunicipio},
    {"ZARIZ_PEC.PKG_LOTE_ABATE.PROPRIEDADE_RURAL_UF", 1, propriedadeUf},
    {"ZARIZ_PEC.PKG_LOTE_ABATE.CURRAIS", 1, currais},
    {"ZARIZ_PEC.PKG_REGISTRO_ABATE.GTA_LOTE_ABATE", 2, gtaLoteAbate},
};

} // namespace

// Hashes the UTF-8 bytes of salt, colon and password into 64 lowercase hex digits. Changing the
// separator, the encoding or the order would make the stored hashes stop matching.
QString passwordHash(const QString& salt, const QString& password)
{
    return QString::fromLatin1(
        QCryptographicHash::hash((salt + QLatin1Char(':') + password).toUtf8(), QCryptographicHash::Sha256).toHex());
}

// The returned pointer is for the other methods of this class; callers must not delete it or use
// it after the connection closes.
ConnectionState* StoredPrograms::install(sqlite3* db)
{
    auto* state = new ConnectionState; // owned by the connection: freed by destroyState
    state->db = db;
    state->sessionId = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
    const size_t count = std::size(kFunctions);
    for (size_t i = 0; i < count; ++i) {
        const FunctionEntry& f = kFunctions[i];
        // The last registration carries the destructor, so the state is freed
        // exactly once, when the connection closes.
        sqlite3_create_function_v2(db, f.name, f.args, SQLITE_UTF8, state, f.fn, nullptr, nullptr,
                                   i + 1 == count ? destroyState : nullptr);
    }
    return state;
}

// Needed before closing, because sqlite3_close refuses while prepared statements remain. The state
// and the functions stay usable, but a lookup run afterwards fills the cache again. Null is
// accepted.
void StoredPrograms::release(ConnectionState* state)
{
    if (state)
        state->finalizeAll();
}

QString StoredPrograms::sessionId(const ConnectionState* state)
{
    return QString::fromStdString(state->sessionId);
}

// Replaces the earlier offset rather than adding to it; the next SYSDATE call uses it.
void StoredPrograms::setClockOffset(ConnectionState* state, qint64 seconds)
{
    state->clockOffsetSeconds = seconds;
}

// Rounds to the nearest whole number, halves away from zero: a company of 12.5 is 13 here, while
// GET_EMPRESA returns 12.5.
std::optional<qint64> StoredPrograms::company(const ConnectionState* state)
{
    if (!state->company)
        return std::nullopt;
    return static_cast<qint64>(std::llround(*state->company));
}

} // namespace hostdb

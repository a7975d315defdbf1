/*
 * Fills a host database with invented but repeatable rows. For a folder, generate creates the
 * schemas and inserts master data, orders, lots and allocations in one SQLite transaction, taking
 * its random choices from a single seeded generator. The order of those draws is part of the
 * result: a draw added, removed or moved changes the rows that follow it. For a server address, a
 * nested call to generate makes the same rows in a scratch folder, which are then read back table
 * by table and sent as COPY text.
 */
#include "DemoData.h"
#include "HostDatabase.h"
#include "PgHostDatabase.h"
#include "PgSession.h"
#include "ServerAddress.h"
#include "SqliteStatement.h"
#include "StoredPrograms.h"

#include <QAtomicInt>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <vector>

namespace hostdb {

namespace {

// splitmix64: small, fast, and the same sequence on every platform.
class Random {
public:
    explicit Random(quint64 seed) : state_(seed) {}
    quint64 next()
    {
        // The state only moves by a fixed step, wrapping on overflow, and the mixing works on the
        // copy z, so a seed of 0 serves as well as another.
        quint64 z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // n must be at least 1, since the remainder of a division by zero is undefined.
    int below(int n) { return static_cast<int>(next() % static_cast<quint64>(n)); }
    // Both ends are included: between(5, 60) is 5 + below(56), so 5 to 60.
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }
    // chance(15) holds for the draws 0 to 14 out of 0 to 99; it uses up one draw whatever the
    // answer.
    bool chance(int percent) { return below(100) < percent; }
    template <class T, size_t N> const T& pick(const std::array<T, N>& a) { return a[below(static_cast<int>(N))]; }

private:
    quint64 state_;
};

// The codes in kCompanies run from 1 without gaps, in array order: generate uses code - 1 as the
// index of a company's lot counter.
struct Company {
    int code;
    const char* name;
    const char* city;
    const char* state;
    int sif;
};

// One company's legal name carries accented lower-case letters on purpose.
const std::array<Company, 4> kCompanies{{
    {1, "FRIGORIFICO ZARIZ LTDA", "Campo Grande", "MS", 1234},
    {2, "Frigorífico São João do Araguaia S.A.", "Araçatuba", "SP", 2345},
    {3, "MATADOURO BOM PASTO LTDA", "Cuiabá", "MT", 3456},
    {4, "ZARIZ ALIMENTOS S.A.", "Goiânia", "GO", 4567},
}};

// Lots store the id, so two destinations with one description stay distinct rows.
struct Destination {
    int id;
    const char* code;
    int priority;
    const char* description;
};

// Two destinations share a description with different priorities.
const std::array<Destination, 5> kDestinations{{
    {1, "UE", 1, "UNIÃO EUROPÉIA"},
    {2, "CHN", 2, "CHINA"},
    {3, "MI", 3, "MERCADO INTERNO"},
    {4, "RUS", 4, "RÚSSIA"},
    {5, "MI2", 5, "MERCADO INTERNO"},
}};

const std::array<const char*, 16> kFirstNames{{"JOÃO", "JOSÉ", "ANTÔNIO", "MARIA", "ANA", "PEDRO", "CARLOS",
                                                "FRANCISCO", "LUIZ", "PAULO", "MARCOS", "LUCAS", "RAFAEL",
                                                "FERNANDA", "JULIANA", "SEBASTIÃO"}};
const std::array<const char*, 16> kLastNames{{"SILVA", "SANTOS", "OLIVEIRA", "SOUZA", "RODRIGUES", "FERREIRA",
                                               "ALVES", "PEREIRA", "LIMA", "GOMES", "COSTA", "RIBEIRO",
                                               "MARTINS", "CARVALHO", "ARAÚJO", "MELO"}};
const std::array<const char*, 8> kFarmWords{{"FAZENDA BOA VISTA", "FAZENDA SANTA RITA", "FAZENDA SÃO JORGE",
                                             "FAZENDA PRIMAVERA", "FAZENDA ESPERANÇA", "SÍTIO TRÊS IRMÃOS",
                                             "FAZENDA RECANTO", "FAZENDA MORRO ALTO"}};
// Name and state are picked together, so a farm never gets a town in the wrong state.
struct Town {
    const char* name;
    const char* state;
};
const std::array<Town, 12> kTowns{{{"Campo Grande", "MS"}, {"Dourados", "MS"}, {"Três Lagoas", "MS"},
                                   {"Aquidauana", "MS"}, {"Cuiabá", "MT"}, {"Rondonópolis", "MT"},
                                   {"Cáceres", "MT"}, {"Araçatuba", "SP"}, {"Presidente Prudente", "SP"},
                                   {"Rio Verde", "GO"}, {"Jataí", "GO"}, {"Paranaíba", "MS"}}};
// Travel times are texts: "9:30" sorts above "12:00" on purpose.
const std::array<const char*, 8> kTravelTimes{{"02:30", "04:00", "06:15", "08:00", "10:45", "12:00", "9:30", "3:15"}};

// Stored as plain numbers in the items. Random kinds are drawn with between(1, 5), so the values
// must stay a gapless 1 to 5, and a new kind needs those calls widened.
enum Kind { Boi = 1, Vaca = 2, Novilho = 3, Novilha = 4, Touro = 5 };

// The text is UTF-8. In s(...).c_str() the pointer lasts only to the end of the full expression,
// so it may be passed to a call but not kept.
std::string s(const QString& q) { return q.toStdString(); }

} // namespace

namespace {

// Tables whose rows the schema scripts already write, and the parameter rows
// (those of the demo's other workstation belong to no session of the server).
bool copiedToServer(const QString& table)
{
    static const QStringList skipped{QStringLiteral("ZARIZ.ZARIZ_SESSION"), QStringLiteral("ZARIZ.PAPEL"),
                                     QStringLiteral("ZARIZ.MENSAGEM_ERRO"), QStringLiteral("ZARIZ.CONFIG_ZARIZ"),
                                     QStringLiteral("ZARIZ_PEC.ESPECIE_GADO")};
    // Takes the name as SCHEMA.TABLE; case is ignored because the table part comes from the SQLite
    // catalogue as the schema script spelled it.
    return !skipped.contains(table, Qt::CaseInsensitive);
}

// One value in COPY's text format.
void appendCopyValue(QByteArray& out, sqlite3_stmt* stmt, int column)
{
    // SQLite types each value rather than the column, so the form is chosen anew for each cell.
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_NULL:
        // COPY's mark for null. An empty text adds nothing to the field instead, so the two stay
        // apart on the server.
        out += "\\N";
        return;
    case SQLITE_INTEGER:
        out += QByteArray::number(sqlite3_column_int64(stmt, column));
        return;
    case SQLITE_FLOAT:
        // 17 significant digits are enough to read back the identical double.
        out += QByteArray::number(sqlite3_column_double(stmt, column), 'g', 17);
        return;
    default:
        break;
    }
    // The text is fetched before its size: the first call may convert the value to UTF-8, and the
    // second then counts the bytes of that form.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    const int size = sqlite3_column_bytes(stmt, column);
    for (int i = 0; i < size; ++i) {
        // Tab separates columns and newline ends a row, so inside a value they must be escaped: a
        // raw tab in "a b" would make two columns. The bytes of accented UTF-8 letters are all
        // above the ASCII range and never match these cases.
        switch (text[i]) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out += text[i];
        }
    }
}

// The same demo data on a server: made in a scratch folder, then copied in
// table by table, in one transaction with the schemas (and with dropping the
// old ones, when they are replaced): the server shows the old database until
// the new one is complete, and keeps it when the run is cut short.
DemoSummary generateOnServer(const QString& url, const DemoOptions& o)
{
    // The folder is deleted when this object goes out of scope, so the connection to it is closed
    // before the function returns.
    QTemporaryDir scratch;
    if (!scratch.isValid())
        throw EDatabaseError(QStringLiteral("Cannot create a temporary folder for the demo data."));
    DemoOptions local = o;
    local.rolePassword.clear(); // the server checks its roles itself
    // The path is a local folder, so this nested call takes the SQLite branch of generate. It runs
    // before the server is contacted: a failure here leaves the server untouched.
    const DemoSummary summary = DemoData::generate(scratch.path(), local);

    PgSession server(url);
    // PostgreSQL also undoes schema changes with a transaction, so the drop and the install below
    // belong to it as much as the rows do.
    server.exec("BEGIN");
    if (o.replace)
        PgHostDatabase::drop(server);
    PgHostDatabase::install(server);
    // A number per call keeps connection names apart when this runs more than once in a process.
    static QAtomicInt counter;
    const QString name = QStringLiteral("hostdb-copy-%1").arg(counter.fetchAndAddRelaxed(1));
    HostDatabase::open(scratch.path(), name);
    QStringList copied;
    try {
        sqlite3* db = HostDatabase::nativeHandle(name);
        for (const QString& schema : schemaNames()) {
            QStringList tables;
            {
                // Each schema is a database attached to the connection, with a catalogue of its
                // own. The names are collected in an inner block so that this statement is
                // finished before the tables are read.
                SqliteStatement list(db, s(QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type = 'table' ORDER BY name")
                                               .arg(schema)).c_str());
                while (sqlite3_step(list.get()) == SQLITE_ROW)
                    tables << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(list.get(), 0)));
            }
            for (const QString& table : tables) {
                const QString qualified = schema + QLatin1Char('.') + table;
                if (!copiedToServer(qualified))
                    continue;
                // No column list goes to copyIn, so a table must declare its columns in the same
                // order in the SQLite and the server schema.
                SqliteStatement rows(db, s(QStringLiteral("SELECT * FROM %1").arg(qualified)).c_str());
                const int columns = sqlite3_column_count(rows.get());
                // Holds one whole table in memory before it is sent. A row of 7, null and "A"
                // becomes 7, tab, \N, tab, A, newline.
                QByteArray data;
                while (sqlite3_step(rows.get()) == SQLITE_ROW) {
                    for (int c = 0; c < columns; ++c) {
                        if (c > 0)
                            data += '\t';
                        appendCopyValue(data, rows.get(), c);
                    }
                    data += '\n';
                }
                // PostgreSQL folds unquoted names to lower case, so the upper-case names of the
                // SQLite side are lowered to match.
                server.copyIn(qualified.toLower(), data);
                copied << qualified.toLower();
            }
        }
    } catch (...) {
        // The exception leaves before COMMIT, so nothing of this run becomes visible on the
        // server.
        HostDatabase::close(name);
        throw;
    }
    HostDatabase::close(name);
    // Must come before the VACUUM, which PostgreSQL refuses to run inside a transaction.
    server.exec("COMMIT");
    // Freshly copied rows: the planner needs their statistics, and reading
    // them should not first have to mark every row as committed.
    server.exec(("VACUUM (ANALYZE) " + copied.join(QStringLiteral(", "))).toUtf8());
    return summary;
}

} // namespace

DemoSummary DemoData::generate(const QString& folder, const DemoOptions& o)
{
    if (isServerAddress(folder))
        return generateOnServer(folder, o);
    // Writes the schemas, including the rows their scripts bring along; what follows only adds to
    // them.
    HostDatabase::create(folder);
    static QAtomicInt counter;
    const QString name = QStringLiteral("hostdb-demo-%1").arg(counter.fetchAndAddRelaxed(1));
    HostDatabase::open(folder, name);
    DemoSummary summary;
    try {
        sqlite3* db = HostDatabase::nativeHandle(name);
        for (const QString& schema : schemaNames()) {
            // Set per attached schema and before BEGIN, because SQLite does not change the journal
            // mode inside a transaction. Without a journal there is no rollback: after a failed
            // run the folder must be made anew.
            execSql(db, s(QStringLiteral("PRAGMA %1.journal_mode = OFF").arg(schema)).c_str());
            execSql(db, s(QStringLiteral("PRAGMA %1.synchronous = OFF").arg(schema)).c_str());
        }
        // One transaction for all rows spares a commit per insert.
        execSql(db, "BEGIN");
        Random rng(o.seed);

        // As in the other inserts here, values go by position without column names, so a changed
        // table definition needs its bind numbers changed too. The statement is prepared once and
        // run for each row.
        SqliteStatement company(db, "INSERT INTO ZARIZ_FIS.EMPRESA VALUES (?1, ?2, ?3, ?4, ?5)");
        for (const Company& c : kCompanies)
            company.bind(1, c.code).bind(2, c.name).bind(3, c.city).bind(4, c.state).bind(5, c.sif).run();
        summary.companies = static_cast<int>(kCompanies.size());

        SqliteStatement destination(db, "INSERT INTO ZARIZ_PEC.DESTINO_ABATE VALUES (?1, ?2, ?3, ?4)");
        for (const Destination& d : kDestinations)
            destination.bind(1, d.id).bind(2, d.code).bind(3, d.priority).bind(4, d.description).run();

        // Negative options count as zero.
        const int totalLots = std::max(0, o.days) * std::max(0, o.lotsPerDay);
        // One entity for every two lots, but at least 60: 3 days of 40 lots give 120 / 2 = 60, and
        // 10 days give 200. The floor also keeps between(1, entities) valid when there are no
        // lots.
        const int entities = std::max(60, totalLots / 2);
        SqliteStatement entity(db, "INSERT INTO ZARIZ_VEN.ENTIDADE VALUES (?1, ?2)");
        for (int id = 1; id <= entities; ++id) {
            // Names may repeat, also within one person's two surnames; the id tells entities
            // apart.
            const std::string nm = std::string(rng.pick(kFirstNames)) + " " + rng.pick(kLastNames) + " "
                                   + rng.pick(kLastNames);
            entity.bind(1, id).bind(2, nm).run();
        }
        summary.entities = entities;

        const int farms = 200;
        SqliteStatement farm(db, "INSERT INTO ZARIZ_PEC.PROPRIEDADE_RURAL VALUES (?1, ?2, ?3, ?4)");
        for (int id = 1; id <= farms; ++id) {
            const Town& t = rng.pick(kTowns);
            // The id at the end makes each farm name unique although only eight base names exist.
            farm.bind(1, id).bind(2, std::string(rng.pick(kFarmWords)) + " " + std::to_string(id))
                .bind(3, t.name).bind(4, t.state).run();
        }

        const int pens = 80;
        SqliteStatement pen(db, "INSERT INTO ZARIZ_PEC.CURRAL VALUES (?1, ?2)");
        // Padded to two digits: pen 7 is C07, pen 80 is C80.
        for (int id = 1; id <= pens; ++id)
            pen.bind(1, id).bind(2, s(QStringLiteral("C%1").arg(id, 2, 10, QLatin1Char('0')))).run();

        SqliteStatement order(db, "INSERT INTO ZARIZ_PEC.ORDEM_COMPRA_GADO VALUES (?1, ?2, ?3, ?4, ?5)");
        SqliteStatement receipt(db, "INSERT INTO ZARIZ_PEC.RECEBIMENTO_GADO VALUES (?1, ?2, ?3)");
        SqliteStatement item(db, "INSERT INTO ZARIZ_PEC.ITEM_RECEBIMENTO_GADO VALUES (?1, ?2, ?3, ?4)");
        SqliteStatement lot(db, "INSERT INTO ZARIZ_PEC.LOTE_ABATE VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
        SqliteStatement lotOwner(db, "INSERT INTO ZARIZ_PEC.LOTE_ABATE_PROPRIETARIO VALUES (?1, ?2)");
        SqliteStatement allocation(db, "INSERT INTO ZARIZ_PEC.LOTE_ABATE_CURRAL VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
        SqliteStatement gta(db, "INSERT INTO ZARIZ_PEC.GTA VALUES (?1, ?2, ?3, ?4, ?5)");
        SqliteStatement settlement(db, "INSERT INTO ZARIZ_PEC.ACERTO VALUES (?1, ?2)");
        SqliteStatement returned(db, "INSERT INTO ZARIZ_PEC.ACERTO_DEVOLUCAO VALUES (?1, ?2, ?3, ?4)");

        // Last id given out per table. They are raised before use, so ids start at 1 and run on
        // across days.
        qint64 orderId = 0, receiptId = 0, itemId = 0, lotId = 0, allocationId = 0, gtaId = 0,
               settlementId = 0, returnId = 0;

        for (int day = 0; day < o.days; ++day) {
            const std::string date = s(o.date.addDays(day).toString(Qt::ISODate));
            // Lot numbers of a day are a shuffled range, so that ordering by
            // number and by sequence differ.
            std::vector<int> numbers(static_cast<size_t>(std::max(0, o.lotsPerDay)));
            // Numbers start again at 1001 each day and are shared out over all companies, so a
            // number is unique only within its date.
            for (size_t i = 0; i < numbers.size(); ++i)
                numbers[i] = 1001 + static_cast<int>(i);
            // Swaps each place, from the last down, with a random one at or before it. With three
            // lots, i = 3 draws from places 0 to 2 and i = 2 from 0 to 1; place 0 then has no
            // choice left.
            for (size_t i = numbers.size(); i > 1; --i)
                std::swap(numbers[i - 1], numbers[static_cast<size_t>(rng.below(static_cast<int>(i)))]);
            // One counter per company, indexed by code - 1 and back at zero each day.
            std::array<int, 5> sequence{};

            // The purchase order that lots are being added to. It is declared inside the day, so
            // its id is 0 for the first lot of each date and an order never spans two dates.
            struct OrderInfo {
                qint64 id = 0;
                int company = 0;
                qint64 firstReceipt = 0;
                std::vector<std::pair<int, qint64>> items; // kind, item id
            } current;

            for (int i = 0; i < o.lotsPerDay; ++i) {
                // A new purchase order for most lots; some lots share the previous one.
                if (current.id == 0 || !rng.chance(15)) {
                    // Drops the old order's items; otherwise the search by kind further down could
                    // tie a lot to another order's animals.
                    current = OrderInfo{};
                    current.id = ++orderId;
                    // A first draw below 7 out of 10 picks between the first two companies, else
                    // between the last two: about 35% each for codes 1 and 2, and 15% each for 3
                    // and 4.
                    current.company = kCompanies[static_cast<size_t>(rng.below(10) < 7 ? rng.below(2) : 2 + rng.below(2))].code;
                    const int acessor = rng.between(1, entities);
                    order.bind(1, current.id).bind(2, current.company).bind(3, acessor);
                    // Null is bound explicitly because SQLite keeps a statement's bindings across
                    // runs: skipping the column would repeat the previous row's value.
                    if (rng.chance(40))
                        order.bindNull(4);
                    else
                        order.bind(4, rng.between(1, entities));
                    order.bind(5, rng.between(1, farms)).run();
                    const int receipts = rng.between(1, 3);
                    for (int r = 0; r < receipts; ++r) {
                        receipt.bind(1, ++receiptId).bind(2, current.id);
                        if (rng.chance(5))
                            receipt.bindNull(3);
                        else
                            receipt.bind(3, rng.pick(kTravelTimes));
                        receipt.run();
                        // Items that a lot turns out to need later are added to this first
                        // receipt.
                        if (r == 0)
                            current.firstReceipt = receiptId;
                        const int items = rng.between(1, 2);
                        for (int k = 0; k < items; ++k) {
                            const int kind = rng.between(1, 5);
                            item.bind(1, ++itemId).bind(2, receiptId).bind(3, kind).bind(4, rng.between(5, 60)).run();
                            // Remembered with its kind for the lots of this order. A kind may
                            // occur twice; the search takes the first.
                            current.items.emplace_back(kind, itemId);
                        }
                    }
                    const int certificates = rng.between(1, 2);
                    for (int g = 0; g < certificates; ++g) {
                        gta.bind(1, ++gtaId).bind(2, current.id);
                        gta.bindNull(3); // order-wide; some are tied to a lot below
                        // Numbers have six digits, 100000 to 999999. The series is either "A" or
                        // an empty text, not null.
                        gta.bind(4, rng.chance(50) ? "A" : "").bind(5, std::to_string(100000 + rng.below(900000))).run();
                    }
                    // A quarter of the orders get a settlement, with at least one return line. The
                    // returned kind is drawn on its own and need not be among the order's items.
                    if (rng.chance(25)) {
                        settlement.bind(1, ++settlementId).bind(2, current.id).run();
                        const int lines = rng.between(1, 2);
                        for (int k = 0; k < lines; ++k) {
                            returned.bind(1, ++returnId).bind(2, settlementId).bind(3, rng.between(1, 5))
                                .bind(4, rng.between(1, 3)).run();
                            ++summary.returns;
                        }
                    }
                    ++summary.orders;
                }

                const int companyIndex = current.company - 1;
                // Counts from 1 within company and date: three lots of companies 1, 2 and 1 get 1,
                // 1 and 2.
                const int seq = ++sequence[static_cast<size_t>(companyIndex)];
                lot.bind(1, ++lotId).bind(2, current.id).bind(3, date).bind(4, seq)
                    .bind(5, numbers[static_cast<size_t>(i)]).bind(6, rng.chance(40) ? 1 : 0);
                if (rng.chance(10))
                    lot.bindNull(7);
                else
                    lot.bind(7, kDestinations[static_cast<size_t>(rng.below(5))].id);
                // Written before the owner, certificate and allocation rows that carry its id.
                lot.run();
                ++summary.lots;
                if (rng.chance(25))
                    lotOwner.bind(1, lotId).bind(2, rng.between(1, entities)).run();
                if (rng.chance(30)) {
                    gta.bind(1, ++gtaId).bind(2, current.id).bind(3, lotId).bind(4, "B")
                        .bind(5, std::to_string(100000 + rng.below(900000))).run();
                }

                // Which kinds the lot holds: males only, females only, both,
                // two male kinds, or animals that all left (nothing to slaughter).
                const int pattern = rng.below(100);
                std::vector<int> kinds;
                bool empty = false;
                // The bounds are cumulative, giving shares of 30, 25, 30, 10 and 5 percent. A draw
                // of 57 fails the first two tests and passes < 85, so the lot holds Boi and Vaca.
                if (pattern < 30) kinds = {rng.chance(50) ? Boi : Touro};
                else if (pattern < 55) kinds = {rng.chance(50) ? Vaca : Novilha};
                else if (pattern < 85) kinds = {Boi, Vaca};
                else if (pattern < 95) kinds = {Boi, Novilho};
                else { kinds = {Boi}; empty = true; }

                for (int kind : kinds) {
                    qint64 itemOfKind = 0;
                    for (const auto& [k, id] : current.items)
                        if (k == kind) { itemOfKind = id; break; }
                    // The order has no item of this kind yet, as when it only bought Vaca and the
                    // lot holds Boi too. One is added and remembered, so that a later lot sharing
                    // the order uses it again.
                    if (itemOfKind == 0) {
                        item.bind(1, ++itemId).bind(2, current.firstReceipt).bind(3, kind).bind(4, rng.between(5, 60)).run();
                        current.items.emplace_back(kind, itemId);
                        itemOfKind = itemId;
                    }
                    // A kind may be split over two allocations; their pens are drawn independently
                    // and can coincide.
                    const int parts = rng.between(1, 2);
                    for (int p = 0; p < parts; ++p) {
                        allocation.bind(1, ++allocationId).bind(2, lotId).bind(3, itemOfKind)
                            .bind(4, rng.between(1, pens));
                        if (empty) {
                            // The lot keeps its allocation rows with all counts at zero, which
                            // differs from a lot without allocations.
                            allocation.bind(5, 0).bind(6, 0).bind(7, 0).bind(8, 0);
                        } else {
                            // The head count, 3 to 40, is drawn on its own and not deducted from
                            // the item's quantity. The other three columns are 1 in about 10, 8
                            // and 5 percent of the rows.
                            allocation.bind(5, rng.between(3, 40)).bind(6, rng.chance(10) ? 1 : 0)
                                .bind(7, rng.chance(8) ? 1 : 0).bind(8, rng.chance(5) ? 1 : 0);
                        }
                        allocation.run();
                        ++summary.allocations;
                    }
                }
            }
        }

        // Findings the accounting check leaves when it fails.
        SqliteStatement finding(db, "INSERT INTO ZARIZ_FIS.INCONSISTENCIA_PENDENTE VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
        const std::array<const char*, 4> species{{"NFE", "CTE", "ACERTO", "ROMANEIO"}};
        for (int i = 1; i <= o.inconsistencies; ++i) {
            std::string description = "Conta contábil não encontrada para o evento " + std::to_string(100 + i)
                                      + " do documento.";
            // Findings 3, 6, 9 and so on get a long description, the others a single sentence.
            if (i % 3 == 0)
                description += " O plano de contas da empresa não tem a conta de contrapartida configurada para "
                               "a natureza de operação informada no documento, e o lançamento não pode ser "
                               "gerado até que o cadastro seja corrigido pelo setor de contabilidade.";
            // Company and date cycle with i instead of being drawn: finding 1 goes to index 1,
            // company 2, one day before the first slaughter date; finding 5 has 5 % 5 = 0 and
            // falls on that date.
            finding.bind(1, i).bind(2, kCompanies[static_cast<size_t>(i % 4)].code)
                .bind(3, s(o.date.addDays(-(i % 5)).toString(Qt::ISODate)))
                .bind(4, std::to_string(5000 + i)).bind(5, rng.pick(species))
                .bind(6, std::to_string(20000 + i)).bind(7, description).run();
        }

        // A parameter row another workstation left behind: never read by ours.
        SqliteStatement sessionRow(db, "INSERT INTO ZARIZ.ZARIZ_SESSION VALUES (?1, ?2, ?3, ?4)");
        sessionRow.bind(1, "DEMO-OUTRA-ESTACAO").bind(2, "*BDE*USER NAME").bindNull(3).bind(4, 1).run();
        sessionRow.bind(1, "DEMO-OUTRA-ESTACAO").bind(2, "*BDE*LANGUAGE").bind(3, "2").bind(4, 2).run();

        // Without a password the role's row is left as the schema script made it.
        if (!o.rolePassword.isEmpty()) {
            // The salt comes from the seed so that the same options give the same bytes.
            const QString salt = QString::number(o.seed * 2654435761ULL + 17, 16);
            // Replaces rather than only inserts, because the schema scripts already write rows to
            // this table.
            SqliteStatement role(db, "INSERT OR REPLACE INTO ZARIZ.PAPEL VALUES (?1, ?2, ?3)");
            // The salt is stored beside the hash, as checking a password needs both; the password
            // itself is not written.
            role.bind(1, "ZARIZ_USER").bind(2, s(salt)).bind(3, s(passwordHash(salt, o.rolePassword))).run();
        }
        execSql(db, "COMMIT");
    } catch (...) {
        // Frees the connection name and the files before the error goes on to the caller.
        HostDatabase::close(name);
        throw;
    }
    // Closed before returning, since generateOnServer opens the same folder again under another
    // name.
    HostDatabase::close(name);
    return summary;
}

} // namespace hostdb

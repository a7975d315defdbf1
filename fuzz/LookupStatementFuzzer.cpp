// The lookup dialogs' search on SQLite with random column names, values,
// search kinds and letter cases: the statement the dialog builds must
// prepare, and it must return exactly the rows whose value matches as the
// user asked, whatever quotes, wildcards or comment marks the name and the
// value hold. The expected rows are worked out here, without SQL.
#include <QCoreApplication>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <cstdio>
#include <cstdlib>
#include <fuzzer/FuzzedDataProvider.h>
#include <set>
#include <vector>

#include "lookup/LookupStatement.h"

namespace {

using LookupStatement::LetterCase;

const char* const kOperators[] = {"Iniciado", "Finalizado", "Contendo", "=", "<", "<=", ">", ">=", "<>"};

QSqlDatabase& database()
{
    static QSqlDatabase db = [] {
        QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fuzz"));
        d.setDatabaseName(QStringLiteral(":memory:"));
        if (!d.open())
            std::abort();
        return d;
    }();
    return db;
}

[[noreturn]] void fail(const QString& what);

// One table per column name, made the first time the name comes and kept
// empty between inputs: each input fills it inside a transaction and rolls
// back. Making a table per input cost more than the search itself. When too
// many names have come, the database starts over empty (closing an
// in-memory database drops it whole; dropping the tables one by one costs
// more the more there are).
class Tables {
public:
    // The table with the column `column`, made when it is new.
    QString forColumn(const QString& column)
    {
        const auto known = tables_.constFind(column);
        if (known != tables_.constEnd())
            return *known;
        if (tables_.size() >= kMostTables)
            startOver();
        const QString table = QStringLiteral("t%1").arg(next_++);
        QSqlQuery create(database());
        if (!create.exec(QStringLiteral("CREATE TABLE %1 (row_key INTEGER PRIMARY KEY, %2 TEXT)")
                             .arg(table, LookupStatement::quoteIdentifier(column))))
            fail(QStringLiteral("table with column ") + column + QStringLiteral(": ") + create.lastError().text());
        tables_.insert(column, table);
        return table;
    }

private:
    static constexpr qsizetype kMostTables = 256;

    void startOver()
    {
        QSqlDatabase& db = database();
        db.close();
        if (!db.open())
            fail(db.lastError().text());
        tables_.clear();
    }

    QHash<QString, QString> tables_;
    int next_ = 0;
};

[[noreturn]] void fail(const QString& what)
{
    std::fprintf(stderr, "lookup statement: %s\n", what.toUtf8().constData());
    std::abort();
}

QString text(FuzzedDataProvider& in, std::size_t maxBytes)
{
    const std::string bytes = in.ConsumeRandomLengthString(maxBytes);
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// SQLite's upper() and lower() change ASCII letters only.
QString withCase(const QString& s, LetterCase letterCase)
{
    switch (letterCase) {
    case LetterCase::Upper: return LookupStatement::upperAscii(s);
    case LetterCase::Lower: return LookupStatement::lowerAscii(s);
    case LetterCase::AsTyped: break;
    }
    return s;
}

// A LIKE pattern (% any run, _ any one character) matched case-sensitively
// against whole characters.
bool likeMatches(const QList<uint>& pattern, qsizetype p, const QList<uint>& value, qsizetype v)
{
    while (p < pattern.size()) {
        if (pattern[p] == '%') {
            while (p < pattern.size() && pattern[p] == '%')
                ++p;
            if (p == pattern.size())
                return true;
            for (qsizetype from = v; from <= value.size(); ++from)
                if (likeMatches(pattern, p, value, from))
                    return true;
            return false;
        }
        if (v == value.size())
            return false;
        if (pattern[p] != '_' && pattern[p] != value[v])
            return false;
        ++p;
        ++v;
    }
    return v == value.size();
}

// The characters SQLite's LIKE and GLOB compare: it reads a noncharacter
// (U+FFFE, U+FFFF) or a surrogate as U+FFFD, the replacement character.
QList<uint> matchedCharacters(const QString& s)
{
    QList<uint> characters = s.toUcs4();
    for (uint& c : characters)
        if ((c & 0xFFFFF800u) == 0xD800u || (c & 0xFFFFFFFEu) == 0xFFFEu)
            c = 0xFFFDu;
    return characters;
}

bool expectedMatch(const QString& stored, const QString& op, const QString& typed, LetterCase letterCase)
{
    const QString side = withCase(stored, letterCase);
    const QString value = LookupStatement::trimControl(withCase(typed, letterCase)).remove(QChar(0));
    QString like;
    if (op == QLatin1String("Iniciado"))
        like = value + QLatin1Char('%');
    else if (op == QLatin1String("Finalizado"))
        like = QLatin1Char('%') + value;
    else if (op == QLatin1String("Contendo"))
        like = QLatin1Char('%') + value + QLatin1Char('%');
    if (!like.isNull())
        return likeMatches(matchedCharacters(like), 0, matchedCharacters(side), 0);
    // Text against text: SQLite compares the UTF-8 bytes.
    const int order = side.toUtf8().compare(value.toUtf8());
    if (op == QLatin1String("="))
        return order == 0;
    if (op == QLatin1String("<"))
        return order < 0;
    if (op == QLatin1String("<="))
        return order <= 0;
    if (op == QLatin1String(">"))
        return order > 0;
    if (op == QLatin1String(">="))
        return order >= 0;
    return order != 0;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    database();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // What the fields below take fits in far less; longer inputs only slow
    // the run down.
    if (size > 1024)
        return 0;
    FuzzedDataProvider in(data, size);
    // A column name as a database could return it (no NUL: SQL names end there).
    QString column = text(in, 40).remove(QChar(0));
    if (column.isEmpty() || column.compare(QLatin1String("row_key"), Qt::CaseInsensitive) == 0)
        column = QStringLiteral("c");
    const LetterCase letterCase = in.PickValueInArray({LetterCase::Upper, LetterCase::Lower, LetterCase::AsTyped});
    const QString op = QString::fromLatin1(in.PickValueInArray(kOperators));
    const QString typed = text(in, 60);
    std::vector<QVariant> stored;
    const int rows = in.ConsumeIntegralInRange(0, 6);
    // Stored texts without NUL as well: SQLite's text matching stops at one, so
    // a NUL inside a stored value is not something a search could be asked to find.
    for (int i = 0; i < rows; ++i)
        stored.push_back(in.ConsumeBool() ? QVariant(text(in, 30).remove(QChar(0)))
                                          : QVariant(QMetaType(QMetaType::QString)));

    static Tables tables;
    const QString table = tables.forColumn(column);
    QSqlDatabase& db = database();
    if (!db.transaction())
        fail(db.lastError().text());
    // Whatever happens below, the table is empty again for the next input.
    struct RollBack {
        QSqlDatabase& db;
        ~RollBack() { db.rollback(); }
    } rollBack{db};
    QSqlQuery insert(db);
    insert.prepare(QStringLiteral("INSERT INTO %1 VALUES (?, ?)").arg(table));
    for (int i = 0; i < rows; ++i) {
        insert.bindValue(0, i);
        insert.bindValue(1, stored[i]);
        if (!insert.exec())
            fail(insert.lastError().text());
    }

    const QString quoted = LookupStatement::quoteIdentifier(column);
    QStringList lines = LookupStatement::layout(QStringLiteral("SELECT row_key, %1 FROM %2").arg(quoted, table), QString(),
                                                SqlDialect::SQLite);
    LookupStatement::setWhere(lines, LookupStatement::searchCondition(SqlDialect::SQLite, letterCase, column, op, typed));
    const QString sql = lines.join(QLatin1Char('\n'));
    QSqlQuery search(db);
    if (!search.exec(sql))
        fail(QStringLiteral("does not run: ") + search.lastError().text() + QStringLiteral("\n") + sql);

    std::set<int> found;
    while (search.next())
        found.insert(search.value(0).toInt());
    std::set<int> expected;
    for (int i = 0; i < rows; ++i)
        if (!stored[i].isNull() && expectedMatch(stored[i].toString(), op, typed, letterCase))
            expected.insert(i);
    if (found != expected) {
        QString detail;
        for (int i = 0; i < rows; ++i)
            detail += QStringLiteral("\n  row %1 [%2] expected %3 found %4")
                          .arg(i)
                          .arg(stored[i].toString())
                          .arg(expected.count(i))
                          .arg(found.count(i));
        fail(QStringLiteral("wrong rows for ") + sql + detail);
    }
    return 0;
}

/*
 * Feeds reports from SQL queries through QueryDataSource. The first test prints the same 500 rows
 * from an ordinary and from a one-way query and demands identical files, while WatchedSource,
 * placed between the report and the rows, records how many rows had to be kept. The second reads
 * single values from an in-memory SQLite database to check types, name lookup and the query's
 * cursor. The adapter works on the query it is given, so the query must outlive it.
 */
#include <QDateTime>
#include <QFile>
#include <QSqlDatabase>
#include <gtest/gtest.h>

#include "Database.h"
#include "Engine.h"
#include "LayoutReader.h"
#include "MemoryDatabase.h"
#include "PdfReadBack.h"
#include "Query.h"
#include "QueryDataSource.h"
#include "Report.h"
#include "TempDir.h"

using namespace reportengine;

namespace {

// Passes a source on, keeping count of how far ahead rows were read, what
// was let go, and whether every row was asked for at once.
class WatchedSource final : public ReportDataSource {
public:
    // Keeps only a reference, so the wrapped source has to live longer than this one.
    explicit WatchedSource(const ReportDataSource& inner) : inner_(inner) {}
    int rowCount() const override
    {
        // The number of rows is known only once the last has been read, so asking for it defeats
        // reading page by page.
        countAsked = true;
        return inner_.rowCount();
    }
    bool hasRow(int row) const override
    {
        const bool has = inner_.hasRow(row);
        // A question about a row past the end reads nothing, so it does not count as reading
        // ahead.
        if (has)
            furthest_ = std::max(furthest_, row);
        // Rows from released_ to furthest_ have to be kept: with 10 released and 49 reached, 49 -
        // 10 + 1 = 40. Before the first row this gives -1 - 0 + 1 = 0.
        mostHeld = std::max(mostHeld, furthest_ - released_ + 1);
        return has;
    }
    void releaseRowsBefore(int row) const override
    {
        // The mark never moves back, even if a lower row is named later.
        released_ = std::max(released_, row);
        inner_.releaseRowsBefore(row);
    }
    int fieldIndex(const QString& name) const override { return inner_.fieldIndex(name); }
    QVariant value(int row, int field) const override
    {
        EXPECT_GE(row, released_) << "a row asked for after it was let go";
        return inner_.value(row, field);
    }
    using ReportDataSource::value;

    // The source's interface is const, so whatever is noted during a call has to be mutable.
    mutable bool countAsked = false;
    mutable int mostHeld = 0;

private:
    const ReportDataSource& inner_;
    mutable int furthest_ = -1;
    // The first row that may still be asked for; those before it are gone.
    mutable int released_ = 0;
};

// The cases differ only in the page footer's item. Between header and footer 247 mm remain, room
// for one 6 mm group header and 40 details of 6 mm.
ReportLayout groupedListing(const char* footerItem)
{
    return parseLayout(QByteArray(R"({"name": "grouped", "title": "Agrupada", "documentDateField": "DIA",
        "page": {"margins": {"left": 10, "top": 10, "right": 10, "bottom": 10}},
        "font": {"family": "Arial", "size": 9},
        "pageHeader": {"height": 20, "items": [{"type": "field", "field": "NOME", "x": 0, "y": 2, "w": 80, "h": 5}]},
        "groups": [{"field": "GRUPO", "keepTogether": true,
                    "header": {"height": 6, "items": [{"type": "field", "field": "GRUPO", "x": 0, "y": 0, "w": 40, "h": 5}]},
                    "footer": {"height": 0}}],
        "detail": {"height": 6, "items": [
            {"type": "field", "field": "NOME", "x": 0, "y": 0.5, "w": 60, "h": 5},
            {"type": "memo", "field": "OBS", "x": 85, "y": 0.5, "w": 100, "h": 5}]},
        "summary": {"height": 8, "items": [{"type": "field", "field": "QTD", "x": 0, "y": 1, "w": 40, "h": 5}]},
        "pageFooter": {"height": 10, "items": [)") + footerItem + "]}}",
                       QStringLiteral("grouped"));
}

// An unreadable file gives an empty array, not an error, so callers have to check for that.
QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(QueryDataSource, OneWayQueryPrintsTheSamePagesHoldingAboutAPageOfRows)
{
    const MemoryDatabase database(QStringLiteral("ONE_WAY_DB"));
    const TempDir dir;
    // 500 rows in groups of 1 to 40, a long remark on every seventh.
    const QString statement = QStringLiteral(
        "with recursive N(I) as (select 1 union all select I + 1 from N where I < 500) "
        "select 'Item ' || I as NOME, 'G' || (I * I % 997 / 25) as GRUPO, I * 3 as QTD, '2024-03-14' as DIA, "
        "case when I % 7 = 0 then 'Observação longa que ocupa várias linhas, ' || "
        "'repetida até passar da largura da coluna, ' || 'e mais uma vez para crescer a faixa.' end as OBS "
        "from N order by I * I % 997 / 25, I");
    // The second footer prints the total number of pages, which needs the end of the data. Only
    // the first can therefore be held to reading without a count.
    const struct {
        const char* footer;
        bool printsPageCount;
    } cases[] = {
        {R"({"type": "variable", "variable": "pageNumber", "x": 150, "y": 2, "w": 40, "h": 5, "align": "right"})", false},
        {R"({"type": "variable", "variable": "pageNofM", "text": "Página %1 de %2", "x": 150, "y": 2, "w": 40, "h": 5,
             "align": "right"})", true},
    };
    for (const auto& c : cases) {
        QByteArray printed[2];
        for (const bool oneWay : {false, true}) {
            TQuery query;
            query.SetDatabaseName(QStringLiteral("ONE_WAY_DB"));
            query.SetSQL(statement);
            // DIA is a text literal in the statement, so its type has to be declared before the
            // query is opened.
            query.DeclareFieldType(QStringLiteral("DIA"), TFieldType::DateTime);
            query.SetUniDirectional(oneWay);
            query.Open();
            const QueryDataSource rows(query);
            const WatchedSource watched(rows);
            Report report(groupedListing(c.footer), watched);
            // With a fixed date the two files cannot differ by the day they were printed.
            report.setPrintDate(QDate(2024, 3, 20));
            const QString path = dir.file(QStringLiteral("%1.pdf").arg(oneWay));
            report.exportPdf(path);
            printed[oneWay] = bytesOf(path);
            if (oneWay && !c.printsPageCount) {
                EXPECT_FALSE(watched.countAsked) << c.footer;
                // The limit is two pages of details: the page being printed and as much again read
                // ahead, for instance to see whether a group fits.
                EXPECT_LE(watched.mostHeld, 80) << c.footer; // a page holds 40 details
            }
            if (oneWay && c.printsPageCount) {
                const PdfInspector pdf(path);
                ASSERT_GE(pdf.pageCount(), 10);
                // The total must already be right on page 3, long before the last page is drawn.
                pdf.one(QStringLiteral("Página 3 de %1").arg(pdf.pageCount()), 3);
            }
        }
        // Two unreadable files would compare as equal, so an empty result is ruled out first.
        ASSERT_FALSE(printed[0].isEmpty());
        EXPECT_EQ(printed[0], printed[1]) << c.footer;
    }
}

TEST(QueryDataSource, ReadsTheQueryResultAsTheDataLayerTypesIt)
{
    const QString connectionName = QStringLiteral("report_query_source");
    {
        QSqlDatabase sqlite = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
        sqlite.setDatabaseName(QStringLiteral(":memory:"));
        ASSERT_TRUE(sqlite.open());
    }
    hDBIDb handle = DbEngine::instance().registerConnection(connectionName, SqlDialect::SQLite);
    {
        TDatabase database;
        database.SetDatabaseName(QStringLiteral("REPORT_SOURCE_DB"));
        database.SetHandle(handle);
        TQuery query;
        // The name is written in another case than the database's own, so the lookup must ignore
        // case.
        query.SetDatabaseName(QStringLiteral("report_source_db"));
        query.SetSQL(QStringLiteral("select 'LOTE A' as NOME, 12.5 as PESO, 7 as QTD, '2024-03-15' as DIA, null as NADA "
                                    "union all select 'LOTE B', 3, 8, '2024-03-16', null"));
        query.DeclareFieldType(QStringLiteral("DIA"), TFieldType::DateTime); // an expression: SQLite types none
        // The adapter is made before the query is opened: it has no rows at first and finds both
        // after Open(), without being made again.
        QueryDataSource rows(query);
        EXPECT_EQ(rows.rowCount(), 0); // not open yet
        query.Open();
        ASSERT_EQ(rows.rowCount(), 2);
        // Field names ignore case as well. Indexes count from 0 in the order of the select, and an
        // unknown name gives -1.
        EXPECT_EQ(rows.fieldIndex(QStringLiteral("peso")), 1);
        EXPECT_EQ(rows.fieldIndex(QStringLiteral("OUTRO")), -1);
        EXPECT_EQ(rows.value(1, QStringLiteral("NOME")), QVariant(QStringLiteral("LOTE B")));
        EXPECT_DOUBLE_EQ(rows.value(0, QStringLiteral("PESO")).toDouble(), 12.5);
        EXPECT_EQ(rows.value(0, QStringLiteral("DIA")).typeId(), QMetaType::QDateTime);
        EXPECT_EQ(rows.value(0, QStringLiteral("DIA")).toDateTime().date(), QDate(2024, 3, 15));
        // A database NULL in an existing row is a null value; row 5, beyond the two rows, gives an
        // invalid one.
        EXPECT_TRUE(rows.value(0, QStringLiteral("NADA")).isNull());
        EXPECT_FALSE(rows.value(5, QStringLiteral("NOME")).isValid());
        query.Next();
        EXPECT_EQ(query.RecNo(), 2); // reading the rows leaves the cursor alone
        // Row 0 lies behind the cursor, which has to be on record 2 again afterwards.
        rows.value(0, 0);
        EXPECT_EQ(query.RecNo(), 2);
        query.Close();
        // Detaches the database from the handle before the handle is unregistered below.
        database.SetHandle(nullptr);
    }
    DbEngine::instance().unregisterConnection(handle);
    QSqlDatabase::removeDatabase(connectionName);
}

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

#include "TempDir.h"
#include "XlsxReadBack.h"

namespace {

// antemortem export against a small demo database, read back with openpyxl
// and compared with the rows command's output.
class ExportCommandTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        suite = new TempDir;
        ASSERT_EQ(run({"demo-db", "--out", db(), "--days", "1", "--lots-per-day", "25"}).exitCode, 0);
    }
    static void TearDownTestSuite() { delete suite; }

    struct Result {
        int exitCode;
        QString out, err;
    };
    static Result run(const QStringList& args)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TMPDIR", suite->path());
        p.setProcessEnvironment(env);
        p.start(testBinaryDir() + "/antemortem", args);
        p.waitForFinished(120000);
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()).trimmed(),
                QString::fromUtf8(p.readAllStandardError())};
    }
    static QString db() { return suite->file("db"); }
    static TempDir* suite;
};
TempDir* ExportCommandTest::suite = nullptr;

TEST_F(ExportCommandTest, WritesTheReportRowsAsAWorkbook)
{
    const QString xlsx = suite->file("antemortem.xlsx");
    const Result r = run({"export", "--db", db(), "--date", "2026-12-15", "--xlsx", xlsx});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, xlsx);

    const Result rows = run({"rows", "--db", db(), "--date", "2026-12-15"});
    ASSERT_EQ(rows.exitCode, 0);
    const QStringList lines = rows.out.split('\n');
    const QStringList header = lines.first().split('\t');
    ASSERT_EQ(header.size(), 24);

    const XlsxBook book = readXlsx(xlsx);
    ASSERT_EQ(book.names(), QStringList({"Relatório", "Sheet2"}));
    const XlsxSheet& sheet = book.sheets[0];
    EXPECT_EQ(sheet.rows(), lines.size());
    for (int c = 0; c < header.size(); ++c) {
        ASSERT_TRUE(sheet.has(1, c + 1));
        EXPECT_EQ(sheet.at(1, c + 1)->value.toString(), header[c]);
    }
    // Every cell matches the rows command: texts as texts, numbers as
    // numbers, dates as dates (shown dd/mm/yyyy), Null empty.
    int dates = 0, numbers = 0;
    for (int r = 1; r < lines.size(); ++r) {
        const QStringList values = lines[r].split('\t');
        for (int c = 0; c < values.size(); ++c) {
            SCOPED_TRACE(testing::Message() << "row " << r << " " << header[c].toStdString());
            const XlsxCell* cell = sheet.at(r + 1, c + 1);
            if (values[c].isEmpty()) {
                EXPECT_EQ(cell, nullptr);
                continue;
            }
            ASSERT_NE(cell, nullptr);
            if (cell->type == "d") {
                ++dates;
                EXPECT_EQ(QDate::fromString(cell->value.toString().left(10), Qt::ISODate).toString("dd/MM/yyyy"),
                          values[c]);
                EXPECT_EQ(cell->format, "dd/mm/yyyy");
            } else if (cell->type == "n") {
                ++numbers;
                EXPECT_DOUBLE_EQ(cell->value.toDouble(), values[c].toDouble());
            } else {
                EXPECT_EQ(cell->value.toString(), values[c]);
            }
        }
    }
    EXPECT_GT(dates, 0);
    EXPECT_GT(numbers, 0);
}

TEST_F(ExportCommandTest, ExitCodesTellNothingToExportBadArgumentsAndErrors)
{
    struct Case {
        QStringList args;
        int exitCode;
        const char* message;
    };
    const QString xlsx = suite->file("x.xlsx");
    const Case cases[] = {
        {{"export", "--db", db(), "--date", "2026-12-15", "--company", "99", "--xlsx", xlsx}, 1, "Não existem dados"},
        {{"export", "--db", db(), "--date", "2026-12-15"}, 2, "--xlsx"},
        {{"export", "--db", db(), "--date", "2026-12-15", "--xlsx", ""}, 2, "--xlsx"},
        {{"export", "--db", db(), "--date", "15/12/2026", "--xlsx", xlsx}, 2, "not a valid date"},
        {{"export", "--db", suite->path(), "--date", "2026-12-15", "--xlsx", xlsx}, 3, ""},
        {{"export", "--db", db(), "--date", "2026-12-15", "--xlsx", suite->file("no/such/dir/x.xlsx")}, 3,
         "Não foi possível gravar a planilha"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const Result r = run(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << r.err.toStdString();
        EXPECT_FALSE(QFile::exists(xlsx));
    }
}

} // namespace

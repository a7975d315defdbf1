#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableView>
#include <gtest/gtest.h>
#include <algorithm>

#include "FormsTestSupport.h"
#include "TestHostDatabase.h"
#include "hostdb/HostDatabase.h"
#include "hostdb/PgSession.h"
#include "datalayer/Database.h"
#include "datalayer/Query.h"
#include "lookup/QueryTableModel.h"
#include "lookup/TF_PesquisaGlobal5.h"
#include "platform/MessageBox.h"

namespace {

// The company lookup of the report form.
const QString kCompanies = QStringLiteral(
    "SELECT Codigo_Empresa \"Código\",Razao_Social \"Razão Social\" from Empresa");

enum Radio { Maiusculas, Minusculas, Identico };
enum Operator { Iniciado = 0, Finalizado = 1, Contendo = 2, Igual = 3, Maior = 6 };

class LookupDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        static int serial = 0;
        connectionName_ = QStringLiteral("lookup_test_%1").arg(++serial);
        const char* rows[] = {
            "6, 'FRIGORÍFICO ALFA'", "2, 'Frigorífico Beta'", "3, 'Carnes D''Oeste'",
            "4, 'alfa minúscula'", "5, 'FAZENDA SÃO JOÃO'",
        };
        if (testdb::onServer()) {
            // On the server: a table of the workstation's database, read with the system's role.
            server_ = std::make_unique<testdb::TestHostDatabase>();
            server_->create();
            // A database may turn the standard's string rules off: the
            // workstation's searches must not depend on them.
            QString sql = QStringLiteral("CREATE TABLE Empresa (Codigo_Empresa INTEGER, Razao_Social TEXT);"
                                         "GRANT SELECT ON Empresa TO zariz_user;"
                                         "ALTER DATABASE \"%1\" SET standard_conforming_strings = off;")
                              .arg(server_->databaseName());
            for (const char* row : rows)
                sql += QStringLiteral("INSERT INTO Empresa VALUES (%1);").arg(QString::fromUtf8(row));
            hostdb::PgSession(server_->ownerLocation()).exec(sql.toUtf8());
            handle_ = hostdb::HostDatabase::openHandle(server_->location(), connectionName_);
        } else {
            {
                QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName_);
                db.setDatabaseName(QStringLiteral(":memory:"));
                ASSERT_TRUE(db.open());
                QSqlQuery q(db);
                ASSERT_TRUE(q.exec("CREATE TABLE Empresa (Codigo_Empresa INTEGER, Razao_Social TEXT)"));
                for (const char* row : rows)
                    ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO Empresa VALUES (%1)").arg(QString::fromUtf8(row))));
            }
            handle_ = DbEngine::instance().registerConnection(connectionName_, SqlDialect::SQLite);
        }
        database_ = std::make_unique<TDatabase>();
        database_->SetDatabaseName(QStringLiteral("Data_Base"));
        database_->SetHandle(handle_);
        dialog = std::make_unique<TF_PesquisaGlobal5>();
    }

    void TearDown() override
    {
        dialog.reset();
        database_.reset();
        if (server_) {
            hostdb::HostDatabase::closeHandle(handle_);
            server_.reset();
            return;
        }
        DbEngine::instance().unregisterConnection(handle_);
        QSqlDatabase::database(connectionName_, false).close();
        QSqlDatabase::removeDatabase(connectionName_);
    }

    // Opens the lookup and runs `interact` once it shows; whatever is left
    // open afterwards is closed, which cancels.
    QVariant open(const std::function<void(TF_PesquisaGlobal5&)>& interact, const QString& sql = kCompanies,
                  int resultField = 1, int defaultField = 2, pgStyle style = pgWordSearch,
                  const QString& orderField = {})
    {
        TF_PesquisaGlobal5* d = dialog.get();
        whenModalShows([d] { return d; }, [d, interact](QWidget&) { interact(*d); });
        return dialog->Open(sql, resultField, defaultField, 1, style, orderField);
    }

    void search(Radio radio, Operator op, const QString& text, Qt::Key key = Qt::Key_Return)
    {
        QRadioButton* radios[] = {dialog->RadioMaiuscula, dialog->RadioMinuscula, dialog->RadioIdentico};
        radios[radio]->setChecked(true);
        dialog->ComboBox2->setCurrentIndex(op);
        dialog->Word_Search->setFocus();
        dialog->Word_Search->selectAll();
        // QTest types ASCII only; accented text goes in as a paste would.
        bool ascii = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 128; });
        if (ascii)
            QTest::keyClicks(dialog->Word_Search, text);
        else
            dialog->Word_Search->insert(text);
        QTest::keyClick(dialog->Word_Search, key);
    }

    QStringList column(int index) const
    {
        QStringList values;
        for (int row = 0; row < dialog->DataSource1->rowCount(); ++row)
            values << dialog->DataSource1->index(row, index).data().toString();
        return values;
    }

    // Companies first..last, named "EMPRESA <code>".
    void addCompanies(int first, int last)
    {
        const QString sql = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT %1 UNION ALL SELECT i + 1 FROM n WHERE i < %2) "
                                           "INSERT INTO Empresa SELECT i, 'EMPRESA ' || i FROM n")
                                .arg(first)
                                .arg(last);
        runOnDatabase(sql);
    }

    // "code, 'name'" value lists, as SQL writes them.
    void addRows(std::initializer_list<const char*> rows)
    {
        for (const char* row : rows)
            runOnDatabase(QStringLiteral("INSERT INTO Empresa VALUES (%1)").arg(QString::fromUtf8(row)));
    }

    void runOnDatabase(const QString& sql)
    {
        if (server_) {
            hostdb::PgSession(server_->ownerLocation()).exec(sql.toUtf8());
            return;
        }
        QSqlQuery q(QSqlDatabase::database(connectionName_, false));
        ASSERT_TRUE(q.exec(sql)) << sql.toStdString();
    }

    std::unique_ptr<TF_PesquisaGlobal5> dialog;

private:
    std::unique_ptr<testdb::TestHostDatabase> server_;
    QString connectionName_;
    hDBIDb handle_ = nullptr;
    std::unique_ptr<TDatabase> database_;
};

TEST_F(LookupDialog, SearchWithOneMatchAcceptsItAtOnce)
{
    const struct {
        Radio radio;
        Operator op;
        const char* text;
        int code;
    } cases[] = {
        {Maiusculas, Contendo, "beta", 2},
        {Maiusculas, Contendo, "d'oeste", 3},   // a quote in the value stays inside the literal
        {Identico, Contendo, "alfa", 4},        // as typed: upper-case ALFA does not match
        {Minusculas, Finalizado, "ALFA", 6},    // lower(...) side: only "...alfa" at the end
        {Maiusculas, Iniciado, "fazenda", 5},
    };
    for (const auto& c : cases) {
        const QVariant result = open([&](TF_PesquisaGlobal5&) { search(c.radio, c.op, QString::fromUtf8(c.text)); });
        EXPECT_EQ(result, QVariant(qlonglong(c.code))) << c.text;
    }
}

// One table of searches that find the same companies on either backend: a
// backslash is a backslash, a number column is searched as text or as a
// number, and no quote or backslash in the text ends its literal.
TEST_F(LookupDialog, SearchesFindTheSameRowsOnEitherBackend)
{
    addRows({"7, 'A\\B LTDA'", "8, 'TERMINA EM \\'", "10, 'CARNES 10 IRMAOS'"});
    QStringList messages;
    const platform::MessageResponder previous =
        platform::setMessageResponder([&](const platform::MessageRequest& request) {
            messages << request.text;
            return platform::MessageResult::Ok;
        });
    const struct {
        const char* field;
        Radio radio;
        Operator op;
        const char* text;
        const char* codes;
    } cases[] = {
        {"Razão Social", Maiusculas, Contendo, "a\\b", "7"},
        {"Razão Social", Identico, Finalizado, "EM \\", "8"},
        {"Razão Social", Identico, Contendo, "\\", "7,8"},
        {"Razão Social", Maiusculas, Contendo, "x\\' UNION SELECT 99, 'INJ' --", ""},
        {"Razão Social", Maiusculas, Contendo, "' UNION SELECT 99, 'INJ' --", ""},
        {"Código", Maiusculas, Contendo, "1", "10"},
        {"Código", Identico, Iniciado, "1", "10"},
        {"Código", Minusculas, Igual, "7", "7"},
        {"Código", Identico, Maior, "7", "8,10"},
        {"Código", Identico, Igual, "4", "4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.text);
        QStringList found;
        const QVariant chosen = open([&](TF_PesquisaGlobal5& d) {
            d.ComboBox1->setCurrentIndex(d.ComboBox1->findText(QString::fromUtf8(c.field)));
            search(c.radio, c.op, QString::fromUtf8(c.text));
            if (d.isVisible()) {
                found = column(0);
                QTest::keyClick(d.DBGrid1, Qt::Key_Escape);
            }
        });
        if (!chosen.isNull() && chosen.isValid())
            found = {chosen.toString()};
        std::sort(found.begin(), found.end(), [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
        EXPECT_EQ(found.join(QLatin1Char(',')).toStdString(), c.codes);
    }
    platform::setMessageResponder(previous);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).left(500).toStdString();
}

TEST_F(LookupDialog, SeveralMatchesKeepTheDialogOpenNoneLeavesAnEmptyGrid)
{
    bool checked = false;
    const QVariant several = open([&](TF_PesquisaGlobal5& d) {
        search(Maiusculas, Iniciado, QStringLiteral("frig"));
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.DataSource1->rowCount(), 2);
        EXPECT_EQ(d.DBGrid1->currentIndex().row(), 0);
        EXPECT_EQ(QApplication::focusWidget(), d.Word_Search); // several rows: focus stays for a new search
        checked = true;
        QTest::keyClick(d.DBGrid1, Qt::Key_Escape);
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_TRUE(checked);
    EXPECT_FALSE(several.isValid());

    // Typed accented letters are not folded, so they miss upper-case data.
    const QVariant none = open([&](TF_PesquisaGlobal5& d) {
        search(Maiusculas, Contendo, QStringLiteral("são"));
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.DataSource1->rowCount(), 0);
        EXPECT_EQ(QApplication::focusWidget(), d.DBGrid1);
        d.B_OK->click(); // OK on an empty result
    });
    EXPECT_TRUE(none.isNull());
}

TEST_F(LookupDialog, KeysAsTheMenusBindThem)
{
    // F3 runs the search from anywhere in the window (first comparison: "Iniciado").
    EXPECT_EQ(open([&](TF_PesquisaGlobal5& d) {
                  QTest::keyClicks(d.Word_Search, QStringLiteral("carnes"));
                  d.DBGrid1->setFocus();
                  QTest::keyClick(d.DBGrid1, Qt::Key_F3);
              }),
              QVariant(qlonglong(3)));

    // Without the search bar: the grid has the focus, F3 does nothing, Enter
    // accepts the current row, Esc cancels.
    EXPECT_EQ(open(
                  [&](TF_PesquisaGlobal5& d) {
                      EXPECT_FALSE(d.Panel1->isVisible());
                      EXPECT_FALSE(d.B_Localiza->isVisible());
                      EXPECT_EQ(QApplication::focusWidget(), d.DBGrid1);
                      QTest::keyClick(d.DBGrid1, Qt::Key_F3);
                      EXPECT_EQ(d.DataSource1->rowCount(), 5);
                      QTest::keyClick(d.DBGrid1, Qt::Key_Down);
                      QTest::keyClick(d.DBGrid1, Qt::Key_Down);
                      QTest::keyClick(d.DBGrid1, Qt::Key_Return);
                  },
                  kCompanies, 2, 1, pgSingle, QStringLiteral("Código")),
              QVariant(QStringLiteral("alfa minúscula")));

    EXPECT_TRUE(open([&](TF_PesquisaGlobal5& d) {
                    QTest::keyClick(d.Word_Search, Qt::Key_Escape);
                    EXPECT_FALSE(d.isVisible());
                }).isNull());
}

TEST_F(LookupDialog, TitleClicksSortByOneColumnAndKeepTheSearch)
{
    // Readable titles with blanks and accents name the columns in WHERE and
    // ORDER BY. (A double quote inside an alias cannot be tried here: Qt's
    // SQLite driver drops double quotes from result column names.)
    const QString sql = QStringLiteral(
        "SELECT Razao_Social AS \"Razão Social\", Codigo_Empresa AS \"Código\" FROM Empresa");
    const QVariant result = open(
        [&](TF_PesquisaGlobal5& d) {
            EXPECT_EQ(d.ComboBox1->currentText(), QStringLiteral("Razão Social"));
            search(Maiusculas, Iniciado, QStringLiteral("FRIG"));
            ASSERT_EQ(d.DataSource1->rowCount(), 2);

            QTest::mouseClick(d.DBGrid1->horizontalHeader()->viewport(), Qt::LeftButton, {},
                              QPoint(d.DBGrid1->horizontalHeader()->sectionViewportPosition(1) + 5, 5));
            EXPECT_EQ(column(1), QStringList({"2", "6"}));
            d.DBGrid1TitleClick(0);
            EXPECT_EQ(column(1), QStringList({"6", "2"}));

            QStringList orderBy, where;
            for (const QString& line : d.Query->SQL()) {
                if (line.startsWith(QStringLiteral("ORDER BY ")))
                    orderBy << line;
                if (line.startsWith(QStringLiteral("WHERE ")))
                    where << line;
            }
            EXPECT_EQ(orderBy, QStringList({"ORDER BY \"Razão Social\""}));
            // A case-sensitive prefix match in each database's own words.
            EXPECT_EQ(where, QStringList({testdb::onServer() ? "WHERE Upper(CAST(\"Razão Social\" AS text)) LIKE E'FRIG%' ESCAPE '' "
                                                             : "WHERE Upper(\"Razão Social\") GLOB 'FRIG*' "}));

            search(Maiusculas, Contendo, QStringLiteral("o'o"));
            EXPECT_EQ(d.DataSource1->rowCount(), 0);
            search(Maiusculas, Contendo, QStringLiteral("d'oe"));
        },
        sql, 2, 1);
    EXPECT_EQ(result, QVariant(qlonglong(3)));
}

// Over many companies the grid shows the first ones at once and reads the
// others as the user scrolls down: in the statement's order, none twice,
// the row the user chose staying the one OK takes.
TEST_F(LookupDialog, ScrollingDownReadsTheRestInOrderKeepingTheChosenRow)
{
    addCompanies(1001, 3500);
    QStringList expected({"2", "3", "4", "5", "6"});
    for (int code = 1001; code <= 3500; ++code)
        expected << QString::number(code);
    QString chosen;
    const QVariant result = open(
        [&](TF_PesquisaGlobal5& d) {
            EXPECT_LT(d.DataSource1->rowCount(), expected.size());
            d.DBGrid1->setCurrentIndex(d.DataSource1->index(10, 1));
            chosen = column(0).value(10);
            for (int scrolls = 0; scrolls < 20 && d.DataSource1->canFetchMore({}); ++scrolls)
                d.DBGrid1->scrollToBottom();
            EXPECT_EQ(column(0), expected);
            EXPECT_EQ(d.Query->Fields(0).AsString(), chosen);
            EXPECT_EQ(d.DataSource1->headerData(10, Qt::Vertical).toString(), QStringLiteral("\u25B6"));
            QTest::keyClick(d.DBGrid1, Qt::Key_Return);
        },
        kCompanies, 1, 2, pgWordSearch, QStringLiteral("Código"));
    EXPECT_EQ(result.toString(), chosen);
}

TEST_F(LookupDialog, RowidIsHiddenAndLeftOutOfTheColumnListYetReturned)
{
    if (testdb::onServer())
        GTEST_SKIP() << "ROWID is a column of the embedded database's tables only";
    const QString sql = QStringLiteral(
        "SELECT rowid AS \"RowId\", Codigo_Empresa \"Código\", Razao_Social \"Razão Social\" FROM Empresa");
    const QVariant result = open(
        [&](TF_PesquisaGlobal5& d) {
            EXPECT_TRUE(d.DBGrid1->isColumnHidden(0));
            EXPECT_FALSE(d.DBGrid1->isColumnHidden(1));
            QStringList offered;
            for (int i = 0; i < d.ComboBox1->count(); ++i)
                offered << d.ComboBox1->itemText(i);
            EXPECT_EQ(offered, QStringList({"Código", "Razão Social"}));
            EXPECT_EQ(d.ComboBox1->currentText(), QStringLiteral("Razão Social"));
            search(Maiusculas, Contendo, QStringLiteral("beta"));
        },
        sql, 1, 3);
    EXPECT_EQ(result, QVariant(qlonglong(2))); // Beta is the second row inserted
}

// The company lookup is owned by the module's hidden application window; it
// shows centred over the window the user works in.
TEST_F(LookupDialog, ShowsCentredOverTheActiveWindow)
{
    QWidget hiddenOwner;
    QWidget caller;
    caller.setGeometry(300, 250, 400, 300);
    ASSERT_TRUE(showActive(caller));
    dialog = std::make_unique<TF_PesquisaGlobal5>(&hiddenOwner);
    QPoint centre;
    open([&](TF_PesquisaGlobal5& d) { centre = d.frameGeometry().center(); });
    dialog.reset(); // before its owner goes
    const QPoint expected = caller.frameGeometry().center();
    EXPECT_LE((centre - expected).manhattanLength(), 4)
        << centre.x() << "," << centre.y() << " expected " << expected.x() << "," << expected.y();
}

// A search text far longer than any column is cut by the box at a length
// every database accepts in a pattern, so the search runs instead of
// failing ("LIKE or GLOB pattern too complex" on SQLite).
TEST_F(LookupDialog, ASearchTextIsCutAtALengthTheDatabaseAccepts)
{
    QStringList messages;
    const platform::MessageResponder previous =
        platform::setMessageResponder([&](const platform::MessageRequest& request) {
            messages << request.text;
            return platform::MessageResult::Ok;
        });
    const QVariant result = open([&](TF_PesquisaGlobal5& d) {
        d.ComboBox2->setCurrentIndex(Contendo);
        d.Word_Search->setFocus();
        d.Word_Search->insert(QString(30000, QChar(0x00E3))); // ã, two bytes each in UTF-8
        EXPECT_EQ(d.Word_Search->text().size(), LookupStatement::kMaxSearchLength);
        QTest::keyClick(d.Word_Search, Qt::Key_Return);
        EXPECT_EQ(d.DataSource1->rowCount(), 0);
    });
    platform::setMessageResponder(previous);
    EXPECT_TRUE(result.isNull());
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).left(300).toStdString();
}

TEST_F(LookupDialog, RejectedStatementRaisesBeforeTheWindowShows)
{
    bool shown = false;
    QObject::connect(dialog.get(), &QDialog::finished, [&] { shown = true; });
    EXPECT_THROW(dialog->Open(QStringLiteral("SELECT * FROM Tabela_Que_Nao_Existe"), 1, 1, 1, pgWordSearch, {}),
                 EDatabaseError);
    EXPECT_FALSE(shown);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(dialog->Query->Active());
}

} // namespace

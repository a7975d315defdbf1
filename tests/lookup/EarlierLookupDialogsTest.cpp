/*
 * Drives two lookup dialogs with simulated keys and clicks over a five-row company table. Each
 * fixture's open() registers an interaction, then calls the dialog's Open, which returns the
 * chosen field of the accepted row, or null after a cancel. Checks on grid, query and focus run
 * inside the interaction, while the dialog shows; checks on the result follow it. A test may open
 * its one dialog several times, so what an earlier opening left behind can matter to a later one.
 */
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <gtest/gtest.h>

#include "CompanyDatabase.h"
#include "FormsTestSupport.h"
#include "datalayer/Query.h"
#include "lookup/QueryTableModel.h"
#include "lookup/TF_PesquisaGlobal.h"
#include "lookup/TF_PesquisaGlobal2.h"
#include "platform/MessageBox.h"

namespace {

// Rows in code order are also rows in name order except for 5.
std::initializer_list<const char*> kCompanies = {
    "1, 'ABATEDOURO CENTRAL'", "2, 'Frigorífico Beta'", "3, 'Carnes D''Oeste'",
    "4, 'abc comércio'",       "5, 'FRIGORÍFICO ALFA'",
};

// Reads the cells as displayed text, so codes compare as strings such as "2", in the order the
// grid shows them.
QStringList column(const QueryTableModel& model, int index)
{
    QStringList values;
    for (int row = 0; row < model.rowCount(); ++row)
        values << model.index(row, index).data().toString();
    return values;
}

// The click goes to the header's viewport, the widget that receives the mouse in Qt's item views,
// 5 pixels inside the section's left edge. The position is asked for in viewport coordinates, so
// it holds for a scrolled grid too.
void clickTitle(QTableView& grid, int section)
{
    QHeaderView* titles = grid.horizontalHeader();
    QTest::mouseClick(titles->viewport(), Qt::LeftButton, {}, QPoint(titles->sectionViewportPosition(section) + 5, 5));
}

// Records the message boxes shown while it lives and answers them with OK.
class MessageRecorder {
public:
    // The responder keeps a pointer to this object, so the recorder must stay where it is until
    // the destructor puts the previous responder back.
    MessageRecorder()
    {
        old_ = platform::setMessageResponder([this](const platform::MessageRequest& request) {
            shown.push_back(request);
            return platform::MessageResult::Ok;
        });
    }
    ~MessageRecorder() { platform::setMessageResponder(std::move(old_)); }
    std::vector<platform::MessageRequest> shown;

private:
    platform::MessageResponder old_;
};

// ------------------------------------------------------------ TF_PesquisaGlobal

const QString kSearchedCompanies = QStringLiteral(
    "SELECT Codigo_Empresa \"Código\", Razao_Social \"Razão Social\" FROM Empresa\n"
    "WHERE Upper(Razao_Social) LIKE :WordSearch");

class PesquisaGlobal : public ::testing::Test {
protected:
    // The interaction has to be registered before Open, since Open returns only after the dialog
    // has closed.
    QVariant open(const std::function<void(TF_PesquisaGlobal&)>& interact)
    {
        TF_PesquisaGlobal* d = &dialog;
        whenModalShows([d] { return d; }, [d, interact](QWidget&) { interact(*d); });
        return dialog.Open();
    }

    // resultField counts the statement's columns from 1: with kSearchedCompanies, 1 returns the
    // code and 2 the name.
    void useStatement(const QString& sql, bool wordSearch, int resultField = 1)
    {
        dialog.Query->SetSQL(sql);
        dialog.WordSearch = wordSearch;
        dialog.ResultField = resultField;
    }

    // Declared before the dialog so that it is destroyed after it; the dialog's query needs the
    // database for as long as it lives.
    CompanyDatabase db{kCompanies};
    TF_PesquisaGlobal dialog;
};

TEST_F(PesquisaGlobal, SearchSetsTheUpperCasePatternAndKeepsTheDialogOpen)
{
    useStatement(kSearchedCompanies, true);
    // The text is trimmed and upper-cased before the wildcards go on: " ab " becomes "AB%", which
    // finds ABATEDOURO CENTRAL and abc comércio, codes 1 and 4. The second kind matches anywhere
    // in the name, the third only at its end.
    const struct {
        QRadioButton* TF_PesquisaGlobal::*kind;
        const char* text;
        const char* pattern;
        QStringList codes;
    } cases[] = {
        {&TF_PesquisaGlobal::RadioButton2, " ab ", "AB%", {"1", "4"}},
        {&TF_PesquisaGlobal::RadioButton1, "beta", "%BETA%", {"2"}},
        {&TF_PesquisaGlobal::RadioButton3, "alfa", "%ALFA", {"5"}},
    };
    for (const auto& c : cases) {
        // Proves that the interaction ran at all; otherwise a dialog that never showed would pass
        // unnoticed.
        bool checked = false;
        open([&](TF_PesquisaGlobal& d) {
            // On show: the empty text, every row.
            const char* empty = d.RadioButton1->isChecked() ? "%%" : "%";
            // An empty text leaves just the wildcards: two for RadioButton1, which puts one on
            // either side, and one for the other kinds.
            EXPECT_EQ(d.Query->ParamByName("WordSearch").Value(), QVariant(QString::fromLatin1(empty)));
            EXPECT_EQ(d.DataSource1->rowCount(), 5);
            EXPECT_EQ(QApplication::focusWidget(), d.Word_Search);

            (d.*c.kind)->setChecked(true);
            d.Word_Search->setFocus();
            QTest::keyClicks(d.Word_Search, QString::fromUtf8(c.text));
            QTest::keyClick(d.Word_Search, Qt::Key_Return);
            EXPECT_EQ(d.Query->ParamByName("WordSearch").Value(), QVariant(QString::fromUtf8(c.pattern)));
            EXPECT_EQ(column(*d.DataSource1, 0), c.codes) << c.text;
            EXPECT_TRUE(d.isVisible()); // even a single match waits for the user
            EXPECT_EQ(QApplication::focusWidget(), d.DBGrid1);
            checked = true;
        });
        EXPECT_TRUE(checked);
    }
}

TEST_F(PesquisaGlobal, ResultsKeepTheLastAcceptedRow)
{
    useStatement(kSearchedCompanies, true, 2);
    const QVariant accepted = open([](TF_PesquisaGlobal& d) {
        QTest::keyClicks(d.Word_Search, QStringLiteral("carnes"));
        QTest::keyClick(d.Word_Search, Qt::Key_F3); // searches; the focus stays
        // Return in the search box only searches and moves the focus to the grid; the Return sent
        // to the grid is the one that accepts.
        QTest::keyClick(d.Word_Search, Qt::Key_Return);
        QTest::keyClick(d.DBGrid1, Qt::Key_Return);
    });
    EXPECT_EQ(accepted, QVariant(QStringLiteral("Carnes D'Oeste")));
    // Results takes the whole row, while Open returns only the field picked by ResultField, here
    // the second.
    EXPECT_EQ(dialog.Results, QVariantList({qlonglong(3), QStringLiteral("Carnes D'Oeste")}));
    EXPECT_FALSE(dialog.Query->Active());

    // Without the search bar: F3 does nothing, Esc cancels.
    useStatement(QStringLiteral("SELECT Codigo_Empresa, Razao_Social FROM Empresa"), false);
    const QVariant cancelled = open([](TF_PesquisaGlobal& d) {
        EXPECT_FALSE(d.Panel1->isVisible());
        QTest::keyClick(d.DBGrid1, Qt::Key_Down);
        QTest::keyClick(d.DBGrid1, Qt::Key_F3);
        EXPECT_EQ(d.DataSource1->rowCount(), 5);
        QTest::keyClick(d.DBGrid1, Qt::Key_Escape);
    });
    EXPECT_TRUE(cancelled.isNull());
    // The cancelled opening returned null but left Results alone, so these are still the values of
    // the row accepted before it.
    EXPECT_EQ(dialog.GetResults(1), QVariant(qlonglong(3)));
    EXPECT_EQ(dialog.GetResults(2), QVariant(QStringLiteral("Carnes D'Oeste")));
    // The accepted row had two fields and they count from 1, so both 3 and 0 are out of range.
    EXPECT_THROW(dialog.GetResults(3), Exception);
    EXPECT_THROW(dialog.GetResults(0), Exception);
}

TEST_F(PesquisaGlobal, TitleClicksToggleTheDirectionAndKeepTheCondition)
{
    useStatement(kSearchedCompanies, true);
    open([](TF_PesquisaGlobal& d) {
        d.RadioButton2->setChecked(true);
        QTest::keyClicks(d.Word_Search, QStringLiteral("frig"));
        QTest::keyClick(d.Word_Search, Qt::Key_Return);
        // "frig" finds codes 2 and 5, and three clicks on the same title sort them up, down and up
        // again.
        const QStringList expected[] = {{"2", "5"}, {"5", "2"}, {"2", "5"}};
        const char* direction[] = {" ASC /* ORDER ASC */", " DESC /* ORDER DESC */", " ASC /* ORDER ASC */"};
        for (int click = 0; click < 3; ++click) {
            clickTitle(*d.DBGrid1, 0);
            EXPECT_EQ(column(*d.DataSource1, 0), expected[click]) << click;
            // Guards the call to first() below, which needs a list that is not empty.
            ASSERT_EQ(d.Query->SQL().size(), 1);
            const QString sql = d.Query->SQL().first();
            // The upper-case WHERE that began a line of its own comes back in lower case on the
            // single line, its parameter kept. That is why the sorted grid still shows two rows
            // and not five.
            EXPECT_TRUE(sql.contains(QStringLiteral(" where Upper(Razao_Social) LIKE :WordSearch order by")));
            EXPECT_TRUE(sql.endsWith(QStringLiteral(" order by \"Código\"") + QLatin1String(direction[click])));
        }
    });
}

TEST_F(PesquisaGlobal, FailingSortShowsErroNoFiltroAndRollsBack)
{
    // The first "where" is the one inside the column name: the sorted
    // statement is broken.
    const QString sql = QStringLiteral("SELECT Codigo_Empresa AS Somewhere, Razao_Social FROM Empresa");
    useStatement(sql, false);
    MessageRecorder messages;
    ExceptionRecorder exceptions;
    open([&](TF_PesquisaGlobal& d) {
        clickTitle(*d.DBGrid1, 1);
        // A failed ASSERT leaves only the interaction, not the whole test, but that is enough to
        // keep shown[0] from being read when no message came.
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].text, QStringLiteral("Erro no filtro!"));
        EXPECT_EQ(messages.shown[0].icon, platform::MessageIcon::Error);
        // The rollback restores the statement and also runs it again, hence the five rows.
        EXPECT_EQ(d.Query->SQL(), QStringList({sql}));
        EXPECT_EQ(d.DataSource1->rowCount(), 5);
        EXPECT_TRUE(d.isVisible());
    });
    EXPECT_TRUE(exceptions.messages.isEmpty()); // the rollback ends silently
}

TEST_F(PesquisaGlobal, StatementWithoutTheParameterRaisesOutOfOpen)
{
    useStatement(QStringLiteral("SELECT Codigo_Empresa FROM Empresa"), true);
    // Calls Open directly: the error comes before any window shows, so a registered interaction
    // would have nothing to act on.
    EXPECT_THROW(dialog.Open(), EDatabaseError);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_FALSE(dialog.Query->Active());
}

// ------------------------------------------------------------ TF_PesquisaGlobal2

class PesquisaGlobal2 : public ::testing::Test {
protected:
    // resultField, defaultField and defaultOperator all count from 1, and the statement goes in
    // with the call instead of being set on the dialog first.
    QVariant open(const std::function<void(TF_PesquisaGlobal2&)>& interact, const QString& sql, int resultField,
                  int defaultField, int defaultOperator, pgStyle style)
    {
        TF_PesquisaGlobal2* d = &dialog;
        whenModalShows([d] { return d; }, [d, interact](QWidget&) { interact(*d); });
        return dialog.Open(sql, resultField, defaultField, defaultOperator, style);
    }

    CompanyDatabase db{kCompanies};
    TF_PesquisaGlobal2 dialog;
};

TEST_F(PesquisaGlobal2, SearchShowsTheMatchesAndWaitsForTheUser)
{
    // ROWID takes column 1, so the code is result field 2 and the name default field 3; in the
    // model, which counts from 0, the codes are column 1.
    const QString sql = QStringLiteral(
        "SELECT rowid AS \"ROWID\", Codigo_Empresa \"Código\", Razao_Social \"Razão Social\" FROM Empresa");
    const struct {
        int op; // ComboBox2, from 1: Contendo, Iniciado, Finalizado, ...
        const char* text;
        QStringList codes;
    } cases[] = {
        {1, "beta", {"2"}},
        {2, "frig", {"2", "5"}},
        {3, "alfa", {"5"}},
    };
    for (const auto& c : cases) {
        const QVariant result = open(
            [&](TF_PesquisaGlobal2& d) {
                EXPECT_FALSE(d.DBGrid1->isColumnHidden(0)); // ROWID shown and offered
                EXPECT_EQ(d.ComboBox1->count(), 3);
                EXPECT_EQ(d.ComboBox1->currentText(), QStringLiteral("Razão Social"));
                EXPECT_EQ(QApplication::focusWidget(), d.Word_Search);
                QTest::keyClicks(d.Word_Search, QString::fromUtf8(c.text));
                QTest::keyClick(d.Word_Search, Qt::Key_Return);
                EXPECT_TRUE(d.isVisible());
                EXPECT_EQ(column(*d.DataSource1, 1), c.codes) << c.text;
                EXPECT_EQ(QApplication::focusWidget(), d.DBGrid1);
                // Emptying the box does not search again: for "frig" the accepted row is still
                // code 2, the first match, and not code 1, the first of all rows.
                d.Word_Search->clear();
                QTest::keyClick(d.DBGrid1, Qt::Key_Return); // accepts the first match
            },
            sql, 2, 3, c.op, pgWordSearch);
        EXPECT_EQ(result, QVariant(qlonglong(c.codes.first().toInt()))) << c.text;
    }
}

TEST_F(PesquisaGlobal2, TitleClicksSortAscendingOnly)
{
    const QString sql = QStringLiteral("SELECT Codigo_Empresa \"Código\", Razao_Social \"Razão Social\" FROM Empresa");
    const QVariant result = open(
        [](TF_PesquisaGlobal2& d) {
            EXPECT_EQ(d.ComboBox2->currentText(), QStringLiteral("Contendo"));
            d.RadioIdentico->setChecked(true);
            QTest::keyClicks(d.Word_Search, QStringLiteral("r"));
            QTest::keyClick(d.Word_Search, Qt::Key_Return); // as typed: not ABATEDOURO CENTRAL
            EXPECT_EQ(column(*d.DataSource1, 0), QStringList({"2", "3", "4"}));
            clickTitle(*d.DBGrid1, 1);
            // Upper-case letters sort before lower-case ones here, so "Carnes" and "Frigorífico"
            // come ahead of "abc", giving 3, 2, 4.
            EXPECT_EQ(column(*d.DataSource1, 0), QStringList({"3", "2", "4"}));
            clickTitle(*d.DBGrid1, 1);
            // A second click on the same title leaves the order as it is, unlike in
            // TF_PesquisaGlobal, where it reverses.
            EXPECT_EQ(column(*d.DataSource1, 0), QStringList({"3", "2", "4"}));
            // Skips the first three lines to compare just the added clauses. SQLite's GLOB
            // respects case and uses * as its wildcard, so a lower-case "r" misses FRIGORÍFICO
            // ALFA.
            EXPECT_EQ(d.Query->SQL().mid(3), QStringList({"/* Clausula WHERE */", "WHERE \"Razão Social\" GLOB '*r*' ",
                                                          "/* Clausula ORDER BY */", "ORDER BY \"Razão Social\""}));
            d.Word_Search->clear();
            // Row 1 of the sorted grid holds code 2, the result expected below, so accepting the
            // first row instead would return 3 and fail.
            const QPoint second = d.DBGrid1->visualRect(d.DataSource1->index(1, 0)).center();
            QTest::mouseClick(d.DBGrid1->viewport(), Qt::LeftButton, {}, second);
            QTest::mouseDClick(d.DBGrid1->viewport(), Qt::LeftButton, {}, second);
        },
        sql, 1, 2, 1, pgWordSearch);
    EXPECT_EQ(result, QVariant(qlonglong(2)));
}

TEST_F(PesquisaGlobal2, PlainListHasNoSearchBar)
{
    const QVariant result = open(
        [](TF_PesquisaGlobal2& d) {
            EXPECT_FALSE(d.Panel1->isVisible());
            EXPECT_EQ(QApplication::focusWidget(), d.DBGrid1);
            // With no search bar F3 must neither search nor close the dialog, and moving to
            // another row must not turn the Esc that follows into a choice.
            QTest::keyClick(d.DBGrid1, Qt::Key_F3);
            QTest::keyClick(d.DBGrid1, Qt::Key_Down);
            QTest::keyClick(d.DBGrid1, Qt::Key_Escape);
        },
        QStringLiteral("SELECT Codigo_Empresa FROM Empresa"), 1, 1, 1, pgSingle);
    EXPECT_TRUE(result.isNull());
    // A cancel closes the query just as accepting a row does.
    EXPECT_FALSE(dialog.Query->Active());
}

} // namespace

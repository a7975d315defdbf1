// The consult base: its buttons, the search button taking the focus away,
// and the column-title click that sorts the grid's query.
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "ExportTestSupport.h"
#include "FormsTestSupport.h"
#include "forms/FieldExit.h"
#include "forms/TF_Consult_Form5.h"
#include "lookup/QueryTableModel.h"

namespace {

const QString kWhere = QStringLiteral("/* Clausula WHERE */");
const QString kOrderBy = QStringLiteral("/* Clausula ORDER BY */");

TEST(ConsultFormTest, SortedLinesFollowTheMarkers)
{
    struct Case {
        const char* name;
        QStringList lines;
        QString field;
        QStringList expected;
    };
    const QString select = QStringLiteral("SELECT CODIGO, NOME FROM Empresa");
    const Case cases[] = {
        {"no markers: three lines appended", {select}, "CODIGO",
         {select, kWhere, kOrderBy, R"(ORDER BY "CODIGO")"}},
        {"a second click replaces the last two", {select, kWhere, kOrderBy, R"(ORDER BY "CODIGO")"}, "NOME",
         {select, kWhere, kOrderBy, R"(ORDER BY "NOME")"}},
        {"the last marker counts", {select, kOrderBy, "WHERE 1 = 1", kOrderBy, "ORDER BY 1", "DESC"}, "NOME",
         {select, kOrderBy, "WHERE 1 = 1", kOrderBy, R"(ORDER BY "NOME")"}},
        {"a marker on the first line counts as none", {kOrderBy, select}, "NOME",
         {kOrderBy, select, kWhere, kOrderBy, R"(ORDER BY "NOME")"}},
        {"a marker inside a longer line", {select, "  " + kOrderBy + " -- sort", "ORDER BY 2"}, "NOME",
         {select, kOrderBy, R"(ORDER BY "NOME")"}},
        {"a double quote in the name is doubled", {select}, R"(A"B)",
         {select, kWhere, kOrderBy, R"(ORDER BY "A""B")"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TF_Consult_Form5::sortedLines(c.lines, c.field), c.expected);
    }
}

// A consult window with a grid over a company query.
class ConsultGridTest : public ::testing::Test {
protected:
    ConsultGridTest()
    {
        query.SetDatabaseName(QStringLiteral("Data_Base"));
        query.SetSQL(QStringList{QStringLiteral(R"(SELECT CODIGO, NOME, "NOME FANTASIA" FROM Empresa)"),
                                 QStringLiteral("WHERE CODIGO > :MINIMO")});
        query.ParamByName(QStringLiteral("MINIMO")).SetAsInteger(0);
        query.Open();
        auto* layout = new QVBoxLayout(form.ClientArea());
        edit = new QLineEdit(form.ClientArea());
        grid = new QTableView(form.ClientArea());
        grid->setModel(&model);
        layout->addWidget(edit);
        layout->addWidget(grid);
        form.bindTitleClicks(grid);
        EXPECT_TRUE(showActive(form));
    }

    QStringList column(int c)
    {
        QStringList out;
        for (int r = 0; r < model.rowCount(); ++r)
            out << model.index(r, c).data().toString();
        return out;
    }

    void clickTitle(int c)
    {
        QHeaderView* header = grid->horizontalHeader();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(c) + 5, header->height() / 2));
    }

    SqliteAlias database{{
        R"(CREATE TABLE Empresa (CODIGO INTEGER, NOME TEXT, "NOME FANTASIA" TEXT))",
        "INSERT INTO Empresa VALUES (1, 'Charqueada', 'b')",
        "INSERT INTO Empresa VALUES (2, 'Abatedouro', 'c')",
        "INSERT INTO Empresa VALUES (3, 'Bovinos', 'a')",
    }};
    TQuery query;
    QueryTableModel model{&query};
    TF_Consult_Form5 form;
    QLineEdit* edit = nullptr;
    QTableView* grid = nullptr;
};

TEST_F(ConsultGridTest, HasTheConsultButtons)
{
    EXPECT_EQ(form.windowTitle(), "F_Consult_Form5");
    EXPECT_EQ(form.B_Localiza->text(), "&Localizar");
    EXPECT_EQ(form.B_Localiza->toolTip(), "Localiza um registro");
    EXPECT_EQ(form.b_detalhe->text(), "&Detalhes");
    EXPECT_EQ(form.b_imprime->text(), "&Imprime");
    EXPECT_EQ(form.b_grafico->text(), "&Gráfico");
    EXPECT_TRUE(form.B_Localiza->isVisible());
    EXPECT_FALSE(form.b_grafico->isVisible());
    EXPECT_EQ(form.B_Sair->toolTip(), "Fechar a janela");
    EXPECT_TRUE(form.windowFlags() & Qt::WindowMaximizeButtonHint);
}

TEST_F(ConsultGridTest, SearchButtonRunsTheExitOfTheFieldBeingEdited)
{
    int exits = 0;
    onExit(edit, [&] { ++exits; });
    edit->setFocus();
    ASSERT_TRUE(waitUntil([&] { return edit->hasFocus(); }));
    form.B_Localiza->click();
    EXPECT_EQ(exits, 1);
    EXPECT_FALSE(edit->hasFocus());
}

TEST_F(ConsultGridTest, TitleClickSortsByThatColumnKeepingTheParameters)
{
    clickTitle(1);
    EXPECT_EQ(column(1), QStringList({"Abatedouro", "Bovinos", "Charqueada"}));
    EXPECT_EQ(query.SQL().mid(2), QStringList({kWhere, kOrderBy, R"(ORDER BY "NOME")"}));

    // A name that only works quoted sorts too (the driver gives no names
    // with a double quote inside; sortedLines covers those).
    clickTitle(2);
    EXPECT_EQ(column(2), QStringList({"a", "b", "c"}));
    EXPECT_EQ(query.SQL().size(), 5);
    EXPECT_EQ(query.SQL().last(), R"(ORDER BY "NOME FANTASIA")");

    query.ParamByName(QStringLiteral("MINIMO")).SetAsInteger(1);
    clickTitle(0);
    EXPECT_EQ(column(0), QStringList({"2", "3"}));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(ConsultGridTest, ADatabaseErrorReachesTheHandlerAndTheCursorIsRestored)
{
    ExceptionRecorder errors;
    database.exec(QStringLiteral("DROP TABLE Empresa"));
    clickTitle(1);
    ASSERT_EQ(errors.messages.size(), 1);
    EXPECT_TRUE(errors.messages[0].contains("Empresa", Qt::CaseInsensitive)) << errors.messages[0].toStdString();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(model.rowCount(), 0);
}

} // namespace

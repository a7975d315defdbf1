/*
 * Checks how the table model grows when its query is reopened with a larger row limit. A helper
 * ties a query and a model together: the model asks it whether more rows may exist and, on
 * fetchMore, has it double the limit and reopen. The test then looks at the signals the model
 * sends, which must be an insertion when the rows already shown are unchanged and a reset when
 * they are not.
 */
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "CompanyDatabase.h"
#include "datalayer/Query.h"
#include "lookup/QueryTableModel.h"

namespace {

// A model over a query that reads the companies `window` rows at a time;
// `beforeWidening` runs just before the query reopens with twice the rows.
struct WindowedCompanies {
    explicit WindowedCompanies(std::function<void()> beforeWidening = {})
    {
        query.SetDatabaseName(QStringLiteral("Data_Base"));
        open();
        // A full window means there may be more rows, even if the table happens to end right
        // there. Both functions capture this, so the object must stay where it was built.
        model.setRowWindow({.more = [this] { return query.RecordCount() >= window; },
                            .widen = [this, beforeWidening] {
                                if (beforeWidening)
                                    beforeWidening();
                                // Doubled before open(), which writes the window into the LIMIT.
                                window *= 2;
                                open();
                            }});
    }
    void open()
    {
        // The fixed order makes a wider window begin with the rows of the narrower one, as long as
        // the table has not changed.
        query.SetSQL(QStringLiteral("SELECT Codigo_Empresa FROM Empresa ORDER BY Codigo_Empresa LIMIT %1").arg(window));
        query.Open();
    }
    // Reads through the model and not the query, so it gives what a grid would show.
    QStringList codes() const
    {
        QStringList out;
        for (int row = 0; row < model.rowCount(); ++row)
            out << model.index(row, 0).data().toString();
        return out;
    }

    int window = 2;
    // Declared before the model, which holds its address and is destroyed first.
    TQuery query;
    QueryTableModel model{&query};
};

TEST(QueryTableModel, AWiderWindowAddsRowsOrStartsOverWhenTheFirstRowsChanged)
{
    const CompanyDatabase companies({"1, 'A'", "2, 'B'", "3, 'C'", "4, 'D'", "5, 'E'"});
    {
        WindowedCompanies windowed;
        // The spies are attached after the first open, so they count only what fetchMore causes.
        QSignalSpy inserted(&windowed.model, &QAbstractItemModel::rowsInserted);
        QSignalSpy reset(&windowed.model, &QAbstractItemModel::modelReset);
        ASSERT_TRUE(windowed.model.canFetchMore({}));
        windowed.model.fetchMore({});
        // The window went from 2 to 4, so one insertion reports the new rows 2 and 3, counted from
        // 0.
        ASSERT_EQ(inserted.size(), 1);
        EXPECT_EQ(inserted[0][1].toInt(), 2);
        EXPECT_EQ(inserted[0][2].toInt(), 3);
        EXPECT_EQ(windowed.codes(), QStringList({"1", "2", "3", "4"}));
        // The window is now 8 but only five rows come back; 5 is less than 8, so canFetchMore
        // turns false.
        windowed.model.fetchMore({});
        EXPECT_EQ(windowed.codes(), QStringList({"1", "2", "3", "4", "5"}));
        EXPECT_FALSE(windowed.model.canFetchMore({}));
        EXPECT_EQ(reset.size(), 0);
    }
    {
        // Someone removes a company the grid shows while the window widens.
        WindowedCompanies windowed([] {
            TQuery remove;
            remove.SetDatabaseName(QStringLiteral("Data_Base"));
            remove.SetSQL(QStringLiteral("DELETE FROM Empresa WHERE Codigo_Empresa = 2"));
            remove.ExecSQL();
        });
        QSignalSpy inserted(&windowed.model, &QAbstractItemModel::rowsInserted);
        QSignalSpy reset(&windowed.model, &QAbstractItemModel::modelReset);
        // The grid showed 1 and 2, and the wider window reads 1, 3, 4, 5. The second row differs,
        // so appending rows would leave the deleted company on display; the model has to reset.
        windowed.model.fetchMore({});
        EXPECT_EQ(inserted.size(), 0);
        EXPECT_EQ(reset.size(), 1);
        EXPECT_EQ(windowed.codes(), QStringList({"1", "3", "4", "5"}));
    }
}

} // namespace

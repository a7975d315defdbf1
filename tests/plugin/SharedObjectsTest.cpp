/*
 * Follows a table of shared objects through creation and release by letting probe objects write to
 * a common journal. A probe's destructor looks up its own reference in the table that
 * currentTable() points to, so a test sets that pointer before anything can be freed. The global
 * pointers are the references the table fills and clears.
 */
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

#include "datalayer/Exceptions.h"
#include "QtPrinters.h"
#include "plugin/SharedObjects.h"

namespace {

QStringList& journal()
{
    static QStringList log;
    return log;
}

module::SharedObjectTable*& currentTable()
{
    static module::SharedObjectTable* table = nullptr;
    return table;
}

// Notes its creation, and at destruction whether its reference was already null.
template <int N>
class Probe : public QObject {
public:
    explicit Probe(QWidget* owner) : QObject(owner) { journal() << QStringLiteral("new %1").arg(N); }
    ~Probe() override
    {
        const bool referenceNull = !currentTable()->reference(QStringLiteral("P%1").arg(N));
        journal() << QStringLiteral("delete %1 %2").arg(N).arg(referenceNull ? "null" : "set");
    }
};

class Failing : public QObject {
public:
    // Throwing from the constructor leaves no object behind, so the journal has no entry for it.
    explicit Failing(QWidget*) { throw Exception(QStringLiteral("cannot create")); }
};

Probe<1>* P1 = nullptr;
Probe<2>* P2 = nullptr;
Probe<3>* P3 = nullptr;
Failing* F = nullptr;

class SharedObjectTableTest : public ::testing::Test {
protected:
    void SetUp() override { journal().clear(); }
    // The table is a local of the test and is gone by now; the pointer must not outlast it.
    void TearDown() override { currentTable() = nullptr; }
    QWidget owner;
};

TEST_F(SharedObjectTableTest, CreatesInOrderAndFreesInCreationOrderNullingEachReferenceFirst)
{
    module::SharedObjectTable table({module::sharedObject("P1", P1), module::sharedObject("P2", P2),
                                     module::sharedObject("P3", P3)});
    currentTable() = &table;
    table.createAll(&owner);
    EXPECT_EQ(journal(), (QStringList{"new 1", "new 2", "new 3"}));
    ASSERT_NE(P2, nullptr);
    EXPECT_EQ(P2->parent(), &owner);
    EXPECT_EQ(P2->objectName(), QStringLiteral("P2"));
    EXPECT_EQ(table.reference(QStringLiteral("P3")), P3);
    EXPECT_EQ(table.names(), (QStringList{"P1", "P2", "P3"}));

    table.freeAll();
    EXPECT_EQ(journal(), (QStringList{"new 1", "new 2", "new 3", "delete 1 null", "delete 2 null", "delete 3 null"}));
    EXPECT_TRUE(owner.children().isEmpty());
    EXPECT_EQ(P1, nullptr);
    // The journal stays at six entries, three creations and three deletions, so a second call
    // deletes nothing twice.
    table.freeAll(); // nothing left to free
    EXPECT_EQ(journal().size(), 6);
}

TEST_F(SharedObjectTableTest, FailedFactoryFreesWhatWasMadeAndPropagates)
{
    module::SharedObjectTable table(
        {module::sharedObject("P1", P1), module::sharedObject("F", F), module::sharedObject("P3", P3)});
    currentTable() = &table;
    EXPECT_THROW(table.createAll(&owner), Exception);
    // P3 comes after the failing entry and is never created; P1, made before it, is freed with its
    // reference already null.
    EXPECT_EQ(journal(), (QStringList{"new 1", "delete 1 null"}));
    EXPECT_EQ(P1, nullptr);
    EXPECT_EQ(P3, nullptr);
    EXPECT_TRUE(owner.children().isEmpty());
}

} // namespace

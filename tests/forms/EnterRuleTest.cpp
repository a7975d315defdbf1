#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "FormsTestSupport.h"
#include "forms/TF_Print_Form5.h"
#include "forms/TF_Single_Form5.h"

namespace {

// Fields in tab order, with a label and a disabled edit in between that
// have no tab stop.
template <class Form>
struct FilterFields {
    Form form;
    QLineEdit* code = new QLineEdit(form.ClientArea());
    QLabel* caption = new QLabel(QStringLiteral("Empresa"), form.ClientArea());
    QComboBox* order = new QComboBox(form.ClientArea());
    QLineEdit* disabled = new QLineEdit(form.ClientArea());
    QLineEdit* date = new QLineEdit(form.ClientArea());

    FilterFields()
    {
        auto* column = new QVBoxLayout(form.ClientArea());
        for (QWidget* w : std::initializer_list<QWidget*>{code, caption, order, disabled, date})
            column->addWidget(w);
        order->addItems({QStringLiteral("Número do Lote"), QStringLiteral("Sequência de Abate")});
        disabled->setEnabled(false);
    }
};

template <class Form>
class EnterRule : public ::testing::Test {};
using FormsWithEnterRule = ::testing::Types<TF_Single_Form5, TF_Print_Form5>;
TYPED_TEST_SUITE(EnterRule, FormsWithEnterRule);

TYPED_TEST(EnterRule, MovesToTheNextControlWithATabStopAndWraps)
{
    FilterFields<TypeParam> f;
    ASSERT_TRUE(showActive(f.form));
    f.code->setFocus();
    QSignalSpy returnPressed(f.code, &QLineEdit::returnPressed);

    const std::vector<QWidget*> expected{f.order, f.date, f.code};
    for (QWidget* next : expected) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), next) << next->metaObject()->className();
    }
    EXPECT_EQ(returnPressed.count(), 0); // the edit never saw the key
    EXPECT_TRUE(f.form.isVisible());
}

TEST(EnterRuleGridAndMemo, GridMovesColumnsWrappingMemoBreaksTheLine)
{
    TF_Print_Form5 form;
    auto* grid = new QTableView(form.ClientArea());
    QStandardItemModel model(2, 4);
    grid->setModel(&model);
    grid->setColumnHidden(2, true);
    auto* memo = new QPlainTextEdit(form.ClientArea());
    auto* column = new QVBoxLayout(form.ClientArea());
    column->addWidget(grid);
    column->addWidget(memo);
    ASSERT_TRUE(showActive(form));

    grid->setFocus();
    grid->setCurrentIndex(model.index(1, 0));
    for (int expectedColumn : {1, 3, 0}) {
        QTest::keyClick(grid, Qt::Key_Return);
        EXPECT_EQ(grid->currentIndex().column(), expectedColumn);
        EXPECT_EQ(grid->currentIndex().row(), 1);
        EXPECT_EQ(QApplication::focusWidget(), grid);
    }

    memo->setFocus();
    QTest::keyClicks(memo, QStringLiteral("ab"));
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClicks(memo, QStringLiteral("c"));
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("ab\nc"));
    EXPECT_EQ(QApplication::focusWidget(), memo);
}

} // namespace

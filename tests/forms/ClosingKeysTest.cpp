#include <QLineEdit>
#include <QMenu>
#include <QPrintDialog>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "FormsTestSupport.h"
#include "forms/TF_Print_Form5.h"
#include "forms/TF_Single_Form5.h"

namespace {

QLineEdit* addField(QWidget* clientArea)
{
    auto* field = new QLineEdit(clientArea);
    (new QVBoxLayout(clientArea))->addWidget(field);
    field->setFocus();
    return field;
}

TEST(ClosingKeys, EscapeAndAltSCloseASingleWindow)
{
    for (const auto& [key, modifier] : {std::pair{Qt::Key_Escape, Qt::NoModifier}, std::pair{Qt::Key_S, Qt::AltModifier}}) {
        TF_Single_Form5 form;
        QLineEdit* field = addField(form.ClientArea());
        ASSERT_TRUE(showActive(form));
        QTest::keyClick(field, key, modifier);
        EXPECT_TRUE(waitUntil([&] { return !form.isVisible(); })) << QKeySequence(key | modifier).toString().toStdString();
        EXPECT_EQ(form.result(), QDialog::Rejected);
    }
}

// A descendant whose close button asks first: Escape clicks the button, so
// the descendant's handler decides.
class AskingForm : public TF_Single_Form5 {
public:
    int asked = 0;
    void B_SairClick(QObject*) override { ++asked; }
};

TEST(ClosingKeys, EscapeRunsTheDescendantsCloseHandler)
{
    AskingForm form;
    QLineEdit* field = addField(form.ClientArea());
    ASSERT_TRUE(showActive(form));
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_EQ(form.asked, 1);
    QTest::qWait(50);
    EXPECT_TRUE(form.isVisible());
}

TEST(ClosingKeys, EscapeLeavesAReportFilterWindowOpenAltSClosesIt)
{
    TF_Print_Form5 form;
    QLineEdit* field = addField(form.ClientArea());
    ASSERT_TRUE(showActive(form));

    QTest::keyClick(field, Qt::Key_Escape);
    QTest::keyClick(&form, Qt::Key_Escape);
    QTest::qWait(50);
    EXPECT_TRUE(form.isVisible());

    QTest::keyClick(field, Qt::Key_S, Qt::AltModifier);
    EXPECT_TRUE(waitUntil([&] { return !form.isVisible(); }));
}

TEST(ClosingKeys, ControlsCarryTheirNamesAndTheButtonStyle)
{
    TF_Print_Form5 report;
    for (const char* name : {"Panel_ToolBar", "Bevel_Panel", "Panel_TopToolBar", "ToolBar1", "B_Visualiza", "B_Imprime",
                             "B_Exportar", "B_Envia", "B_Sair", "ToolButton1"})
        EXPECT_NE(report.findChild<QWidget*>(name), nullptr) << name;
    EXPECT_NE(report.findChild<QObject*>("siLang_F_Print_Form5"), nullptr);
    EXPECT_EQ(report.size(), QSize(481, 199));
    EXPECT_EQ(report.minimumSize(), report.maximumSize()); // fixed border
    EXPECT_FALSE(report.B_Exportar->isVisibleTo(&report));
    EXPECT_FALSE(report.B_Envia->isVisibleTo(&report));
    for (SpeedButton* b : {report.B_Visualiza, report.B_Imprime, report.B_Sair}) {
        EXPECT_EQ(b->size(), QSize(65, 26));
        EXPECT_TRUE(b->autoRaise());
        EXPECT_TRUE(b->font().bold());
        EXPECT_EQ(b->palette().color(QPalette::ButtonText), QColor(0, 0, 128));
        EXPECT_EQ(b->focusPolicy(), Qt::NoFocus);
        EXPECT_FALSE(b->toolTip().isEmpty());
    }

    TF_Single_Form5 single;
    for (const char* name : {"Panel_ToolBar", "Panel_Separator_1", "ToolBar1", "B_Sair"})
        EXPECT_NE(single.findChild<QWidget*>(name), nullptr) << name;
    EXPECT_NE(single.findChild<QMenu*>("PopupMenu3"), nullptr);
    EXPECT_NE(single.findChild<QAction*>("Sair1"), nullptr);
    EXPECT_EQ(single.B_Sair->toolTip(), QStringLiteral("Fechar a tela"));
    EXPECT_EQ(single.windowTitle(), QStringLiteral("<Inserir um Título>"));
    EXPECT_NE(single.minimumSize(), single.maximumSize()); // sizeable
}

TEST(ClosingKeys, ConfigureShowsThePrinterDialogWithPageRange)
{
    TF_Print_Form5 form;
    bool shown = false;
    whenModalShows([&] { return form.findChild<QPrintDialog*>("PrintDialog1"); },
                   [&](QWidget& dialog) {
                       shown = true;
                       auto* print = static_cast<QPrintDialog*>(&dialog);
                       EXPECT_TRUE(print->testOption(QAbstractPrintDialog::PrintPageRange));
                       print->reject();
                   });
    platform::Application::instance().guard([&] { form.B_ConfiguraClick(&form); });
    EXPECT_TRUE(shown);
}

} // namespace

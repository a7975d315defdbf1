#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "FormsTestSupport.h"
#include "forms/FieldExit.h"
#include "forms/TF_Print_Form5.h"

namespace {

// A report form: a company field whose exit handler fills a name label, and
// one report flow behind both buttons.
class ReportForm : public TF_Print_Form5 {
public:
    QLineEdit* edEmpresa = new QLineEdit(ClientArea());
    QLabel* lblEmpresa = new QLabel(ClientArea());
    int runs = 0;
    QString labelSeenByReport;
    std::function<void()> reportBody;

    ReportForm()
    {
        auto* column = new QVBoxLayout(ClientArea());
        column->addWidget(edEmpresa);
        column->addWidget(lblEmpresa);
        onExit(edEmpresa, [this] { lblEmpresa->setText(QStringLiteral("Empresa ") + edEmpresa->text()); });
    }

    void B_VisualizaClick(QObject* Sender) override
    {
        TF_Print_Form5::B_VisualizaClick(Sender);
        ++runs;
        labelSeenByReport = lblEmpresa->text();
        if (reportBody)
            reportBody();
    }
    void B_ImprimeClick(QObject* Sender) override { B_VisualizaClick(Sender); }
};

TEST(ReportGuard, ClicksArrivingWhileTheReportRunsAreDropped)
{
    ReportForm form;
    ASSERT_TRUE(showActive(form));
    form.reportBody = [&] {
        EXPECT_TRUE(form.ReportRunning());
        if (form.runs > 1)
            return; // only a second report may get through; let it end
        QMetaObject::invokeMethod(form.B_Visualiza, "click", Qt::QueuedConnection);
        QMetaObject::invokeMethod(form.B_Imprime, "click", Qt::QueuedConnection);
        platform::Application::instance().processMessages();
    };
    QTest::mouseClick(form.B_Visualiza, Qt::LeftButton);
    EXPECT_EQ(form.runs, 1);
    EXPECT_FALSE(form.ReportRunning());

    form.reportBody = nullptr;
    QTest::mouseClick(form.B_Imprime, Qt::LeftButton);
    EXPECT_EQ(form.runs, 2);
}

TEST(ReportGuard, BusyFlagIsClearedAfterASilentAbortAndAfterAnError)
{
    const std::vector<std::pair<std::function<void()>, QStringList>> endings{
        {[] { throw EAbort(); }, {}},
        {[] { throw EDatabaseError(QStringLiteral("ORA-00942: a tabela ou view não existe")); },
         {QStringLiteral("ORA-00942: a tabela ou view não existe")}},
    };
    for (const auto& [ending, reported] : endings) {
        ExceptionRecorder errors;
        ReportForm form;
        form.reportBody = ending;
        form.B_Visualiza->click();
        EXPECT_FALSE(form.ReportRunning());
        EXPECT_EQ(errors.messages, reported);

        form.reportBody = nullptr;
        form.B_Visualiza->click();
        EXPECT_EQ(form.runs, 2);
    }
}

TEST(ReportGuard, TheFieldsExitHandlerRunsBeforeTheReport)
{
    ReportForm form;
    ASSERT_TRUE(showActive(form));
    form.edEmpresa->setFocus();
    QTest::keyClicks(form.edEmpresa, QStringLiteral("12"));
    QTest::mouseClick(form.B_Visualiza, Qt::LeftButton);
    EXPECT_EQ(form.labelSeenByReport, QStringLiteral("Empresa 12"));
    EXPECT_FALSE(form.edEmpresa->hasFocus());
}

// Qt may move the focus off a field while the field's window is being taken
// apart (its own part already gone); that is no exit of the user's.
TEST(ReportGuard, NoExitHandlerRunsWhileTheWindowIsTakenApart)
{
    // The field's container, taken apart with the window: before it frees
    // the field it takes the focus away from it, as Qt does from a focus
    // widget that goes.
    struct Container : QWidget {
        using QWidget::QWidget;
        ~Container() override
        {
            for (QWidget* child : findChildren<QWidget*>()) {
                QFocusEvent out(QEvent::FocusOut, Qt::OtherFocusReason);
                QCoreApplication::sendEvent(child, &out);
            }
        }
    };
    struct Counts {
        int exits = 0;
        int exitsAfterTearDown = 0;
        bool tornDown = false;
    } counts;
    struct Form : ReportForm {
        explicit Form(Counts& c) : counts(c)
        {
            auto* box = new Container(ClientArea());
            ClientArea()->layout()->addWidget(box);
            edEmpresa->setParent(box);
            onExit(edEmpresa, [this] {
                ++counts.exits;
                if (counts.tornDown)
                    ++counts.exitsAfterTearDown;
            });
        }
        ~Form() override { counts.tornDown = true; }
        Counts& counts;
    };
    auto form = std::make_unique<Form>(counts);
    ASSERT_TRUE(showActive(*form));
    form->edEmpresa->setFocus();
    ASSERT_TRUE(form->edEmpresa->hasFocus());
    form->B_Visualiza->click();
    EXPECT_EQ(counts.exits, 1) << "an exit while the window lives";
    form->edEmpresa->setFocus();
    form.reset();
    EXPECT_EQ(counts.exitsAfterTearDown, 0);
}

} // namespace

#include <gtest/gtest.h>

#include "FormsTestSupport.h"
#include "forms/TF_Print_Form5.h"
#include "i18n/LanguageDispatcher.h"
#include "i18n/LanguageLink.h"

namespace {

class AnteMortemLike : public TF_Print_Form5 {
public:
    AnteMortemLike() { AnteMortemLike::retranslateUi(); }

protected:
    void retranslateUi() override
    {
        TF_Print_Form5::retranslateUi();
        setWindowTitle(QStringLiteral("Relatório Ante Mortem"));
    }
};

struct Texts {
    int language;
    const char* title;
    const char* visualiza;
    const char* visualizaHint;
    const char* imprimeHint;
    const char* sair;
    const char* sairHint;
};

TEST(FormLanguage, SwitchingTheDispatcherRetranslatesCaptionsAndHints)
{
    QObject dataModule;
    auto* dispatcher = new LanguageDispatcher(&dataModule);
    TF_Print_Form5 plain;
    AnteMortemLike report;
    EXPECT_EQ(plain.siLang_F_Print_Form5->Dispatcher(), dispatcher);
    EXPECT_EQ(plain.siLang_F_Print_Form5->LangNames(), QStringList({"Portuguese", "Spanish", "English"}));

    const Texts table[] = {
        {2, "Reporte", "&Ver", "Vea el informe en video", "Imprimir el informe", "&Salir", "Cierre la ventana"},
        {3, "Report", "&View", "View the report on video", "Print the report", "E&xit", "Close the window"},
        {1, "Relatorio", "&Visualiza", "Exibir o relatório em vídeo", "Imprimir o relatório", "&Sair", "Fechar a janela"},
    };
    for (const Texts& t : table) {
        dispatcher->SetActiveLanguage(t.language);
        for (TF_Print_Form5* form : {static_cast<TF_Print_Form5*>(&plain), static_cast<TF_Print_Form5*>(&report)}) {
            SCOPED_TRACE(t.language);
            EXPECT_EQ(form->siLang_F_Print_Form5->ActiveLanguage(), t.language);
            EXPECT_EQ(form->B_Visualiza->text(), QString::fromUtf8(t.visualiza));
            EXPECT_EQ(form->B_Visualiza->toolTip(), QString::fromUtf8(t.visualizaHint));
            EXPECT_EQ(form->B_Imprime->toolTip(), QString::fromUtf8(t.imprimeHint));
            EXPECT_EQ(form->B_Sair->text(), QString::fromUtf8(t.sair));
            EXPECT_EQ(form->B_Sair->toolTip(), QString::fromUtf8(t.sairHint));
        }
        EXPECT_EQ(plain.windowTitle(), QString::fromUtf8(t.title));
        EXPECT_EQ(report.windowTitle(), QStringLiteral("Relatório Ante Mortem"));
    }
}

TEST(FormLanguage, FormsMadeLaterStartInTheActiveLanguageAndFollowTheAccelerators)
{
    LanguageDispatcher dispatcher;
    dispatcher.SetActiveLanguage(3);
    TF_Print_Form5 form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Report"));
    EXPECT_EQ(form.B_Imprime->text(), QStringLiteral("&Print"));

    ASSERT_TRUE(showActive(form));
    QTest::keyClick(&form, Qt::Key_X, Qt::AltModifier); // "E&xit"
    EXPECT_TRUE(waitUntil([&] { return !form.isVisible(); }));
}

} // namespace

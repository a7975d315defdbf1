/*
 * Checks that the module's forms and the Qt widgets inside them show their texts in the language
 * set on a LanguageDispatcher. The first two tests compare captions, hints and one keyboard
 * accelerator, for forms that exist before the switch and for one made after it. The QtLanguage
 * tests run once per row of kQtTexts: the fixture sets the row's language, the test opens a window
 * or menu and compares what it shows. A modal window blocks the call that opens it, so
 * whenModalShows is set up beforehand, and its callback copies the texts and then closes the
 * window. Languages are numbered 1 Portuguese, 2 Spanish and 3 English.
 */
#include <QAbstractButton>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPrintDialog>
#include <gtest/gtest.h>

#include "FormsTestSupport.h"
#include "NumEditTestSupport.h"
#include "SheetReports.h"
#include "forms/ReportViewer.h"
#include "forms/TF_Preview.h"
#include "forms/TF_Print_Form5.h"
#include "forms/TF_RelatorioExportar.h"
#include "platform/MessageBox.h"
#include "i18n/LanguageDispatcher.h"
#include "i18n/LanguageLink.h"

namespace {

// A form with a fixed title of its own: the captions and hints follow the language through the
// base class, while the title must survive each switch.
class AnteMortemLike : public TF_Print_Form5 {
public:
    // While the base constructor runs, a virtual call does not reach this override, so the title
    // is set by calling it here. The class name in front makes plain that no further override is
    // looked up.
    AnteMortemLike() { AnteMortemLike::retranslateUi(); }

protected:
    void retranslateUi() override
    {
        // The base goes first because it sets the title too; in the other order its "Report" would
        // replace the fixed one.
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
    // Declared first, so it is destroyed last: it owns the dispatcher, which therefore outlives
    // both forms linked to it.
    QObject dataModule;
    auto* dispatcher = new LanguageDispatcher(&dataModule);
    TF_Print_Form5 plain;
    AnteMortemLike report;
    // Neither form was given the dispatcher; each has found it by itself on construction.
    EXPECT_EQ(plain.siLang_F_Print_Form5->Dispatcher(), dispatcher);
    EXPECT_EQ(plain.siLang_F_Print_Form5->LangNames(), QStringList({"Portuguese", "Spanish", "English"}));

    // Portuguese comes last, so the switch back from another language is tested as well as the
    // switches away.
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
        // The same switch changes the plain form's title and leaves the derived form's title
        // alone.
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
    // The accelerator comes from the translated caption: Alt+X belongs to "E&xit", while the
    // Portuguese "&Sair" would need Alt+S. The window has to be active first, as shortcuts go to
    // the active window.
    QTest::keyClick(&form, Qt::Key_X, Qt::AltModifier); // "E&xit"
    EXPECT_TRUE(waitUntil([&] { return !form.isVisible(); }));
}

// Qt's own texts in the module's windows, as the session's language has them
// (Qt's catalogues of the system, qt6-translations-l10n).
struct QtTexts {
    int language;
    const char* yes;
    const char* no;
    const char* paste;       // the edit box's context menu
    const char* printTitle;  // the preview's print dialog
    const char* printButton;
    const char* saveButton;  // the export dialog's save dialog
    const char* fileNameLabel;
};

// The ampersands are part of the comparison, so the Spanish "Im&primir" and the Portuguese
// "&Imprimir" count as different texts.
const QtTexts kQtTexts[] = {
    {1, "&Sim", "&Não", "C&olar", "Imprimir", "&Imprimir", "&Salvar", "&Nome do arquivo:"},
    {2, "&Sí", "&No", "&Pegar", "Imprimir", "Im&primir", "&Guardar", "&Nombre de fichero:"},
    {3, "&Yes", "&No", "&Paste", "Print", "&Print", "&Save", "File &name:"},
};

// Hidden buttons are skipped, so this has to be called while the window is on screen; after it
// closes the list would be empty. labelTexts below takes hidden labels as well.
QStringList buttonTexts(QWidget& window)
{
    QStringList texts;
    for (const QAbstractButton* button : window.findChildren<QAbstractButton*>())
        if (button->isVisible())
            texts << button->text();
    return texts;
}

QStringList labelTexts(QWidget& window)
{
    QStringList texts;
    for (const QLabel* label : window.findChildren<QLabel*>())
        texts << label->text();
    return texts;
}

class QtLanguage : public ::testing::TestWithParam<QtTexts> {
protected:
    QtLanguage() { dispatcher.SetActiveLanguage(GetParam().language); }
    // The body runs before the members are destroyed, so the dispatcher still exists when the
    // language goes back to Portuguese.
    ~QtLanguage() override { dispatcher.SetActiveLanguage(1); }
    LanguageDispatcher dispatcher;
};

TEST_P(QtLanguage, YesNoButtonsOfAMessage)
{
    QStringList buttons;
    whenModalShows([] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); },
                   [&](QWidget& box) {
                       buttons = buttonTexts(box);
                       // Clicking No ends the box's own event loop; messageBox then returns, and
                       // the click is also what the answer below is checked against.
                       static_cast<QMessageBox&>(box).button(QMessageBox::No)->click();
                   });
    const platform::MessageResult answer =
        platform::messageBox(QStringLiteral("Exportação concluída! \r\nDeseja visualizar a planilha?"),
                             QStringLiteral(".:: Processo Concluído ::."), platform::MessageIcon::Question,
                             platform::MessageButtons::YesNo);
    EXPECT_EQ(answer, platform::MessageResult::No);
    EXPECT_TRUE(buttons.contains(QString::fromUtf8(GetParam().yes))) << buttons.join('|').toStdString();
    EXPECT_TRUE(buttons.contains(QString::fromUtf8(GetParam().no))) << buttons.join('|').toStdString();
}

TEST_P(QtLanguage, TheEditBoxsContextMenu)
{
    BrazilianNumbers numbers;
    TNumEdit box;
    // Qt hands the menu over to the caller, so the unique_ptr has to delete it.
    const std::unique_ptr<QMenu> menu(box.createStandardContextMenu());
    const QString shortcut = QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
    const QAction* paste = nullptr;
    // The label is what is being tested, so the action is found by its shortcut instead. Qt puts
    // that after a tab, as in "C&olar\tCtrl+V", and the part before the tab is compared.
    for (const QAction* action : menu->actions())
        if (action->text().endsWith(QLatin1Char('\t') + shortcut))
            paste = action;
    ASSERT_NE(paste, nullptr);
    EXPECT_EQ(paste->text().section(QLatin1Char('\t'), 0, 0), QString::fromUtf8(GetParam().paste));
}

TEST_P(QtLanguage, ThePreviewsPrintDialog)
{
    BrazilianNumbers numbers;
    // Declared before the preview, so the device outlives the viewer that is given its address.
    testreports::FrontAndBack notice(3);
    TF_Preview preview;
    preview.ppViewer1->SetReport(&notice.device);
    ASSERT_TRUE(showActive(preview));
    ASSERT_TRUE(waitUntil([&] { return preview.IsExecuted(); }));
    QString title;
    QStringList buttons;
    whenModalShows([] { return qobject_cast<QPrintDialog*>(QApplication::activeModalWidget()); },
                   [&](QWidget& dialog) {
                       title = dialog.windowTitle();
                       buttons = buttonTexts(dialog);
                       // Rejecting the dialog lets the click on B_Imprime return without printing.
                       static_cast<QDialog&>(dialog).reject();
                   });
    preview.B_Imprime->click();
    EXPECT_EQ(title, QString::fromUtf8(GetParam().printTitle));
    EXPECT_TRUE(buttons.contains(QString::fromUtf8(GetParam().printButton))) << buttons.join('|').toStdString();
}

TEST_P(QtLanguage, TheExportDialogsSaveDialog)
{
    TF_RelatorioExportar dialog;
    ASSERT_TRUE(showActive(dialog));
    QStringList buttons, labels;
    whenModalShows([&]() -> QWidget* { return dialog.SaveDialog1; },
                   [&](QWidget& save) {
                       // The texts are read from child widgets, which works for a file dialog
                       // drawn by Qt; a native one would have none to find.
                       buttons = buttonTexts(save);
                       labels = labelTexts(save);
                       static_cast<QDialog&>(save).reject();
                   });
    dialog.b_arquivo->click();
    EXPECT_TRUE(buttons.contains(QString::fromUtf8(GetParam().saveButton))) << buttons.join('|').toStdString();
    EXPECT_TRUE(labels.contains(QString::fromUtf8(GetParam().fileNameLabel))) << labels.join('|').toStdString();
}

// Names each run after its language instead of its index. Test names must be unique, and a number
// other than 1 or 2 becomes "English", so a fourth row would need a branch of its own.
INSTANTIATE_TEST_SUITE_P(Languages, QtLanguage, ::testing::ValuesIn(kQtTexts),
                         [](const auto& info) { return std::string(info.param.language == 1   ? "Portuguese"
                                                                    : info.param.language == 2 ? "Spanish"
                                                                                               : "English"); });

} // namespace

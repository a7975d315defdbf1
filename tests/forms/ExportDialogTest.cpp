// The export dialog driven as a user drives it: format, path, browse, save.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "ExportTestSupport.h"
#include "FormsTestSupport.h"
#include "TempDir.h"
#include "XlsxReadBack.h"
#include "forms/TF_Print_Form5.h"
#include "forms/TF_RelatorioExportar.h"
#include "forms/UserSettings.h"
#include "reportengine/LayoutReader.h"
#include "reportengine/QueryDataSource.h"
#include "reportengine/Report.h"

namespace {

const QString kNoPath = QStringLiteral("Não foi informado o caminho para salvar o arquivo. Por favor, verifique!");
const QString kExported = QStringLiteral("Relatório exportado com sucesso");

class ExportDialogTest : public ::testing::Test {
protected:
    ExportDialogTest()
        : rows(*lots),
          report(reportengine::parseLayout(R"({"name": "lotes", "detail": {"height": 6, "items": [
                     {"type": "field", "field": "NOME", "x": 0, "y": 0, "w": 80, "h": 5}]}})",
                                           QStringLiteral("lotes")),
                 rows)
    {
        // Nothing remembered from an earlier showing.
        openUserSettings()->remove(QString::fromLatin1(TF_RelatorioExportar::kSettingsGroup));
        dialog.Q_Registro = lots.get();
        dialog.ppRelatorio = &report;
        EXPECT_TRUE(showActive(dialog));
    }

    SqliteAlias database{lotTable()};
    std::unique_ptr<TQuery> lots = openLots();
    reportengine::QueryDataSource rows;
    reportengine::Report report;
    MessageRecorder messages;
    TempDir dir;
    TF_RelatorioExportar dialog;
};

TEST_F(ExportDialogTest, ShowsItsControlsAsLaidOut)
{
    EXPECT_EQ(dialog.windowTitle(), "Exportar");
    EXPECT_EQ(dialog.B_Localiza->text(), "Sa&lvar");
    EXPECT_EQ(dialog.B_Sair->text(), "&Sair");
    EXPECT_EQ(dialog.B_Localiza->toolTip(), "Salvar");
    EXPECT_TRUE(dialog.B_Sair->isVisible());
    EXPECT_FALSE(dialog.b_detalhe->isVisible());
    EXPECT_FALSE(dialog.b_imprime->isVisible());
    EXPECT_FALSE(dialog.b_grafico->isVisible());
    EXPECT_EQ(dialog.cxComboFormaExportar->currentIndex(), 0);
    EXPECT_EQ(dialog.cxComboFormaExportar->itemText(0), "Excel");
    EXPECT_EQ(dialog.cxComboFormaExportar->itemText(1), "PDF");
    EXPECT_EQ(dialog.cxComboFormaExportar->width(), 219);
    EXPECT_EQ(dialog.caminho->width(), 331);
    EXPECT_EQ(dialog.b_arquivo->size(), QSize(20, 22));
    EXPECT_LT(dialog.Label1->x(), dialog.cxComboFormaExportar->x());
    EXPECT_LT(dialog.caminho->x() + dialog.caminho->width(), dialog.b_arquivo->x() + 1);
    EXPECT_EQ(dialog.SaveDialog1->defaultSuffix(), "xlsx");
}

TEST_F(ExportDialogTest, AnEmptyPathIsRefusedAndTheFocusGoesToIt)
{
    dialog.cxComboFormaExportar->setFocus();
    dialog.B_Localiza->click();
    ASSERT_EQ(messages.texts(), QStringList{kNoPath});
    EXPECT_EQ(messages.requests[0].icon, platform::MessageIcon::Information);
    EXPECT_TRUE(waitUntil([&] { return dialog.caminho->hasFocus(); }));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList());
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(ExportDialogTest, AltLSavesAndAltSCloses)
{
    // An accelerator clicks its button as the mouse does, a moment later.
    QTest::keyClick(&dialog, Qt::Key_L, Qt::AltModifier);
    EXPECT_TRUE(waitUntil([&] { return !messages.requests.empty(); }));
    EXPECT_EQ(messages.texts(), QStringList{kNoPath}); // "Salvar" ran
    EXPECT_TRUE(dialog.isVisible());

    const QString path = dir.file("lotes.xlsx");
    dialog.caminho->setText(path);
    QTest::keyClick(dialog.caminho, Qt::Key_L, Qt::AltModifier);
    EXPECT_TRUE(waitUntil([&] { return QFile::exists(path); }));

    QTest::keyClick(dialog.caminho, Qt::Key_S, Qt::AltModifier);
    EXPECT_TRUE(waitUntil([&] { return !dialog.isVisible(); }));
}

TEST_F(ExportDialogTest, TheNextDialogOpensWithTheLastFormatAndFolder)
{
    // Nothing saved yet: "Excel", and the browser's own folder.
    EXPECT_EQ(dialog.cxComboFormaExportar->currentIndex(), 0);

    const TempDir other;
    dialog.cxComboFormaExportar->setCurrentIndex(1);
    dialog.caminho->setText(other.file("notice"));
    messages.answers = {platform::MessageResult::Ok};
    dialog.B_Localiza->click();
    ASSERT_TRUE(QFile::exists(other.file("notice.pdf")));
    dialog.close();

    TF_RelatorioExportar next;
    next.Q_Registro = lots.get();
    ASSERT_TRUE(showActive(next));
    EXPECT_EQ(next.cxComboFormaExportar->currentIndex(), 1);
    EXPECT_EQ(QDir(next.SaveDialog1->directory()).canonicalPath(), QDir(other.path()).canonicalPath());
    EXPECT_TRUE(next.caminho->text().isEmpty());
}

TEST_F(ExportDialogTest, SavesTheWorkbookTwiceWithOneMoreEmptySheetEachTime)
{
    const QString path = dir.file("lotes.xlsx");
    dialog.caminho->setText(path);
    dialog.B_Localiza->click();
    dialog.B_Localiza->click();
    EXPECT_EQ(messages.requests.size(), 2u); // the question to open it, twice
    EXPECT_TRUE(dialog.isVisible());
    const XlsxBook book = readXlsx(path);
    EXPECT_EQ(book.names(), QStringList({"Relatório", "Sheet2", "Sheet3"}));
}

TEST_F(ExportDialogTest, BrowsingAddsTheDefaultExtensionAndPdfAppendsItsOwn)
{
    dialog.SaveDialog1->setDirectory(dir.path());
    whenModalShows([&]() -> QWidget* { return dialog.SaveDialog1; },
                   [](QWidget& window) {
                       auto& save = static_cast<QFileDialog&>(window);
                       auto* name = save.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                       ASSERT_NE(name, nullptr);
                       name->setText(QStringLiteral("relatorio"));
                       QMetaObject::invokeMethod(&save, "accept");
                   });
    dialog.b_arquivo->click();
    EXPECT_EQ(dialog.caminho->text(), dir.file("relatorio.xlsx"));

    dialog.cxComboFormaExportar->setCurrentIndex(1);
    messages.answers = {platform::MessageResult::Ok};
    dialog.B_Localiza->click();
    EXPECT_EQ(messages.texts(), QStringList{kExported});
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"relatorio.xlsx.pdf"});
    QFile pdf(dir.file("relatorio.xlsx.pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(5) == "%PDF-");

    // A typed name without an extension simply gets ".pdf".
    dialog.caminho->setText(dir.file("notice"));
    dialog.B_Localiza->click();
    EXPECT_TRUE(QFile::exists(dir.file("notice.pdf")));
}

TEST(ExportarRelatorioTest, ShowsTheDialogModallyWithTheCallersDataAndFreesIt)
{
    SqliteAlias database{lotTable()};
    std::unique_ptr<TQuery> lots = openLots();
    TF_Print_Form5 form;
    QPointer<TF_RelatorioExportar> seen;
    QPointer<TF_Print_Form5> hidden;
    bool shown = false;
    whenModalShows([]() -> QWidget* { return F_RelatorioExportar.data(); },
                   [&](QWidget&) {
                       shown = true;
                       seen = F_RelatorioExportar;
                       hidden = F_Print_Form5;
                       EXPECT_EQ(seen->Q_Registro, lots.get());
                       EXPECT_EQ(seen->ppRelatorio, nullptr);
                       EXPECT_EQ(seen->NumeroTotalColunas, 3);
                       EXPECT_FALSE(hidden->isVisible());
                       QTest::keyClick(seen.data(), Qt::Key_Escape);
                   });
    form.exportar_relatorio(lots.get(), nullptr, 3);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(seen.isNull());   // the dialog is freed
    EXPECT_TRUE(hidden.isNull()); // and its hidden report filter base with it
}

} // namespace

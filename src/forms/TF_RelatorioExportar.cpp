/*
 * Asks for a format and a path and leaves the writing to a hidden TF_Print_Form5 that it owns. The
 * caller sets Q_Registro and ppRelatorio between construction and showing. On saving,
 * B_LocalizaClick checks the path, stores the format and the folder in the user settings and then
 * calls the hidden form. FormShow reads the same settings back, so one save decides how the next
 * showing starts.
 */
#include "TF_RelatorioExportar.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>

#include "GuardedBinding.h"
#include "TF_Print_Form5.h"
#include "UserSettings.h"
#include "platform/MessageBox.h"

// QPointers, so each turns null by itself when its form is destroyed. The constructor sets
// F_Print_Form5, while exportar_relatorio sets F_RelatorioExportar.
QPointer<TF_RelatorioExportar> F_RelatorioExportar;
QPointer<TF_Print_Form5> F_Print_Form5;

namespace {

const char* const kNoPath = "Não foi informado o caminho para salvar o arquivo. Por favor, verifique!";

// Settings keys (UserSettings.h), in the group TF_RelatorioExportar::kSettingsGroup.
const QString kFolderKey = QStringLiteral("Folder");
const QString kFormatKey = QStringLiteral("Format");

} // namespace

TF_RelatorioExportar::TF_RelatorioExportar(QWidget* parent) : TF_Consult_Form5(parent)
{
    setObjectName(QStringLiteral("F_RelatorioExportar"));
    setWindowTitle(QStringLiteral("Exportar"));
    resize(489, 168);

    // Its own accelerator: Alt+S stays with "&Sair".
    B_Localiza->setText(QStringLiteral("Sa&lvar"));
    B_Localiza->setToolTip(QStringLiteral("Salvar"));
    b_detalhe->hide();
    b_imprime->hide();

    auto* grid = new QGridLayout(ClientArea());
    grid->setContentsMargins(16, 24, 16, 16);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(12);

    Label1 = new QLabel(QStringLiteral("Formato"), ClientArea());
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    cxComboFormaExportar = new QComboBox(ClientArea());
    cxComboFormaExportar->setObjectName(QStringLiteral("cxComboFormaExportar"));
    // The order matters: B_LocalizaClick takes index 0 as the workbook and any other as PDF, and
    // the index is also what is stored under kFormatKey. Inserting an entry in front would change
    // the meaning of values already stored.
    cxComboFormaExportar->addItems({QStringLiteral("Excel"), QStringLiteral("PDF")});
    cxComboFormaExportar->setFixedWidth(219);
    Label1->setBuddy(cxComboFormaExportar);

    Label11 = new QLabel(QStringLiteral("Caminho"), ClientArea());
    Label11->setObjectName(QStringLiteral("Label11"));
    Label11->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    caminho = new QLineEdit(ClientArea());
    caminho->setObjectName(QStringLiteral("caminho"));
    caminho->setFixedWidth(331);
    Label11->setBuddy(caminho);
    b_arquivo = new QToolButton(ClientArea());
    b_arquivo->setObjectName(QStringLiteral("b_arquivo"));
    b_arquivo->setAutoRaise(true);
    b_arquivo->setFixedSize(20, 22);
    b_arquivo->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    // A click on the browse button leaves the focus in the current field, and Tab passes the
    // button by.
    b_arquivo->setFocusPolicy(Qt::NoFocus);

    grid->addWidget(Label1, 0, 0);
    grid->addWidget(cxComboFormaExportar, 0, 1, Qt::AlignLeft);
    grid->addWidget(Label11, 1, 0);
    grid->addWidget(caminho, 1, 1);
    grid->addWidget(b_arquivo, 1, 2);
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(2, 1);

    // One file dialog serves the whole life of the form, so FormShow can set its folder before the
    // user browses.
    SaveDialog1 = new QFileDialog(this);
    SaveDialog1->setObjectName(QStringLiteral("SaveDialog1"));
    SaveDialog1->setAcceptMode(QFileDialog::AcceptSave);
    SaveDialog1->setFileMode(QFileDialog::AnyFile);
    SaveDialog1->setDefaultSuffix(QStringLiteral("xlsx"));
    SaveDialog1->setOption(QFileDialog::DontUseNativeDialog);

    bindClick(b_arquivo, this, &TF_RelatorioExportar::b_arquivoClick);

    // The hidden report filter base that does the writing.
    printForm_ = std::make_unique<TF_Print_Form5>();
    F_Print_Form5 = printForm_.get();
}

TF_RelatorioExportar::~TF_RelatorioExportar() = default;

void TF_RelatorioExportar::FormShow(QObject* Sender)
{
    TF_Consult_Form5::FormShow(Sender);
    // The format and the folder of the user's last save ("Excel" and the
    // browser's own folder the first time).
    const std::unique_ptr<QSettings> settings = openUserSettings();
    settings->beginGroup(QString::fromLatin1(kSettingsGroup));
    bool ok = false;
    int format = settings->value(kFormatKey, 0).toInt(&ok);
    // The stored value may be no number or out of range. With two entries, a stored 5 or -1 falls
    // back to 0, so the combo box does not end up without a selection.
    if (!ok || format < 0 || format >= cxComboFormaExportar->count())
        format = 0;
    cxComboFormaExportar->setCurrentIndex(format);
    const QString folder = settings->value(kFolderKey).toString();
    // The folder may have been removed since it was stored; the file dialog then keeps the folder
    // it has.
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        SaveDialog1->setDirectory(folder);
}

void TF_RelatorioExportar::b_arquivoClick(QObject*)
{
    // Cancelling leaves the typed path as it was. An accepted choice stores its folder at once,
    // even if the user never saves.
    if (SaveDialog1->exec() == QDialog::Accepted && !SaveDialog1->selectedFiles().isEmpty()) {
        caminho->setText(SaveDialog1->selectedFiles().constFirst());
        rememberFolder(caminho->text());
    }
}

// Takes the folder part of a file path, and the file itself need not exist: "/home/u/out/rel.xlsx"
// gives "/home/u/out". If that folder does not exist, the one stored before is kept.
void TF_RelatorioExportar::rememberFolder(const QString& path)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QFileInfo(folder).isDir())
        return;
    const std::unique_ptr<QSettings> settings = openUserSettings();
    settings->beginGroup(QString::fromLatin1(kSettingsGroup));
    settings->setValue(kFolderKey, QDir::toNativeSeparators(folder));
}

void TF_RelatorioExportar::B_LocalizaClick(QObject* Sender)
{
    TF_Consult_Form5::B_LocalizaClick(Sender);
    if (caminho->text().isEmpty()) {
        platform::messageBox(QString::fromUtf8(kNoPath), QStringLiteral("Informação"),
                             platform::MessageIcon::Information, platform::MessageButtons::Ok, this);
        caminho->setFocus();
        return;
    }
    {
        // The block destroys this settings object before rememberFolder opens its own. The format
        // is stored ahead of the export, so it is remembered even when the export fails.
        const std::unique_ptr<QSettings> settings = openUserSettings();
        settings->beginGroup(QString::fromLatin1(kSettingsGroup));
        settings->setValue(kFormatKey, cxComboFormaExportar->currentIndex());
    }
    rememberFolder(caminho->text());
    // For PDF the suffix is added before the call, so the overwrite question concerns the real
    // file: "out/rel" checks and writes "out/rel.pdf". The workbook path is used as typed and
    // replaces an existing file without a question.
    if (cxComboFormaExportar->currentIndex() == 0)
        printForm_->exportar_excel2(Q_Registro, caminho->text());
    else
        printForm_->exportar_pdf(ppRelatorio, caminho->text() + QStringLiteral(".pdf"));
}

/*
 * Joins PDF files through a registered component and installs that component when asked.
 * Installing picks a target folder, copies the two libraries into it where they are absent, then
 * registers the merge library: for the machine through an elevated program, or for the user by
 * calling the library's own install entry. Merging needs that registration to have taken place.
 * Both registration routines turn exceptions into an error box, whereas merging lets them reach
 * its caller. No state is kept between calls, so each one looks up its folders again.
 */
#include "ZarizPdf.h"

#include "PDFSplitMerge_TLB.h"
#include "PDFSplitMergeInterface.h"
#include "datalayer/Exceptions.h"
#include "platform/CommonDataFolder.h"
#include "platform/ComponentObject.h"
#include "platform/ComponentRegistry.h"
#include "platform/MessageBox.h"
#include "platform/Shell.h"
#include "platform/SharedLibrary.h"
#include "platform/SystemFolders.h"
#include "platform/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace {

// The component's folder inside the common data folder.
const QString kPastaComponentes = QStringLiteral("Vadidazu");
// The program that registers component libraries, shipped beside the module.
const QString kProgramaRegistro = QStringLiteral("regsvr");

// An address inside the module, to find the folder it was loaded from.
const char moduleAnchor = 0;

// The folder of the component's libraries and of the registration program:
// the module's own folder, or the private library folder of the installed
// program that this code is part of.
QString pastaDoModulo()
{
    // The anchor's address identifies the loaded module, so its folder is found even when the host
    // executable lies elsewhere.
    return platform::privateLibraryFolder(platform::folderOfModuleContaining(&moduleAnchor),
                                          platform::sharedLibraryFile(QLatin1String(kPDFSplitMergeLibraryBase)));
}

void copiarSeAusente(const QString& origem, const QString& destino)
{
    const QFileInfo alvo(destino);
    // exists() follows links and is false for a dangling one, so the link test is needed to leave
    // such a link alone.
    if (alvo.exists() || alvo.isSymLink())
        return;
    QFile::copy(origem, destino); // a failed copy is left for the registration to notice
}

// Whether files can be created in the folder (created when missing).
bool pastaGravavel(const QString& pasta)
{
    if (!QDir().mkpath(pasta))
        return false;
    // mkpath also succeeds for an existing read-only folder, so only creating a real file shows
    // the right to write. The temporary file is deleted when teste goes out of scope.
    QTemporaryFile teste(QDir(pasta).filePath(QStringLiteral(".gravavel-XXXXXX")));
    return teste.open();
}

QString mensagemDe(const std::exception& error)
{
    // Exception carries its text as a QString; other errors offer only what(), taken as bytes in
    // the local encoding.
    if (auto* own = dynamic_cast<const Exception*>(&error))
        return own->message();
    return QString::fromLocal8Bit(error.what());
}

} // namespace

QString NomeDLLPDFSplitMerge()
{
    return platform::sharedLibraryFile(QLatin1String(kPDFSplitMergeLibraryBase));
}

QString NomeDLLPdfKit()
{
    return platform::sharedLibraryFile(QLatin1String(kPdfKitLibraryBase));
}

QString GetPastaTemporaria()
{
    return platform::privateTempFolder();
}

bool ClassePDFRegistrada()
{
    return platform::ComponentRegistry::lookUp(CLASS_CPDFSplitMergeObj).has_value();
}

QString MergePDF(const QStringList& Arquivos, const QString& NomeArquivo)
{
    const QString Caminho = QDir(GetPastaTemporaria()).filePath(NomeArquivo);
    TCPDFSplitMergeObj merger;
    // The component takes its inputs as one text, so /t/a.pdf and /t/b.pdf are passed as
    // /t/a.pdf|/t/b.pdf.
    merger.Merge(Arquivos.join(QLatin1Char('|')), Caminho);
    return Caminho;
}

bool AbrirArquivo(const QString& Arquivo)
{
    // A folder fails this test too, so only files reach the opener.
    if (!QFileInfo(Arquivo).isFile())
        return false;
    return platform::openDocument(Arquivo);
}

bool DLLDisponivel(const QString& Dll)
{
    platform::SharedLibrary library;
    return library.load(QFile::encodeName(Dll).toStdString());
}

void InstalarDLLsPDF(bool Mensagem)
{
    const QDir origem(pastaDoModulo());
    const QDir destino(QDir(GetPastaDadosComuns()).filePath(kPastaComponentes));
    // The write test runs first and creates the shared folder when it is missing. With no user
    // data folder, the shared route below is taken even if the test failed.
    if (!pastaGravavel(destino.path()) && !GetPastaDadosUsuario().isEmpty()) {
        // Without the right to change the shared folder, the component goes
        // to the user's own data folder and is registered for the user.
        const QDir doUsuario(QDir(GetPastaDadosUsuario()).filePath(kPastaComponentes));
        QDir().mkpath(doUsuario.path());
        for (const QString& dll : {NomeDLLPDFSplitMerge(), NomeDLLPdfKit()})
            copiarSeAusente(origem.filePath(dll), doUsuario.filePath(dll));
        RegistrarDLLUsuario(doUsuario.filePath(NomeDLLPDFSplitMerge()), Mensagem);
        return;
    }
    for (const QString& dll : {NomeDLLPDFSplitMerge(), NomeDLLPdfKit()})
        copiarSeAusente(origem.filePath(dll), destino.filePath(dll));
    RegistrarDLL(destino.filePath(NomeDLLPDFSplitMerge()), true, Mensagem);
}

bool RegistrarDLLUsuario(const QString& Dll, bool Mensagem)
{
    try {
        platform::SharedLibrary library;
        // Each failed step throws, so the catch below is the one place that reports an error,
        // whatever the value of Mensagem.
        if (!library.load(QFile::encodeName(Dll).toStdString()))
            throw Exception(QStringLiteral("Não foi possível carregar a biblioteca: %1")
                                .arg(QString::fromLocal8Bit(library.errorString().c_str())));
        const auto install = library.function<platform::InstallFunction>(platform::kInstallEntry);
        if (!install)
            throw Exception(QStringLiteral("A biblioteca não exporta %1.").arg(QLatin1String(platform::kInstallEntry)));
        // The install entry runs inside this process, with the rights it already has, and reports
        // through a result code.
        const platform::HResult resultado = install(1, platform::kInstallForUser);
        if (!platform::succeeded(resultado))
            throw Exception(QStringLiteral("O registro para o usuário falhou com o código de erro 0x%1.")
                                .arg(static_cast<quint32>(resultado), 8, 16, QLatin1Char('0')).toUpper());
        library.unload();
        if (Mensagem)
            platform::messageBox(QStringLiteral("DLL %1 registrada com sucesso!").arg(Dll),
                                 QStringLiteral("Informação"), platform::MessageIcon::Information,
                                 platform::MessageButtons::Ok);
        return true;
    } catch (const std::exception& error) {
        platform::messageBox(QStringLiteral("Atenção não foi possível registrar a DLL %1").arg(Dll)
                                 + QLatin1Char('\n') + mensagemDe(error),
                             QStringLiteral("Erro"), platform::MessageIcon::Error, platform::MessageButtons::Ok);
        return false;
    }
}

void RegistrarDLL(const QString& Dll, bool Registrar, bool Mensagem)
{
    try {
        platform::SharedLibrary library;
        // A library that cannot be loaded ends the call before the user is asked for administrator
        // rights.
        if (!library.load(QFile::encodeName(Dll).toStdString()))
            return;
        if (library.symbol(platform::kRegisterServerEntry)) {
            const QString programa = platform::locateProgram(kProgramaRegistro, pastaDoModulo());
            // The registration program is a separate process that may run in another folder, so it
            // gets an absolute path.
            const QStringList parametros{Registrar ? QStringLiteral("/s") : QStringLiteral("/u"),
                                         QFileInfo(Dll).absoluteFilePath()};
            std::optional<int> codigoSaida;
            // Three outcomes are kept apart: not started, started with no exit code seen, and
            // ended with a code. Of these, only an end with code 0 goes on to the success message.
            if (!ExecutarComoAdministrador(programa, parametros, &codigoSaida))
                return; // elevation refused: nothing was registered
            if (!codigoSaida)
                return; // the application is closing: the outcome is unknown
            if (*codigoSaida != 0)
                throw Exception(QStringLiteral("O programa de registro terminou com o código %1.").arg(*codigoSaida));
        }
        library.unload();
        if (Mensagem)
            platform::messageBox(QStringLiteral("DLL %1 registrada com sucesso!").arg(Dll),
                                 QStringLiteral("Informação"), platform::MessageIcon::Information,
                                 platform::MessageButtons::Ok);
    } catch (const std::exception& error) {
        platform::messageBox(QStringLiteral("Atenção não foi possível registrar a DLL %1").arg(Dll)
                                 + QLatin1Char('\n') + mensagemDe(error),
                             QStringLiteral("Erro"), platform::MessageIcon::Error, platform::MessageButtons::Ok);
    }
}

bool ExecutarComoAdministrador(const QString& Programa, const QStringList& Parametros,
                               std::optional<int>* CodigoSaida)
{
    const platform::ElevatedRun run = platform::runElevated(Programa, Parametros);
    // The exit code is stored even when the start failed, so an old value in the caller's variable
    // is overwritten.
    if (CodigoSaida)
        *CodigoSaida = run.exitCode;
    return run.started;
}

QString GetPastaDadosComuns()
{
    return platform::commonDataFolderPath();
}

QString GetPastaDadosUsuario()
{
    // The folder arrives as bytes, so it is decoded with the file system's encoding, the
    // counterpart of encodeName above.
    return QFile::decodeName(platform::userDataFolder().string().c_str());
}

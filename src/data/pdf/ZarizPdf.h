#pragma once
// The PDF and shell routines of unit U_ZARIZ: joining the report's PDF files
// with the PDF component, opening a file with the desktop, checking for,
// installing and registering the component, running a program with
// administrator rights, and the machine's shared data folder. Stateless.
#include <QString>
#include <QStringList>
#include <optional>

// The file names of the PDF component's two libraries on this platform
// ("libPDFSplitMerge.so", "libpdfkit.so"), for the presence check.
QString NomeDLLPDFSplitMerge();
QString NomeDLLPdfKit();

// The user's private folder for the report's temporary files ("relatorio.pdf",
// "verso.pdf", "AnteMortem.pdf"); created when missing, no trailing
// separator. Throws Exception when no private folder can be had.
QString GetPastaTemporaria();

// Whether the merge component's class is registered, for the current user or
// for the machine.
bool ClassePDFRegistrada();

// Joins the PDF files of Arquivos, in list order, into the temporary folder's
// file NomeArquivo with the PDF component, and returns its full path. Throws
// platform::EComponentError when the component's class is not registered or
// the merge fails; the output file is then left as it was.
QString MergePDF(const QStringList& Arquivos, const QString& NomeArquivo);

// Hands an existing file to the desktop's opener and returns whether the
// opener was started; returns false and does nothing when the file does not
// exist.
bool AbrirArquivo(const QString& Arquivo);

// True when the library (a file name, looked up the system's normal way, or a
// path) can be loaded with everything it needs.
bool DLLDisponivel(const QString& Dll);

// Copies the component's libraries from the module's own folder to the shared
// component folder (never over an existing file) and registers the merge
// library there; Mensagem: show the success message. When the shared folder
// cannot be written, the libraries go to the same folder in the user's data
// folder and are registered for the user (RegistrarDLLUsuario).
void InstalarDLLsPDF(bool Mensagem);

// Registers the component library Dll for the current user only, which needs
// no administrator rights. Shows the success message when Mensagem is true,
// an error message when it failed; returns whether it succeeded. Never throws.
bool RegistrarDLLUsuario(const QString& Dll, bool Mensagem);

// Registers (Registrar true) or unregisters the component library Dll with
// the registration program, run with administrator rights. Shows the success
// message when Mensagem is true and the registration ran and succeeded; shows
// an error message when it failed; shows nothing when the library cannot be
// loaded or the user refused the elevation. Never throws.
void RegistrarDLL(const QString& Dll, bool Registrar, bool Mensagem);

// Runs Programa with the arguments Parametros (a list: each entry reaches the
// program as one argument) with administrator rights, and waits for it while
// processing pending events, until it ends or the application terminates.
// Returns false when it could not be started or the elevation was refused.
// CodigoSaida, when given, receives the program's exit code if its end was
// seen.
bool ExecutarComoAdministrador(const QString& Programa, const QStringList& Parametros,
                               std::optional<int>* CodigoSaida = nullptr);

// The machine's common application data folder; not created.
QString GetPastaDadosComuns();

// The current user's data folder; not created. Empty when there is none.
QString GetPastaDadosUsuario();

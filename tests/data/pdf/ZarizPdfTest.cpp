// The PDF and shell routines of U_ZARIZ, end to end with the real component
// libraries, the registration program and real PDF files. Elevation runs
// through "env" (or the argument recorder), the common data folder and the
// system temporary directory are per-test folders.
#include "ZarizPdf.h"

#include "PDFSplitMergeInterface.h"
#include "PdfTestSupport.h"
#include "TempDir.h"
#include "platform/CommonDataFolder.h"
#include "platform/ComponentError.h"
#include "platform/ComponentRegistry.h"
#include "platform/MessageBox.h"
#include "platform/Shell.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <gtest/gtest.h>

namespace {

using platform::MessageIcon;
using platform::MessageRequest;

// Answers every message box with OK and keeps what was shown.
class MessageRecorder {
public:
    // setMessageResponder() returns the responder it replaces, which the destructor puts back;
    // recorders must therefore end in the reverse order of their creation.
    MessageRecorder()
        : previous_(platform::setMessageResponder([this](const MessageRequest& request) {
              shown.push_back(request);
              return platform::MessageResult::Ok;
          }))
    {
    }
    ~MessageRecorder() { platform::setMessageResponder(std::move(previous_)); }
    // The responder holds the address of this object, so a copy would go on recording into the
    // first one.
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    std::vector<MessageRequest> shown;

private:
    platform::MessageResponder previous_;
};

// The library registered for the merge class, or nothing when the class has no entry; tests
// compare it with the path they expect.
std::optional<QString> registeredLibrary()
{
    const auto library = platform::ComponentRegistry().libraryOf(CLASS_CPDFSplitMergeObj);
    return library ? std::optional<QString>(QFile::decodeName(library->c_str())) : std::nullopt;
}

QString builtMergeLibrary()
{
    return binaryFile(NomeDLLPDFSplitMerge());
}

// Copies both libraries side by side, because the merge library does not load without the kit next
// to it.
void copyComponentTo(const QString& folder)
{
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const QString& name : {NomeDLLPDFSplitMerge(), NomeDLLPdfKit()})
        ASSERT_TRUE(QFile::copy(binaryFile(name), QDir(folder).filePath(name)));
}

// Members are built in the order of declaration, so each folder exists before the variable that
// points at it. They end in reverse order, and each variable is restored before its folder is
// removed.
class ZarizPdfRoutines : public ::testing::Test {
protected:
    // Asks for the folder at each call, so paths follow a test that changes TMPDIR again.
    QString tempFile(const QString& name) const { return QDir(GetPastaTemporaria()).filePath(name); }
    void writeReportPages()
    {
        // Each page has a width of its own, so the widths read back show which file a page came
        // from and in what order: 300, 310 and 320 are the front, 400 is the back.
        writeTestPdf(tempFile("relatorio.pdf"), {300, 310, 320});
        writeTestPdf(tempFile("verso.pdf"), {400});
    }

    TempDir systemTemp;
    ScopedEnv tmpdir{"TMPDIR", systemTemp.path()};
    TempDir commonData;
    ScopedEnv commonDataSetting{platform::kCommonDataDirVariable, commonData.path()};
    TempDir userData;
    ScopedEnv userDataSetting{"XDG_DATA_HOME", userData.path()};
    // The env program simply runs the command it is given, so no prompt for rights can hold up a
    // test.
    ScopedEnv elevation{platform::kElevateCommandVariable, QStringLiteral("env")};
    MessageRecorder messages;
};

TEST_F(ZarizPdfRoutines, MergePDFJoinsTheFilesInOrderIntoTheTemporaryFolder)
{
    // The second argument chooses between registering and unregistering, the third whether the
    // outcome is shown in a message box.
    RegistrarDLL(builtMergeLibrary(), true, false);
    ASSERT_EQ(registeredLibrary(), builtMergeLibrary());
    writeReportPages();

    const QString Caminho = MergePDF({tempFile("relatorio.pdf"), tempFile("verso.pdf")}, "AnteMortem.pdf");
    EXPECT_EQ(Caminho, tempFile("AnteMortem.pdf"));
    EXPECT_EQ(pageWidthsOf(Caminho), QList<int>({300, 310, 320, 400}));

    // A list of one file still goes through the merge and yields a new file under the given name.
    EXPECT_EQ(pageWidthsOf(MergePDF({tempFile("verso.pdf")}, "so-verso.pdf")), QList<int>({400}));
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(ZarizPdfRoutines, MergePDFTakesPathsThatHoldTheSeparator)
{
    RegistrarDLL(builtMergeLibrary(), true, false);
    // "|" is an ordinary character of a path here: a temporary folder may hold it.
    TempDir barred;
    const QString folder = barred.file("a|b");
    ASSERT_TRUE(QDir().mkpath(folder));
    // Hides the fixture's TMPDIR until the end of the test, so both tempFile() and MergePDF work
    // in the folder with the bar.
    ScopedEnv tmpdirWithBar{"TMPDIR", folder};
    writeReportPages();
    // Checks the test itself: without a bar in the paths the merge would prove nothing.
    ASSERT_TRUE(tempFile("relatorio.pdf").contains(QLatin1Char('|')));

    const QString Caminho = MergePDF({tempFile("relatorio.pdf"), tempFile("verso.pdf")}, "AnteMortem.pdf");
    EXPECT_EQ(pageWidthsOf(Caminho), QList<int>({300, 310, 320, 400}));

    // Files whose own names end or start with the separator, side by side.
    ASSERT_TRUE(QFile::copy(tempFile("verso.pdf"), tempFile("fim|")));
    // The first path ends with a bar and the second file's name starts with one. Joining the paths
    // with "|" and splitting them again would cut them in the wrong places; 400 followed by 300,
    // 310, 320 shows that both arrived whole.
    ASSERT_TRUE(QFile::copy(tempFile("relatorio.pdf"), tempFile("|inicio")));
    EXPECT_EQ(pageWidthsOf(MergePDF({tempFile("fim|"), tempFile("|inicio")}, "juntos.pdf")),
              QList<int>({400, 300, 310, 320}));
}

TEST_F(ZarizPdfRoutines, MergePDFReplacesALinkPlantedInTheTemporaryFolder)
{
    RegistrarDLL(builtMergeLibrary(), true, false);
    writeReportPages();
    TempDir elsewhere;
    // Lies outside the temporary folder and is reached from there only through the link made
    // below.
    QFile victim(elsewhere.file("victim"));
    ASSERT_TRUE(victim.open(QIODevice::WriteOnly));
    victim.write("keep me");
    victim.close();
    // The link bears the name of the merge result, so writing through it would replace the content
    // of the other file.
    ASSERT_TRUE(QFile::link(victim.fileName(), tempFile("AnteMortem.pdf")));

    MergePDF({tempFile("relatorio.pdf"), tempFile("verso.pdf")}, "AnteMortem.pdf");

    // The result must be a regular file in the link's place, with the other file's bytes left as
    // they were.
    EXPECT_FALSE(QFileInfo(tempFile("AnteMortem.pdf")).isSymLink());
    EXPECT_EQ(pageWidthsOf(tempFile("AnteMortem.pdf")), QList<int>({300, 310, 320, 400}));
    ASSERT_TRUE(victim.open(QIODevice::ReadOnly));
    EXPECT_EQ(victim.readAll(), QByteArray("keep me"));
}

TEST_F(ZarizPdfRoutines, MergePDFWithoutTheRegisteredClassRaises)
{
    // No registration comes before this. The folders of the fixture are new for each test, so the
    // class cannot be known from an earlier one.
    writeReportPages();
    try {
        MergePDF({tempFile("relatorio.pdf"), tempFile("verso.pdf")}, "AnteMortem.pdf");
        // FAIL returns from the test without throwing, so the handler below never sees it.
        FAIL() << "merged without a registered class";
    } catch (const platform::EComponentError& error) {
        EXPECT_EQ(error.code(), platform::kClassNotRegistered);
        EXPECT_EQ(error.message(), "Classe não registrada: {50D41702-B618-41BA-8153-7AD7E8535574}");
    }
    // The failure leaves no result behind, and the inputs stay in place.
    EXPECT_FALSE(QFile::exists(tempFile("AnteMortem.pdf")));
    EXPECT_TRUE(QFile::exists(tempFile("relatorio.pdf")));
}

TEST_F(ZarizPdfRoutines, MergePDFWithAMissingInputRaisesAndWritesNothing)
{
    RegistrarDLL(builtMergeLibrary(), true, false);
    writeReportPages();
    try {
        // The missing file comes second, so the failure arises with a good first input already in
        // the list.
        MergePDF({tempFile("relatorio.pdf"), tempFile("sumiu.pdf")}, "AnteMortem.pdf");
        FAIL() << "merged a missing file";
    } catch (const platform::EComponentError& error) {
        EXPECT_TRUE(error.message().contains(tempFile("sumiu.pdf"))) << error.message().toStdString();
    }
    // Listing the whole folder also catches a half-written or temporary file under any other name.
    EXPECT_EQ(filesIn(GetPastaTemporaria()), QStringList({"relatorio.pdf", "verso.pdf"}));
}

TEST_F(ZarizPdfRoutines, DLLDisponivelTellsWhetherALibraryLoads)
{
    // This file exists but is no library, so finding the file is not enough for a true answer.
    QFile fake(commonData.file("libfalsa.so"));
    ASSERT_TRUE(fake.open(QIODevice::WriteOnly));
    fake.write("not a library");
    fake.close();
    // Copies the pair and then takes the kit away, which leaves a sound library whose dependency
    // is missing.
    copyComponentTo(commonData.file("sem-kit"));
    QFile::remove(QDir(commonData.file("sem-kit")).filePath(NomeDLLPdfKit()));

    const std::pair<QString, bool> cases[] = {
        {NomeDLLPDFSplitMerge(), true},
        {NomeDLLPdfKit(), true},
        {builtMergeLibrary(), true},
        {"libNaoExiste.so", false},
        {commonData.file("libfalsa.so"), false},
        // the merge library without the kit beside it cannot load
        {QDir(commonData.file("sem-kit")).filePath(NomeDLLPDFSplitMerge()), false},
    };
    // Bare names and full paths are both accepted; a failed load is a false answer, not an
    // exception.
    for (const auto& [dll, available] : cases)
        EXPECT_EQ(DLLDisponivel(dll), available) << dll.toStdString();
    EXPECT_EQ(NomeDLLPDFSplitMerge(), "libPDFSplitMerge.so");
    EXPECT_EQ(NomeDLLPdfKit(), "libpdfkit.so");
}

TEST_F(ZarizPdfRoutines, InstalarDLLsPDFCopiesTheComponentAndRegistersTheCopy)
{
    // Neither "var" nor "lib" exists below the new folder, so the installation has to create the
    // whole path.
    ScopedEnv nested(platform::kCommonDataDirVariable, commonData.file("var/lib"));
    InstalarDLLsPDF(true);

    const QDir target(commonData.file("var/lib/Vadidazu"));
    EXPECT_EQ(filesIn(target.path()), QStringList({NomeDLLPDFSplitMerge(), NomeDLLPdfKit()}));
    EXPECT_EQ(registeredLibrary(), target.filePath(NomeDLLPDFSplitMerge()));
    // Two files are copied but only the merge library is registered, hence a single message.
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text,
              QStringLiteral("DLL %1 registrada com sucesso!").arg(target.filePath(NomeDLLPDFSplitMerge())));
    EXPECT_EQ(messages.shown[0].icon, MessageIcon::Information);

    // Merging now has to go through the installed copy, since that is the library the registry
    // names.
    writeReportPages();
    EXPECT_EQ(pageWidthsOf(MergePDF({tempFile("relatorio.pdf"), tempFile("verso.pdf")}, "AnteMortem.pdf")),
              QList<int>({300, 310, 320, 400}));
}

TEST_F(ZarizPdfRoutines, InstalarDLLsPDFInstallsForTheUserWhenTheSharedFolderCannotBeWritten)
{
    // A plain file where the common data folder belongs: nobody can write there.
    QFile blocker(commonData.file("bloqueio"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // A path below a plain file cannot be created even by root, whom folder permissions would not
    // stop.
    ScopedEnv unwritable(platform::kCommonDataDirVariable, commonData.file("bloqueio/comum"));
    ScopedEnv log("RECORDER_LOG", commonData.file("args"));
    // The recorder logs its arguments when it is run, so the missing log checked below shows that
    // no elevation was tried.
    ScopedEnv recorder(platform::kElevateCommandVariable, argRecorderProgram());

    InstalarDLLsPDF(true);

    const QString userFolder = userData.file("Vadidazu");
    for (const QString& name : {NomeDLLPDFSplitMerge(), NomeDLLPdfKit()})
        EXPECT_TRUE(QFile::exists(QDir(userFolder).filePath(name))) << name.toStdString();
    // Looks in the registry of the user, where this installation has to leave its entry.
    const auto forUser = platform::ComponentRegistry::forCurrentUser().libraryOf(CLASS_CPDFSplitMergeObj);
    ASSERT_TRUE(forUser.has_value());
    EXPECT_EQ(QFile::decodeName(forUser->c_str()), QDir(userFolder).filePath(NomeDLLPDFSplitMerge()));
    EXPECT_FALSE(QFile::exists(commonData.file("args"))) << "no elevation is asked for";
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text,
              QStringLiteral("DLL %1 registrada com sucesso!").arg(QDir(userFolder).filePath(NomeDLLPDFSplitMerge())));

    // The merge finds the class through the user's entry just as it does through a shared one.
    writeReportPages();
    EXPECT_EQ(pageWidthsOf(MergePDF({tempFile("relatorio.pdf"), tempFile("verso.pdf")}, "AnteMortem.pdf")),
              QList<int>({300, 310, 320, 400}));
}

TEST_F(ZarizPdfRoutines, InstalarDLLsPDFNeverOverwritesButStillRegisters)
{
    const QDir target(commonData.file("Vadidazu"));
    copyComponentTo(target.path());
    // A date far in the past: a file copied again would carry the current time instead.
    const QDateTime old(QDate(2001, 2, 3), QTime(4, 5, 6));
    for (const QString& name : {NomeDLLPDFSplitMerge(), NomeDLLPdfKit()}) {
        QFile file(target.filePath(name));
        // Qt sets a file's time only while the file is open.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(old, QFileDevice::FileModificationTime));
    }

    // With false the registration still takes place, but its success is not shown.
    InstalarDLLsPDF(false);

    for (const QString& name : {NomeDLLPDFSplitMerge(), NomeDLLPdfKit()})
        EXPECT_EQ(QFileInfo(target.filePath(name)).lastModified(), old) << name.toStdString();
    EXPECT_EQ(registeredLibrary(), target.filePath(NomeDLLPDFSplitMerge()));
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(ZarizPdfRoutines, RefusedElevationRegistersNothingAndSaysNothing)
{
    ScopedEnv refusing(platform::kElevateCommandVariable, argRecorderProgram());
    // Makes the recorder end with 126, which the routines take for a refusal. That differs from a
    // registration program that ran and failed, which brings up an error message.
    ScopedEnv dismissed("RECORDER_EXIT", QStringLiteral("126"));

    EXPECT_FALSE(ExecutarComoAdministrador(binaryFile("regsvr"), {"/s", builtMergeLibrary()}));
    RegistrarDLL(builtMergeLibrary(), true, true);
    // Being refused must not lead to an entry for the user instead, so the registry stays empty
    // after all three calls.
    InstalarDLLsPDF(true);

    EXPECT_EQ(registeredLibrary(), std::nullopt);
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(ZarizPdfRoutines, RegistrarDLLPassesALibraryPathWithBlanksAndShellCharactersAsOneArgument)
{
    // Blanks, an accent, a semicolon, a command substitution, an ampersand and quotes: a shell
    // would split the path or act on it.
    const QString folder = commonData.file("pasta com espaço; $(touch pwned) & 'x'");
    copyComponentTo(folder);
    const QString dll = QDir(folder).filePath(NomeDLLPDFSplitMerge());
    // This recorder logs the arguments and still lets the command run, so the registry can be
    // checked as well.
    ScopedEnv recorder(platform::kElevateCommandVariable, argRecorderProgram());
    ScopedEnv log("RECORDER_LOG", commonData.file("args"));

    RegistrarDLL(dll, true, true);
    // Comparing the complete list shows that the path arrived as one argument and that nothing was
    // added.
    EXPECT_EQ(recordedArguments(commonData.file("args")), QStringList({binaryFile("regsvr"), "/s", dll}));
    EXPECT_EQ(registeredLibrary(), dll);

    RegistrarDLL(dll, false, false);
    // The second reading holds the arguments of the second call alone, with /u in the place of /s.
    EXPECT_EQ(recordedArguments(commonData.file("args")), QStringList({binaryFile("regsvr"), "/u", dll}));
    EXPECT_EQ(registeredLibrary(), std::nullopt);

    // Only the first call asked for messages, so unregistering adds none.
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, QStringLiteral("DLL %1 registrada com sucesso!").arg(dll));
    // Had a shell seen the path, "touch pwned" would have left a file in the current folder.
    EXPECT_FALSE(QFile::exists(QDir::current().filePath("pwned")));
}

TEST_F(ZarizPdfRoutines, RegistrarDLLReportsAFailedRegistrationAndIgnoresAnUnloadableLibrary)
{
    // Plain files where the registries' folders belong, the machine's and
    // the user's: the registration program runs and fails.
    for (const QString& registry : {commonData.file("component-registry"), userData.file("component-registry")}) {
        QFile blocker(registry);
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        blocker.close();
    }

    RegistrarDLL(builtMergeLibrary(), true, true);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].icon, MessageIcon::Error);
    // The number in the text is the exit code of the registration program, 5 in this case.
    EXPECT_EQ(messages.shown[0].text,
              QStringLiteral("Atenção não foi possível registrar a DLL %1\nO programa de registro terminou com o código 5.")
                  .arg(builtMergeLibrary()));

    // Cleared so that the next check sees only the messages of the second call.
    messages.shown.clear();
    // A library that does not load is passed over in silence, even though messages are asked for.
    RegistrarDLL(commonData.file("libNaoExiste.so"), true, true);
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(ZarizPdfRoutines, AbrirArquivoOpensOnlyAnExistingFile)
{
    ScopedEnv opener(platform::kOpenCommandVariable, argRecorderProgram());
    ScopedEnv log("RECORDER_LOG", commonData.file("args"));
    // A PDF is no command to run, so the recorder is given a fixed exit code here.
    ScopedEnv exit("RECORDER_EXIT", QStringLiteral("0"));

    EXPECT_FALSE(AbrirArquivo(tempFile("AnteMortem.pdf")));
    // The opener runs as a separate process and could write its log late, so a missing log counts
    // only after a short wait.
    QThread::msleep(200);
    EXPECT_FALSE(QFile::exists(commonData.file("args")));

    writeReportPages();
    EXPECT_TRUE(AbrirArquivo(tempFile("verso.pdf")));
    EXPECT_EQ(recordedArguments(commonData.file("args"), 10000), QStringList{tempFile("verso.pdf")});

    // An opener that cannot be started: the file was not opened.
    ScopedEnv missingOpener(platform::kOpenCommandVariable, commonData.file("no-such-opener"));
    EXPECT_FALSE(AbrirArquivo(tempFile("verso.pdf")));
}

TEST_F(ZarizPdfRoutines, GetPastaDadosComunsFollowsTheSetting)
{
    EXPECT_EQ(GetPastaDadosComuns(), commonData.path());
    // Passing nullopt removes the variable altogether. The routine then gives the system's folder,
    // which is only named here and never written to.
    ScopedEnv unset(platform::kCommonDataDirVariable, std::nullopt);
    EXPECT_EQ(GetPastaDadosComuns(), "/var/lib");
}

} // namespace

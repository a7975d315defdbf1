// The merge library as a component: registration through its entry points
// and through the registration program, creating its class from the
// registry, and the merge call through the interface.
#include "PDFSplitMergeInterface.h"
#include "PdfTestSupport.h"
#include "TempDir.h"
#include "platform/CommonDataFolder.h"
#include "platform/ComponentFactory.h"

#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

using platform::ComponentFailure;
using platform::ComponentRegistry;

// Path of the built library, also the value that the registry is expected to hold after a
// registration.
QString mergeLibrary()
{
    return binaryFile(QStringLiteral("libPDFSplitMerge.so"));
}

// Reads the machine's registry, which the fixture places in a temporary folder. The path is stored
// as file name bytes, hence decodeName; nullopt means the class is not registered.
std::optional<QString> registeredLibrary()
{
    const auto library = ComponentRegistry().libraryOf(CLASS_CPDFSplitMergeObj);
    return library ? std::optional<QString>(QFile::decodeName(library->c_str())) : std::nullopt;
}

// The same for the registry of the current user, kept apart so that tests can tell which of the
// two was written.
std::optional<QString> registeredForUser()
{
    const auto library = ComponentRegistry::forCurrentUser().libraryOf(CLASS_CPDFSplitMergeObj);
    return library ? std::optional<QString>(QFile::decodeName(library->c_str())) : std::nullopt;
}

// Makes a folder impossible to create, even for an administrator: a plain
// file stands where it belongs.
void block(const QString& path)
{
    // A failed ASSERT leaves only this function, not the test that called it.
    QFile blocker(path);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
}

// Gives each test empty registries of its own by pointing the machine's and the user's data
// folders at temporary ones. Programs started by a test inherit these variables, so regsvr works
// on the same folders.
class PdfComponent : public ::testing::Test {
protected:
    // Order matters: each folder must exist before the setting that reads its path, and is
    // destroyed after it.
    TempDir commonData;
    ScopedEnv commonDataSetting{platform::kCommonDataDirVariable, commonData.path()};
    TempDir userData;
    ScopedEnv userDataSetting{"XDG_DATA_HOME", userData.path()};
};

TEST_F(PdfComponent, EntryPointsRecordAndRemoveTheClassWithTheLibraryPath)
{
    // Declared before the function pointers taken from it, which point into the loaded library.
    platform::SharedLibrary library;
    ASSERT_TRUE(library.load(QFile::encodeName(mergeLibrary()).toStdString())) << library.errorString();
    const auto registerServer = library.function<platform::RegisterServerFunction>(platform::kRegisterServerEntry);
    const auto unregisterServer = library.function<platform::RegisterServerFunction>(platform::kUnregisterServerEntry);
    ASSERT_TRUE(registerServer && unregisterServer);

    EXPECT_EQ(registerServer(), platform::kSucceeded);
    // The entry point takes no argument, so the library has to find its own path, and that must
    // equal the path it was loaded from.
    EXPECT_EQ(registeredLibrary(), mergeLibrary());
    // Shows that the record went to the temporary folder set by the fixture.
    EXPECT_TRUE(QFile::exists(commonData.file("component-registry/classes")));

    EXPECT_EQ(unregisterServer(), platform::kSucceeded);
    EXPECT_EQ(registeredLibrary(), std::nullopt);
}

TEST_F(PdfComponent, CreatingAnUnregisteredClassFailsWithClassNotRegistered)
{
    // A try block and not EXPECT_THROW, because the code and the message of the failure are
    // checked too. FAIL() leaves the test without throwing, so the catch does not hide it.
    try {
        platform::createComponentInstance(CLASS_CPDFSplitMergeObj);
        FAIL() << "created an unregistered class";
    } catch (const ComponentFailure& failure) {
        EXPECT_EQ(failure.code(), platform::kClassNotRegistered);
        EXPECT_STREQ(failure.what(), "Classe não registrada: {50D41702-B618-41BA-8153-7AD7E8535574}");
    }
}

TEST_F(PdfComponent, ARegistrationPointingAtAMissingLibraryIsAnErrorInTheLibrary)
{
    ComponentRegistry().registerClass(CLASS_CPDFSplitMergeObj, commonData.file("gone/libPDFSplitMerge.so").toStdString());
    try {
        platform::createComponentInstance(CLASS_CPDFSplitMergeObj);
        FAIL() << "created a class whose library is missing";
    } catch (const ComponentFailure& failure) {
        // A different code from that of an unregistered class: the registry knows this one, but
        // its library cannot be loaded. The message must name the path.
        EXPECT_EQ(failure.code(), platform::kErrorInLibrary);
        EXPECT_NE(std::string(failure.what()).find("gone/libPDFSplitMerge.so"), std::string::npos);
    }
}

TEST_F(PdfComponent, RegisteredClassMergesThroughItsInterface)
{
    // Registers directly, so this test does not depend on the library's entry points.
    ComponentRegistry().registerClass(CLASS_CPDFSplitMergeObj, mergeLibrary().toStdString());
    TempDir work;
    writeTestPdf(work.file("front.pdf"), {300, 310});
    writeTestPdf(work.file("back.pdf"), {320});

    // The instance stays in scope for as long as the interface pointer obtained from it is used.
    auto instance = platform::createComponentInstance(CLASS_CPDFSplitMergeObj);
    auto* merger = instance.query<IPDFSplitMerge>(IID_IPDFSplitMerge);
    // Input files are joined by '|'. The bytes are kept in a variable because constData() points
    // into them.
    const QByteArray inputs = (work.file("front.pdf") + '|' + work.file("back.pdf")).toUtf8();
    ASSERT_EQ(merger->Merge(inputs.constData(), work.file("out.pdf").toUtf8().constData()), platform::kSucceeded)
        << merger->ErrorMessage();
    // The page widths serve as labels: 300 and 310 come from the front file and 320 from the back
    // one, so the list proves both the number and the order of the pages.
    EXPECT_EQ(pageWidthsOf(work.file("out.pdf")), QList<int>({300, 310, 320}));
    EXPECT_STREQ(merger->ErrorMessage(), "");

    // One missing input fails the whole merge: the message names the file and no output is left,
    // although the first input is readable.
    const QByteArray missing = (work.file("front.pdf") + '|' + work.file("missing.pdf")).toUtf8();
    EXPECT_EQ(merger->Merge(missing.constData(), work.file("out2.pdf").toUtf8().constData()), platform::kFailed);
    EXPECT_NE(std::string(merger->ErrorMessage()).find("missing.pdf"), std::string::npos) << merger->ErrorMessage();
    EXPECT_FALSE(QFile::exists(work.file("out2.pdf")));

    // Asking for an unknown interface throws instead of returning null.
    EXPECT_THROW(instance.query<IPDFSplitMerge>("{00000000-0000-0000-0000-000000000000}"), ComponentFailure);
}

struct RegsvrCase {
    const char* name;
    QStringList arguments;
    int exitCode;
    // What the machine's registry holds once this case has run, including what earlier cases left
    // there.
    std::optional<QString> registeredAfter;
};

TEST_F(PdfComponent, RegistrationProgramCallsTheEntryPoints)
{
    const QString kit = binaryFile(QStringLiteral("libpdfkit.so"));
    // The cases run in order on one registry, so they cannot be reordered freely. The failing ones
    // expect the library registered by the third case to be still there, and the last one removes
    // it. Exit code 1 stands for a wrong number of libraries, 3 for one that does not load and 4
    // for one without the entry point, as with the kit library.
    const RegsvrCase cases[] = {
        {"register", {"/s", mergeLibrary()}, 0, mergeLibrary()},
        {"unregister", {"/u", "/s", mergeLibrary()}, 0, std::nullopt},
        {"register again, loud", {mergeLibrary()}, 0, mergeLibrary()},
        {"no library", {"/s"}, 1, mergeLibrary()},
        {"two libraries", {"/s", mergeLibrary(), kit}, 1, mergeLibrary()},
        {"not loadable", {"/s", commonData.file("none.so")}, 3, mergeLibrary()},
        {"no entry point", {"/s", kit}, 4, mergeLibrary()},
        {"unregister, capital switch", {"/U", "/S", mergeLibrary()}, 0, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QProcess regsvr;
        regsvr.start(binaryFile(QStringLiteral("regsvr")), c.arguments);
        // The exit code is meaningful only once the process has finished; the limit of 30 seconds
        // keeps a hanging program from blocking the tests.
        ASSERT_TRUE(regsvr.waitForFinished(30000));
        EXPECT_EQ(regsvr.exitCode(), c.exitCode) << regsvr.readAllStandardError().toStdString();
        EXPECT_EQ(registeredLibrary(), c.registeredAfter);
    }
}

TEST_F(PdfComponent, RegistrationFailsWhenNoRegistryCanBeWritten)
{
    // Both registries are blocked, since with only the machine's blocked the program falls back to
    // the user's and succeeds.
    block(commonData.file("component-registry"));
    block(userData.file("component-registry"));
    QProcess regsvr;
    regsvr.start(binaryFile(QStringLiteral("regsvr")), {"/s", mergeLibrary()});
    ASSERT_TRUE(regsvr.waitForFinished(30000));
    EXPECT_EQ(regsvr.exitCode(), 5);
    // The error output must name the entry point that failed.
    EXPECT_NE(regsvr.readAllStandardError().indexOf("DllRegisterServer"), -1);
}

TEST_F(PdfComponent, AUserWhoMayNotChangeTheMachinesRegistryRegistersForThemselves)
{
    // The registration program without administrator rights: the machine's
    // registry cannot be written, so the class is registered for the user.
    block(commonData.file("component-registry"));
    QProcess regsvr;
    regsvr.start(binaryFile(QStringLiteral("regsvr")), {"/s", mergeLibrary()});
    ASSERT_TRUE(regsvr.waitForFinished(30000));
    EXPECT_EQ(regsvr.exitCode(), 0) << regsvr.readAllStandardError().toStdString();
    EXPECT_EQ(registeredForUser(), mergeLibrary());
    // Creation works with the user's record alone.
    EXPECT_NO_THROW(platform::createComponentInstance(CLASS_CPDFSplitMergeObj));

    // Removal has to reach the user's registry as well, as the machine's is still blocked. The
    // process object can be started again because its first run has finished.
    regsvr.start(binaryFile(QStringLiteral("regsvr")), {"/s", "/u", mergeLibrary()});
    ASSERT_TRUE(regsvr.waitForFinished(30000));
    EXPECT_EQ(regsvr.exitCode(), 0) << regsvr.readAllStandardError().toStdString();
    EXPECT_EQ(registeredForUser(), std::nullopt);
}

TEST_F(PdfComponent, TheUsersRegistrationComesBeforeTheMachines)
{
    // The machine's registration names a library that is gone; the user's own works.
    ComponentRegistry().registerClass(CLASS_CPDFSplitMergeObj, commonData.file("gone/libPDFSplitMerge.so").toStdString());
    platform::SharedLibrary library;
    ASSERT_TRUE(library.load(QFile::encodeName(mergeLibrary()).toStdString())) << library.errorString();
    // The install entry takes 1 to register or 0 to remove, and a text that says for whom.
    const auto install = library.function<platform::InstallFunction>(platform::kInstallEntry);
    ASSERT_TRUE(install);
    // "machine" is refused as an argument; the scope accepted here is kInstallForUser.
    EXPECT_EQ(install(1, "machine"), platform::kInvalidArgument);
    EXPECT_EQ(install(1, platform::kInstallForUser), platform::kSucceeded);
    EXPECT_EQ(registeredForUser(), mergeLibrary());
    EXPECT_EQ(registeredLibrary(), commonData.file("gone/libPDFSplitMerge.so")) << "the machine's stays";
    // Can succeed only through the user's record, as the machine's path does not exist.
    EXPECT_NO_THROW(platform::createComponentInstance(CLASS_CPDFSplitMergeObj));

    EXPECT_EQ(install(0, platform::kInstallForUser), platform::kSucceeded);
    EXPECT_EQ(registeredForUser(), std::nullopt);
    // With the user's record gone, the machine's is used again and its missing library makes
    // creation throw.
    EXPECT_THROW(platform::createComponentInstance(CLASS_CPDFSplitMergeObj), ComponentFailure);
}

} // namespace

// Folders of this machine, loading libraries, and the component registry file.
#include "PdfTestSupport.h"
#include "TempDir.h"
#include "platform/CommonDataFolder.h"
#include "platform/ComponentRegistry.h"
#include "platform/SharedLibrary.h"
#include "platform/SystemFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// Checks where the platform code finds folders, programs and libraries, and how the component
// registry keeps its entries. Folder and program lookups are compared with the test binary's own
// folder, and testAnchor supplies an address that lies inside that binary. The library tests load
// real and unusable files and then ask for a symbol. The registry test works on a file in a
// temporary folder, through one registry object whose calls build on each other.
const char testAnchor = 0;

TEST(SystemFolders, CommonDataFolderIsVarLibUnlessReplaced)
{
    {
        // The inner block ends this setting before the next one is made, so the two do not
        // overlap.
        ScopedEnv unset(platform::kCommonDataDirVariable, std::nullopt);
        EXPECT_EQ(platform::commonDataFolderPath(), "/var/lib");
    }
    ScopedEnv replaced(platform::kCommonDataDirVariable, QStringLiteral("/srv/dados comuns"));
    EXPECT_EQ(platform::commonDataFolderPath(), "/srv/dados comuns");
}

TEST(SystemFolders, FolderOfTheModuleHoldingAnAddress)
{
    // Both sides are made canonical, so a symbolic link in either path does not cause a mismatch.
    EXPECT_EQ(QFileInfo(platform::folderOfModuleContaining(&testAnchor)).canonicalFilePath(),
              QFileInfo(testBinaryDir()).canonicalFilePath());
    EXPECT_EQ(platform::folderOfModuleContaining(nullptr), QString());
}

TEST(SystemFolders, LocateProgramPrefersTheGivenFolder)
{
    EXPECT_EQ(platform::locateProgram("regsvr", testBinaryDir()), binaryFile("regsvr"));
    // env is not in the given folder, so the search goes on to the system's programs.
    EXPECT_EQ(platform::locateProgram("env", testBinaryDir()), "/usr/bin/env");
    // A name found nowhere is returned as given, so a result from locateProgram does not prove
    // that the program exists.
    EXPECT_EQ(platform::locateProgram("no-such-program-here", testBinaryDir()), "no-such-program-here");
}

TEST(SharedLibrary, LoadsByNameFromTheModulesFolderOrByPath)
{
    EXPECT_EQ(platform::sharedLibraryFile("pdfkit"), "libpdfkit.so");
    for (const QString& name : {QStringLiteral("libpdfkit.so"), binaryFile("libPDFSplitMerge.so")}) {
        SCOPED_TRACE(name.toStdString());
        platform::SharedLibrary library;
        EXPECT_TRUE(library.load(QFile::encodeName(name).toStdString())) << library.errorString();
        // Comparing two booleans with NE means that exactly one holds: libpdfkit.so must lack the
        // symbol and libPDFSplitMerge.so must have it.
        EXPECT_NE(library.symbol("DllRegisterServer") != nullptr, name.endsWith("libpdfkit.so"));
    }
}

TEST(SharedLibrary, FailsForMissingOrNonLibraryFiles)
{
    TempDir dir;
    QFile text(dir.file("libfake.so"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a library");
    text.close();
    // A missing file, an existing file with the wrong content, and an empty name must all end the
    // same way: load fails, an error text is set, and symbol gives null.
    for (const QString& name : {QStringLiteral("libNaoExiste.so"), dir.file("libfake.so"), QString()}) {
        SCOPED_TRACE(name.toStdString());
        platform::SharedLibrary library;
        EXPECT_FALSE(library.load(QFile::encodeName(name).toStdString()));
        EXPECT_FALSE(library.errorString().empty());
        EXPECT_EQ(library.symbol("DllRegisterServer"), nullptr);
    }
}

TEST(ComponentRegistryFile, KeepsOtherClassesAndMatchesIdsRegardlessOfCase)
{
    TempDir dir;
    platform::ComponentRegistry registry(dir.file("reg/classes").toStdString());
    // Nothing has been registered yet, and a lookup then answers nullopt rather than throwing.
    EXPECT_EQ(registry.libraryOf("{AAAA}"), std::nullopt);

    registry.registerClass("{aaaa-1}", "/lib/one.so");
    registry.registerClass("BBBB-2", "/lib/dois com espaço.so");
    // The same class as the first call, written in another case, so it replaces /lib/one.so.
    // Braces do not matter either, as the lookups below show.
    registry.registerClass("{AAAA-1}", "/lib/one-new.so");
    EXPECT_EQ(registry.libraryOf("aaaa-1"), std::filesystem::path("/lib/one-new.so"));
    EXPECT_EQ(registry.libraryOf("{bbbb-2}"), std::filesystem::path("/lib/dois com espaço.so"));

    registry.unregisterClass("{AAAA-1}");
    // Removing a class that was never registered does nothing and does not throw.
    registry.unregisterClass("{CCCC-3}");
    EXPECT_EQ(registry.libraryOf("{AAAA-1}"), std::nullopt);
    EXPECT_EQ(registry.libraryOf("{BBBB-2}"), std::filesystem::path("/lib/dois com espaço.so"));
    // A path with a line break is refused, while spaces and accents, as in the path above, are
    // kept.
    EXPECT_THROW(registry.registerClass("{DDDD}", "/lib/two\nlines.so"), std::runtime_error);
    // Nothing but the registry file may remain beside it after these updates, including the
    // refused one.
    EXPECT_EQ(filesIn(dir.file("reg")), QStringList{"classes"});
}

} // namespace

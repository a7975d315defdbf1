// Joining PDF files with the PDF kit: page order and count, and failures that
// leave nothing half-written behind.
#include "PdfTestSupport.h"
#include "TempDir.h"
#include "pdfkit/PdfKit.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

std::filesystem::path fsPath(const QString& path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

class PdfKitConcatenate : public ::testing::Test {
protected:
    void SetUp() override
    {
        writeTestPdf(dir.file("a.pdf"), {300, 310});
        writeTestPdf(dir.file("b.pdf"), {320});
    }
    void concatenate(const QStringList& names, const QString& output)
    {
        std::vector<std::filesystem::path> inputs;
        for (const QString& name : names)
            inputs.push_back(fsPath(dir.file(name)));
        pdfkit::concatenate(inputs, fsPath(output));
    }

    TempDir dir;
};

struct OrderCase {
    QStringList inputs;
    QList<int> widths;
};

TEST_F(PdfKitConcatenate, CopiesEveryPageInTheOrderOfTheInputs)
{
    const OrderCase cases[] = {
        {{"a.pdf", "b.pdf"}, {300, 310, 320}},
        {{"b.pdf", "a.pdf"}, {320, 300, 310}},
        {{"a.pdf"}, {300, 310}},
        {{"b.pdf", "b.pdf"}, {320, 320}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.inputs.join('|').toStdString());
        concatenate(c.inputs, dir.file("out.pdf"));
        EXPECT_EQ(pageWidthsOf(dir.file("out.pdf")), c.widths);
    }
    EXPECT_EQ(filesIn(dir.path()), QStringList({"a.pdf", "b.pdf", "out.pdf"}));
}

TEST_F(PdfKitConcatenate, OutputMayBeOneOfTheInputs)
{
    concatenate({"a.pdf", "b.pdf"}, dir.file("a.pdf"));
    EXPECT_EQ(pageWidthsOf(dir.file("a.pdf")), QList<int>({300, 310, 320}));
}

TEST_F(PdfKitConcatenate, FailureLeavesTheOutputAsItWasAndNoStrayFiles)
{
    QFile previous(dir.file("out.pdf"));
    ASSERT_TRUE(previous.open(QIODevice::WriteOnly));
    previous.write("older result");
    previous.close();
    QFile notPdf(dir.file("notes.pdf"));
    ASSERT_TRUE(notPdf.open(QIODevice::WriteOnly));
    notPdf.write("this is not a PDF file at all\n");
    notPdf.close();

    const QStringList badInputs[] = {{"a.pdf", "missing.pdf"}, {"notes.pdf"}, {""}};
    for (const auto& inputs : badInputs) {
        SCOPED_TRACE(inputs.join('|').toStdString());
        EXPECT_THROW(concatenate(inputs, dir.file("out.pdf")), pdfkit::Error);
        QFile out(dir.file("out.pdf"));
        ASSERT_TRUE(out.open(QIODevice::ReadOnly));
        EXPECT_EQ(out.readAll(), QByteArray("older result"));
    }
    EXPECT_THROW(pdfkit::concatenate({}, fsPath(dir.file("out.pdf"))), pdfkit::Error);
    EXPECT_EQ(filesIn(dir.path()), QStringList({"a.pdf", "b.pdf", "notes.pdf", "out.pdf"}));
}

TEST_F(PdfKitConcatenate, UnwritableOutputIsAnErrorAndWritesNothing)
{
    // Running as root defeats permission bits, so use places no one can write
    // a file to: a folder that does not exist, a path under a plain file, and
    // a path that is a folder.
    QFile plain(dir.file("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));
    const QString outputs[] = {dir.file("no/such/folder/out.pdf"), dir.file("plain/out.pdf"), dir.file("folder")};
    for (const auto& output : outputs) {
        SCOPED_TRACE(output.toStdString());
        try {
            concatenate({"a.pdf", "b.pdf"}, output);
            ADD_FAILURE() << "no error";
        } catch (const pdfkit::Error& error) {
            EXPECT_NE(std::string(error.what()).find(QFile::encodeName(output).toStdString()), std::string::npos)
                << error.what();
        }
    }
    EXPECT_TRUE(QFileInfo(dir.file("folder")).isDir());
    EXPECT_EQ(filesIn(dir.path()), QStringList({"a.pdf", "b.pdf", "folder", "plain"}));
    EXPECT_TRUE(filesIn(dir.file("folder")).isEmpty());
}

TEST_F(PdfKitConcatenate, ReplacesALinkAtTheOutputInsteadOfWritingThroughIt)
{
    TempDir elsewhere;
    QFile victim(elsewhere.file("victim"));
    ASSERT_TRUE(victim.open(QIODevice::WriteOnly));
    victim.write("keep me");
    victim.close();
    ASSERT_TRUE(QFile::link(elsewhere.file("victim"), dir.file("out.pdf")));

    concatenate({"a.pdf", "b.pdf"}, dir.file("out.pdf"));

    EXPECT_FALSE(QFileInfo(dir.file("out.pdf")).isSymLink());
    EXPECT_EQ(pageWidthsOf(dir.file("out.pdf")), QList<int>({300, 310, 320}));
    ASSERT_TRUE(victim.open(QIODevice::ReadOnly));
    EXPECT_EQ(victim.readAll(), QByteArray("keep me"));
}

} // namespace

// Joining PDF files with the PDF kit: page order and count, and failures that
// leave nothing half-written behind.
#include "PdfTestSupport.h"
#include "TempDir.h"
#include "pdfkit/PdfKit.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <sys/stat.h>
#include <gtest/gtest.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

namespace {

std::filesystem::path fsPath(const QString& path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

// A small PDF written by hand, its objects numbered from 1 (the first is the
// catalog) and each given as its text; stream objects as "dictionary|data".
void writeHandMadePdf(const QString& path, const QList<QByteArray>& objects)
{
    QByteArray file = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (int i = 0; i < objects.size(); ++i) {
        offsets.append(file.size());
        const QList<QByteArray> parts = objects[i].split('|');
        file += QByteArray::number(i + 1) + " 0 obj\n" + parts[0];
        if (parts.size() > 1)
            file += "\nstream\n" + parts[1] + "\nendstream";
        file += "\nendobj\n";
    }
    const qsizetype xref = file.size();
    file += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (qsizetype offset : offsets)
        file += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    file += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n"
            + QByteArray::number(xref) + "\n%%EOF\n";
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(file);
}

// One page 333 points wide that takes its size and font from its page tree
// and carries a link annotation pointing back at its own page, its flags an
// object of their own (4), its stream's length too.
const QList<QByteArray> kInheritingPdf{
    "<< /Type /Catalog /Pages 2 0 R >>",
    "<< /Type /Pages /Kids [3 0 R] /Count 1 /MediaBox [0 0 333 400]"
    " /Resources << /Font << /F1 5 0 R >> >> >>",
    "<< /Type /Page /Parent 2 0 R /Contents 4 0 R /Annots [6 0 R] >>",
    "<< /Length 8 0 R >>|BT /F1 12 Tf 10 10 Td (333) Tj ET",
    "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
    "<< /Type /Annot /Subtype /Link /Rect [0 0 20 20] /P 3 0 R /Dest [3 0 R /Fit] /F 7 0 R >>",
    "4",
    "33",
};

// The flags of the first annotation of a page (0-based), and whether the
// annotation points back at that page.
std::pair<int, bool> firstAnnotationOf(const QString& path, int page)
{
    QPDF pdf;
    pdf.processFile(QFile::encodeName(path).constData());
    QPDFObjectHandle object = QPDFPageDocumentHelper(pdf).getAllPages().at(page).getObjectHandle();
    QPDFObjectHandle annotation = object.getKey("/Annots").getArrayItem(0);
    return {annotation.getKey("/F").getIntValueAsInt(), annotation.getKey("/P").getObjGen() == object.getObjGen()};
}

bool qpdfFindsNoErrors(const QString& path)
{
    QProcess qpdf;
    qpdf.start(QStringLiteral("qpdf"), {QStringLiteral("--check"), path});
    return qpdf.waitForFinished() && qpdf.exitStatus() == QProcess::NormalExit && qpdf.exitCode() == 0;
}

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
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

TEST_F(PdfKitConcatenate, KeepsTheFirstFileAsItIsAndAddsTheOtherPagesAfterIt)
{
    writeHandMadePdf(dir.file("inheriting.pdf"), kInheritingPdf);
    concatenate({"a.pdf", "b.pdf", "inheriting.pdf", "b.pdf"}, dir.file("out.pdf"));

    const QByteArray first = contentOf(dir.file("a.pdf"));
    const QByteArray out = contentOf(dir.file("out.pdf"));
    EXPECT_TRUE(out.startsWith(first));
    EXPECT_GT(out.size(), first.size());
    EXPECT_TRUE(qpdfFindsNoErrors(dir.file("out.pdf")));
    // The added page keeps the size it inherited from its own page tree, and
    // what refers to objects of its file refers to their copies.
    EXPECT_EQ(pageWidthsOf(dir.file("out.pdf")), QList<int>({300, 310, 320, 333, 320}));
    EXPECT_EQ(firstAnnotationOf(dir.file("out.pdf"), 3), std::make_pair(4, true));
    // The same inputs give the same bytes.
    concatenate({"a.pdf", "b.pdf", "inheriting.pdf", "b.pdf"}, dir.file("again.pdf"));
    EXPECT_EQ(contentOf(dir.file("again.pdf")), out);
}

TEST_F(PdfKitConcatenate, FirstFilesThatCannotTakeAnUpdateAreJoinedInFull)
{
    // Cross references in a stream, encryption, and a page tree whose root
    // hands its page size down (an added page would take it too).
    ASSERT_EQ(QProcess::execute("qpdf", {"--object-streams=generate", dir.file("a.pdf"), dir.file("streams.pdf")}), 0);
    ASSERT_EQ(QProcess::execute("qpdf", {"--encrypt", "", "owner", "256", "--", dir.file("a.pdf"),
                                         dir.file("encrypted.pdf")}),
              0);
    writeHandMadePdf(dir.file("inheriting.pdf"), kInheritingPdf);
    const OrderCase cases[] = {
        {{"streams.pdf", "b.pdf"}, {300, 310, 320}},
        {{"encrypted.pdf", "b.pdf"}, {300, 310, 320}},
        {{"inheriting.pdf", "b.pdf"}, {333, 320}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.inputs.join('|').toStdString());
        concatenate(c.inputs, dir.file("out.pdf"));
        EXPECT_TRUE(qpdfFindsNoErrors(dir.file("out.pdf")));
        EXPECT_EQ(pageWidthsOf(dir.file("out.pdf")), c.widths);
    }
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
    const struct {
        QString output;
        const char* reason;
    } cases[] = {
        {dir.file("no/such/folder/out.pdf"), "o arquivo ou a pasta não existe"},
        {dir.file("plain/out.pdf"), "uma parte do caminho não é uma pasta"},
        {dir.file("folder"), "é uma pasta"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.output.toStdString());
        try {
            concatenate({"a.pdf", "b.pdf"}, c.output);
            ADD_FAILURE() << "no error";
        } catch (const pdfkit::Error& error) {
            EXPECT_EQ(std::string(error.what()),
                      "Não foi possível gravar o arquivo " + QFile::encodeName(c.output).toStdString() + ": " + c.reason);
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

TEST_F(PdfKitConcatenate, TheMergedFileTakesTheUmaskOrTheReplacedFilesModeAndClearsStaleTemporaries)
{
    const struct {
        const char* label;
        mode_t umask;
        int existingMode;
        mode_t expected;
    } cases[] = {
        {"new, umask 077", 077, -1, 0600},
        {"new, umask 022", 022, -1, 0644},
        {"replaces a 0640 file, umask 022", 022, 0640, 0640},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const QString out = dir.file("out.pdf");
        QFile::remove(out);
        if (c.existingMode >= 0) {
            QFile old(out);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.close();
            ASSERT_EQ(::chmod(QFile::encodeName(out).constData(), static_cast<mode_t>(c.existingMode)), 0);
        }
        // What a merge killed before its end left behind.
        QFile stale(dir.file(".out.pdf.2864434397.tmp"));
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
        stale.close();
        const mode_t previous = ::umask(c.umask);
        concatenate({"a.pdf", "b.pdf"}, out);
        ::umask(previous);
        struct stat status {};
        ASSERT_EQ(::stat(QFile::encodeName(out).constData(), &status), 0);
        EXPECT_EQ(status.st_mode & 07777, c.expected);
        EXPECT_TRUE(qpdfFindsNoErrors(out));
        EXPECT_EQ(filesIn(dir.path()), QStringList({"a.pdf", "b.pdf", "out.pdf"}));
    }
}

} // namespace

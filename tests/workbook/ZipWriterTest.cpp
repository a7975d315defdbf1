#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <gtest/gtest.h>

#include "TempDir.h"
#include "workbook/WorkbookError.h"
#include "workbook/ZipWriter.h"

using workbook::WorkbookError;
using workbook::ZipWriter;

namespace {

// Python's zipfile reads every entry, checking its CRC, and prints each
// entry's size and SHA-256 as JSON.
QJsonObject readZip(const QString& path)
{
    const QString script = QStringLiteral(
        "import hashlib, json, sys, zipfile\n"
        "z = zipfile.ZipFile(sys.argv[1])\n"
        "assert z.testzip() is None\n"
        "print(json.dumps({i.filename: [i.file_size, hashlib.sha256(z.read(i)).hexdigest()]"
        " for i in z.infolist()}))\n");
    QProcess reader;
    reader.start(QStringLiteral(ANTEMORTEM_TEST_PYTHON), {QStringLiteral("-c"), script, path});
    if (!reader.waitForFinished(60000) || reader.exitCode() != 0) {
        ADD_FAILURE() << "zipfile could not read " << path.toStdString() << ": "
                      << reader.readAllStandardError().toStdString();
        return {};
    }
    return QJsonDocument::fromJson(reader.readAllStandardOutput()).object();
}

QString sha256(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// Entries of every shape: a small text, an empty one, and one of random
// bytes (which deflate cannot shrink) streamed in pieces larger than the
// writer's buffers; with and without the fields of archives beyond 4 GiB.
TEST(ZipWriterTest, AnotherReaderReadsEveryEntryBack)
{
    QByteArray random(3 * 1024 * 1024 + 17, Qt::Uninitialized);
    QRandomGenerator generator(7);
    for (char& byte : random)
        byte = static_cast<char>(generator.bounded(256));
    const QByteArray text = QByteArrayLiteral("<?xml version=\"1.0\"?><a>São João</a>");

    for (bool zip64 : {false, true}) {
        SCOPED_TRACE(zip64 ? "zip64" : "plain");
        TempDir dir;
        const QString path = dir.file("test.zip");
        {
            ZipWriter zip(path, path, ZipWriter::kFastest);
            zip.setAlwaysZip64(zip64);
            zip.addEntry(QStringLiteral("[Content_Types].xml"), std::string_view(text.constData(), text.size()));
            zip.addEntry(QStringLiteral("empty.xml"), {});
            zip.beginEntry(QStringLiteral("xl/worksheets/sheet1.xml"));
            for (qsizetype at = 0; at < random.size(); at += 1000 * 1000)
                zip.write(std::string_view(random.constData() + at,
                                           static_cast<std::size_t>(std::min<qsizetype>(1000 * 1000, random.size() - at))));
            zip.finish();
        }
        const QJsonObject read = readZip(path);
        ASSERT_EQ(read.keys(), QStringList({"[Content_Types].xml", "empty.xml", "xl/worksheets/sheet1.xml"}));
        EXPECT_EQ(read["[Content_Types].xml"].toArray().at(1).toString(), sha256(text));
        EXPECT_EQ(read["empty.xml"].toArray().at(0).toInt(), 0);
        EXPECT_EQ(read["xl/worksheets/sheet1.xml"].toArray().at(0).toInt(), random.size());
        EXPECT_EQ(read["xl/worksheets/sheet1.xml"].toArray().at(1).toString(), sha256(random));
    }
}

// An entry of many pieces, compressible across the pieces' seams, reads
// back; the archive's bytes are the same however many threads deflate it and
// however the entry is handed in (in slices smaller and larger than a piece).
TEST(ZipWriterTest, ALargeEntryGivesTheSameBytesWhateverTheThreads)
{
    QByteArray xml;
    for (int row = 0; xml.size() < 5 * 1024 * 1024; ++row)
        xml += QStringLiteral("<row r=\"%1\"><c r=\"A%1\"><v>%2</v></c><c r=\"B%1\" t=\"inlineStr\"><is><t>Fazenda %3"
                              "</t></is></c></row>")
                   .arg(row + 1)
                   .arg(row * 7 % 100000)
                   .arg(row % 700)
                   .toUtf8();
    xml.truncate(5 * 1024 * 1024); // a whole number of pieces: the last one is empty
    TempDir dir;
    QByteArray first;
    for (const auto& [helpers, slice] : {std::pair{0, 777777}, std::pair{1, 5 * 1024 * 1024 + 1000}, std::pair{3, 4096}}) {
        SCOPED_TRACE(helpers);
        const QString path = dir.file(QStringLiteral("threads%1.zip").arg(helpers));
        {
            ZipWriter zip(path, path, ZipWriter::kFastest);
            zip.setHelperThreads(helpers);
            zip.addEntry(QStringLiteral("a.xml"), "<a/>");
            zip.beginEntry(QStringLiteral("xl/worksheets/sheet1.xml"));
            for (qsizetype at = 0; at < xml.size(); at += slice)
                zip.write(std::string_view(xml.constData() + at,
                                           static_cast<std::size_t>(std::min<qsizetype>(slice, xml.size() - at))));
            zip.addEntry(QStringLiteral("b.xml"), "<b/>");
            zip.finish();
        }
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        if (first.isEmpty()) {
            first = bytes;
            EXPECT_LT(bytes.size(), xml.size() / 5);
            const QJsonObject read = readZip(path);
            EXPECT_EQ(read["xl/worksheets/sheet1.xml"].toArray().at(0).toInt(), xml.size());
            EXPECT_EQ(read["xl/worksheets/sheet1.xml"].toArray().at(1).toString(), sha256(xml));
            EXPECT_EQ(read["b.xml"].toArray().at(1).toString(), sha256("<b/>"));
        } else {
            EXPECT_TRUE(bytes == first);
        }
    }
}

// A device that takes the first `room` bytes and refuses the rest, as a full
// disk does.
class FillingDevice : public QBuffer {
public:
    explicit FillingDevice(qint64 room) : room_(room) {}

protected:
    qint64 writeData(const char* data, qint64 size) override
    {
        if (pos() + size > room_) {
            setErrorString(QStringLiteral("No space left on device"));
            return -1;
        }
        return QBuffer::writeData(data, size);
    }

private:
    qint64 room_;
};

// The device fails while helper threads still compress later pieces: the
// error reaches the caller and the helpers stop.
TEST(ZipWriterTest, AWriteThatFailsMidEntryRaisesAnErrorWhileHelpersWork)
{
    QByteArray random(6 * 1024 * 1024, Qt::Uninitialized);
    QRandomGenerator generator(11);
    for (char& byte : random)
        byte = static_cast<char>(generator.bounded(256));
    FillingDevice device(2 * 1024 * 1024);
    ASSERT_TRUE(device.open(QIODevice::WriteOnly));
    ZipWriter zip(device, QStringLiteral("cheio.xlsx"), ZipWriter::kFastest);
    zip.setHelperThreads(2);
    zip.beginEntry(QStringLiteral("xl/worksheets/sheet1.xml"));
    try {
        zip.write(std::string_view(random.constData(), static_cast<std::size_t>(random.size())));
        zip.finish();
        ADD_FAILURE() << "no error raised";
    } catch (const WorkbookError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("cheio.xlsx")));
        EXPECT_TRUE(e.message().contains(QStringLiteral("No space left on device")));
    }
}

TEST(ZipWriterTest, AFileThatCannotBeWrittenRaisesAnError)
{
    TempDir dir;
    EXPECT_THROW(ZipWriter(dir.file("no-such-folder/a.zip"), QStringLiteral("a.xlsx"), ZipWriter::kFastest),
                 WorkbookError);
    ZipWriter zip(dir.file("a.zip"), QStringLiteral("a.xlsx"), ZipWriter::kFastest);
    EXPECT_THROW(zip.write("no entry begun"), WorkbookError);
}

} // namespace

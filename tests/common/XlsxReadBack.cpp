/*
 * Runs a Python script on a workbook and turns the JSON it prints into sheets that tests can query
 * by position. readXlsx() fills the cell map of each sheet, and the lookups then work on that map
 * alone, without going back to the file.
 */
#include "XlsxReadBack.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>

const XlsxCell* XlsxSheet::at(int row, int column) const
{
    // The pointer leads into the map, so it holds only while cells stays unchanged.
    const auto it = cells.constFind({row, column});
    return it == cells.constEnd() ? nullptr : &*it;
}

int XlsxSheet::rows() const
{
    int last = 0;
    for (auto it = cells.constBegin(); it != cells.constEnd(); ++it)
        last = std::max(last, it.key().first);
    return last;
}

int XlsxSheet::columns() const
{
    // Keys sort by row before column, so the last key need not hold the widest column: cells (1,
    // 5) and (2, 3) give 5.
    int last = 0;
    for (auto it = cells.constBegin(); it != cells.constEnd(); ++it)
        last = std::max(last, it.key().second);
    return last;
}

QStringList XlsxBook::names() const
{
    QStringList out;
    for (const XlsxSheet& sheet : sheets)
        out << sheet.name;
    return out;
}

XlsxBook readXlsx(const QString& path)
{
    QProcess reader;
    reader.start(QStringLiteral(ANTEMORTEM_TEST_PYTHON), {QStringLiteral(ANTEMORTEM_XLSX_DUMP), path});
    const bool finished = reader.waitForFinished(60000);
    const QByteArray out = reader.readAllStandardOutput();
    XlsxBook book;
    // The exit code counts only once the process has finished, so the timeout is tested first.
    if (!finished || reader.exitCode() != 0) {
        ADD_FAILURE() << "openpyxl could not read " << path.toStdString() << ": "
                      << reader.readAllStandardError().toStdString();
        return book;
    }
    const QJsonObject root = QJsonDocument::fromJson(out).object();
    for (const QJsonValue& s : root.value(QStringLiteral("sheets")).toArray()) {
        const QJsonObject o = s.toObject();
        XlsxSheet sheet;
        sheet.name = o.value(QStringLiteral("name")).toString();
        for (const QJsonValue& c : o.value(QStringLiteral("cells")).toArray()) {
            const QJsonArray a = c.toArray();
            // Each cell arrives as an array: row, column, type, value, format.
            sheet.cells.insert({a.at(0).toInt(), a.at(1).toInt()},
                               {a.at(2).toString(), a.at(3).toVariant(), a.at(4).toString()});
        }
        const QJsonObject widths = o.value(QStringLiteral("widths")).toObject();
        for (auto it = widths.constBegin(); it != widths.constEnd(); ++it)
            sheet.widths.insert(it.key(), it.value().toDouble());
        book.sheets << sheet;
    }
    return book;
}

#pragma once
// A workbook read back with an independent reader (openpyxl, run by the
// system's python3), for the tests of the spreadsheet exports.
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

struct XlsxCell {
    QString type;   // openpyxl's: "n" number, "s" text, "d" date-time
    QVariant value; // numbers as double or qlonglong, dates as ISO text
    QString format; // the cell's number format
};

struct XlsxSheet {
    QString name;
    QMap<QPair<int, int>, XlsxCell> cells; // (row, column), from 1; empty cells absent
    QMap<QString, double> widths;          // set column widths by letter

    const XlsxCell* at(int row, int column) const;
    bool has(int row, int column) const { return at(row, column) != nullptr; }
    int rows() const;    // the last row holding a value
    int columns() const; // the last column holding a value
};

struct XlsxBook {
    QList<XlsxSheet> sheets;
    QStringList names() const;
};

// Reads `path`; records a test failure (and gives an empty book) when the
// reader cannot.
XlsxBook readXlsx(const QString& path);

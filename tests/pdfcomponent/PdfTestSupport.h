#pragma once
// Helpers shared by the PDF component, platform and PDF routine tests.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// Writes a real PDF (QPdfWriter) with one page per entry, each page the given
// width in points (height 400) and showing its number, so that the order of
// pages can be read back from their widths.
void writeTestPdf(const QString& path, const QList<int>& pageWidths);

// The widths of a PDF's pages in order, read with qpdf.
QList<int> pageWidthsOf(const QString& path);

// Sets (or, with nullopt, removes) an environment variable for one scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::optional<QString>& value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    QByteArray name_;
    std::optional<QByteArray> old_;
};

// A file of the build's binary folder.
QString binaryFile(const QString& name);

// The test program that records its arguments (see ArgRecorder.cpp).
QString argRecorderProgram();

// The arguments the recorder received last time, read from its log file;
// waits up to timeoutMs for the log to appear.
QStringList recordedArguments(const QString& logFile, int timeoutMs = 0);

// The names of the files in a folder (hidden ones included).
QStringList filesIn(const QString& folder);

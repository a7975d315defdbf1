#pragma once
// Reads a PDF back with poppler's command-line tools: the words with their
// boxes (in millimetres from the paper's top-left corner), the fonts, and
// qpdf's structural check.
#include <QRectF>
#include <QString>
#include <QStringList>
#include <vector>

struct PdfWord {
    int page = 0; // from 1
    QString text;
    QRectF box;   // mm
};

class PdfInspector {
public:
    explicit PdfInspector(const QString& pdfPath);

    int pageCount() const { return pageCount_; }
    const std::vector<PdfWord>& words() const { return words_; }

    // Every place a phrase appears (blanks ignored, so "S I F" matches the
    // glyphs however the reader split them into words): the union of the boxes
    // of the consecutive words of one line that spell it. page 0: any page.
    std::vector<PdfWord> find(const QString& phrase, int page = 0) const;
    // The only place on that page; fails the test otherwise and returns an empty box.
    PdfWord one(const QString& phrase, int page = 1) const;

    // `pdffonts` rows: font name and whether it is embedded.
    static std::vector<std::pair<QString, bool>> fonts(const QString& pdfPath);
    // `qpdf --check`: exit code 0.
    static bool qpdfCheckPasses(const QString& pdfPath, QString* output = nullptr);
    // Runs a tool; its standard output, or a null string when it could not run.
    static QString run(const QString& program, const QStringList& arguments, int* exitCode = nullptr);

private:
    int pageCount_ = 0;
    struct Line {
        int page;
        std::vector<PdfWord> words;
    };
    std::vector<Line> lines_;
    std::vector<PdfWord> words_;
};

#include "Workbook.h"
#include "WorkbookError.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>
#include <xlsxwriter.h>

namespace workbook {

namespace {

const QString kForbiddenNameCharacters = QStringLiteral("[]:*?/\\");

QString defaultName(int number)
{
    return QStringLiteral("Sheet%1").arg(number);
}

QString cannotWrite(const QString& path, const QString& reason)
{
    return QStringLiteral("Não foi possível gravar a planilha %1: %2").arg(QDir::toNativeSeparators(path), reason);
}

// The libxlsxwriter workbook being written, closed (and so freed) on every path.
class XlsxFile {
public:
    explicit XlsxFile(const QByteArray& path)
    {
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE; // rows go to disk as they are written
        options.use_zip64 = LXW_TRUE;       // no size limit for very large sheets
        book_ = workbook_new_opt(path.constData(), &options);
    }
    ~XlsxFile()
    {
        if (book_)
            workbook_close(book_);
    }
    XlsxFile(const XlsxFile&) = delete;
    XlsxFile& operator=(const XlsxFile&) = delete;

    lxw_workbook* get() const { return book_; }
    lxw_error close()
    {
        lxw_workbook* book = book_;
        book_ = nullptr;
        return workbook_close(book);
    }

private:
    lxw_workbook* book_ = nullptr;
};

void check(lxw_error error, const QString& path)
{
    if (error != LXW_NO_ERROR)
        throw WorkbookError(cannotWrite(path, QString::fromUtf8(lxw_strerror(error))));
}

void writeSheet(lxw_workbook* book, const Worksheet& sheet, lxw_format* dateFormat, lxw_format* dateTimeFormat,
                const QString& path)
{
    lxw_worksheet* out = workbook_add_worksheet(book, sheet.name().toUtf8().constData());
    if (!out)
        throw WorkbookError(cannotWrite(path, QStringLiteral("a folha \"%1\" não pôde ser criada.").arg(sheet.name())));
    const std::vector<double>& widths = sheet.columnWidths();
    for (size_t c = 0; c < widths.size(); ++c)
        if (widths[c] != Worksheet::kDefaultColumnWidth)
            check(worksheet_set_column(out, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c), widths[c], nullptr),
                  path);
    // Row by row, left to right: the order the constant-memory writer needs.
    for (int r = 0; r < sheet.rowCount(); ++r) {
        const int columns = sheet.columnCount(r);
        for (int c = 0; c < columns; ++c) {
            const auto row = static_cast<lxw_row_t>(r);
            const auto col = static_cast<lxw_col_t>(c);
            switch (sheet.kind(c, r)) {
            case CellKind::Empty:
                break;
            case CellKind::Number:
                check(worksheet_write_number(out, row, col, sheet.number(c, r), nullptr), path);
                break;
            case CellKind::DateTime: {
                const double days = sheet.number(c, r);
                lxw_format* format = days == std::floor(days) ? dateFormat : dateTimeFormat;
                check(worksheet_write_number(out, row, col, days, format), path);
                break;
            }
            case CellKind::Text:
                check(worksheet_write_string(out, row, col, sheet.utf8(c, r), nullptr), path);
                break;
            }
        }
    }
}

} // namespace

Workbook::Workbook()
{
    sheets_.push_back(std::make_unique<Worksheet>(defaultName(1)));
}

Workbook::~Workbook() = default;

Worksheet& Workbook::sheet(int index)
{
    return const_cast<Worksheet&>(std::as_const(*this).sheet(index));
}

const Worksheet& Workbook::sheet(int index) const
{
    if (index < 0 || index >= sheetCount())
        throw WorkbookError(QStringLiteral("A pasta de trabalho não tem a folha %1.").arg(index));
    return *sheets_[static_cast<size_t>(index)];
}

bool Workbook::nameTaken(const QString& name, int except) const
{
    for (int i = 0; i < sheetCount(); ++i)
        if (i != except && sheets_[static_cast<size_t>(i)]->name().compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

Worksheet& Workbook::addSheet()
{
    int number = sheetCount() + 1;
    while (nameTaken(defaultName(number), -1))
        ++number;
    sheets_.push_back(std::make_unique<Worksheet>(defaultName(number)));
    return *sheets_.back();
}

void Workbook::renameSheet(int index, const QString& name)
{
    Worksheet& target = sheet(index);
    const bool badCharacter = std::any_of(name.begin(), name.end(),
                                          [](QChar c) { return kForbiddenNameCharacters.contains(c); });
    if (name.isEmpty() || name.size() > 31 || badCharacter || name.startsWith(QLatin1Char('\''))
        || name.endsWith(QLatin1Char('\'')))
        throw WorkbookError(QStringLiteral("\"%1\" não é um nome válido de folha.").arg(name));
    if (nameTaken(name, index))
        throw WorkbookError(QStringLiteral("Já existe uma folha com o nome \"%1\".").arg(name));
    target.setName(name);
}

void Workbook::saveAs(const QString& path)
{
    setFileName(path);
    save();
}

void Workbook::save()
{
    const QString path = fileName_;
    if (path.isEmpty())
        throw WorkbookError(QStringLiteral("Não foi informado o arquivo da planilha."));
    const QFileInfo target(path);
    if (target.isDir())
        throw WorkbookError(cannotWrite(path, QStringLiteral("é uma pasta.")));

    // A temporary file beside the target, renamed over it once complete.
    QTemporaryFile partial(target.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX.tmp").arg(target.fileName())));
    if (!partial.open())
        throw WorkbookError(cannotWrite(path, partial.errorString()));
    partial.close();
    {
        XlsxFile book(QFile::encodeName(partial.fileName()));
        if (!book.get())
            throw WorkbookError(cannotWrite(path, QStringLiteral("o arquivo não pôde ser criado.")));
        lxw_format* dateFormat = workbook_add_format(book.get());
        format_set_num_format(dateFormat, "dd/mm/yyyy");
        lxw_format* dateTimeFormat = workbook_add_format(book.get());
        format_set_num_format(dateTimeFormat, "dd/mm/yyyy hh:mm:ss");
        for (const auto& sheet : sheets_)
            writeSheet(book.get(), *sheet, dateFormat, dateTimeFormat, path);
        check(book.close(), path);
    }
    // The temporary file's owner-only mode would otherwise stay with the export.
    partial.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                           | QFileDevice::ReadOther);
    if (std::rename(QFile::encodeName(partial.fileName()).constData(), QFile::encodeName(path).constData()) != 0)
        throw WorkbookError(cannotWrite(path, QString::fromLocal8Bit(std::strerror(errno))));
    partial.setAutoRemove(false);
}

} // namespace workbook

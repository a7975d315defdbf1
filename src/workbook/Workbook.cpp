/*
 * Keeps the ordered list of sheets, guards their names and drives the save. Both sheet() overloads
 * share one range check, and nameTaken() serves the default names of addSheet() as well as
 * renames. save() opens the file, lets writeXlsx() fill it and commits last, so an exception on
 * the way skips the commit.
 */
#include "Workbook.h"
#include "WorkbookError.h"
#include "XlsxWriter.h"

#include <QDir>
#include <algorithm>
#include <utility>

#include "platform/SafeSaveFile.h"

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

} // namespace

Workbook::Workbook()
{
    sheets_.push_back(std::make_unique<Worksheet>(defaultName(1)));
}

Workbook::~Workbook() = default;

Worksheet& Workbook::sheet(int index)
{
    // Casting const away is legitimate here: this overload runs on a non-const workbook, and the
    // range check stays in one place.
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
    // An `except` of -1 equals no index, so every sheet is compared; a real index leaves that
    // sheet out.
    for (int i = 0; i < sheetCount(); ++i)
        if (i != except && sheets_[static_cast<size_t>(i)]->name().compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

Worksheet& Workbook::addSheet()
{
    // Counting starts past the number of sheets, not at the first gap: with "Sheet1" and "Sheet3"
    // it tries 3, finds it taken and settles on "Sheet4".
    int number = sheetCount() + 1;
    while (nameTaken(defaultName(number), -1))
        ++number;
    sheets_.push_back(std::make_unique<Worksheet>(defaultName(number)));
    // The reference survives later additions, because the vector moves only its pointers, not the
    // sheets.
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
    // Leaving out the sheet itself lets "data" become "Data".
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
    // Written beside the target and moved over it once complete (a failure
    // leaves no file); a new file gets the mode the user's file creation mask
    // allows, a replaced one keeps its mode.
    platform::SafeSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw WorkbookError(cannotWrite(path, file.errorString()));
    writeXlsx(*this, file, path);
    if (!file.commit())
        throw WorkbookError(cannotWrite(path, file.errorString()));
}

} // namespace workbook

/*
 * Turns a workbook into the XML parts of an .xlsx package and hands them to a ZipWriter.
 * writeXlsx() fixes the order of the parts; small ones are built whole as strings, while each
 * sheet is streamed in blocks to limit memory. One DateStyles object collects the formats that
 * date cells need across the sheets, so the styles part can be built only after the last sheet.
 * Part names and rId numbers are repeated in several parts and must agree.
 */
#include "XlsxWriter.h"
#include "Workbook.h"
#include "WorkbookError.h"
#include "ZipWriter.h"

#include <QDateTime>
#include <QFile>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace workbook {

namespace {

constexpr std::string_view kXmlDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
constexpr std::string_view kMainNamespace = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr std::string_view kRelationshipsNamespace =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
// The sheet's XML goes to the zip in blocks of about this size.
constexpr std::size_t kFlushSize = 256 * 1024;
// A column's width in characters is stored as the width of that many digits
// of the default font (7 pixels each) plus 5 pixels of margin.
constexpr double kDigitPixels = 7;
constexpr double kColumnMarginPixels = 5;

QByteArray resource(const QString& name)
{
    // The ":/" prefix reads from the resources compiled into the program, so a failure means the
    // resource was not built in, not that a user's file is absent.
    QFile file(QStringLiteral(":/workbook/package/") + name);
    if (!file.open(QIODevice::ReadOnly))
        throw WorkbookError(QStringLiteral("O modelo %1 da planilha não foi encontrado.").arg(name));
    return file.readAll();
}

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// Whether the text at `at` reads as an escaped character, _xHHHH_.
bool startsEscapeSequence(std::string_view text, std::size_t at)
{
    // The length test comes first and keeps the seven look-ups inside the text. Only a lowercase
    // 'x' counts, while the hex digits may be in either case.
    return at + 7 <= text.size() && text[at] == '_' && text[at + 1] == 'x' && isHexDigit(text[at + 2])
           && isHexDigit(text[at + 3]) && isHexDigit(text[at + 4]) && isHexDigit(text[at + 5])
           && text[at + 6] == '_';
}

// Text as XML character data: &, < and > as entities, and control
// characters XML cannot hold (all but tab and line feed) as _xHHHH_, which
// spreadsheet programs read back as the character. A text that itself holds
// _xHHHH_ gets its underscore escaped (_x005F_), so that it reads back as
// written instead of as the character.
void appendEscaped(std::string& out, std::string_view text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    // The bytes that may need escaping: one look-up per byte of the text.
    static constexpr auto kSpecial = [] {
        // Evaluated at compile time. The underscore is listed only as a candidate; the loop below
        // decides whether it really needs escaping.
        std::array<bool, 256> special{};
        for (int byte = 0; byte < 0x20; ++byte)
            special[static_cast<std::size_t>(byte)] = byte != '\t' && byte != '\n';
        for (unsigned char byte : {'&', '<', '>', '_'})
            special[byte] = true;
        return special;
    }();
    // `start` is the first byte not yet copied. Ordinary bytes are passed over and appended as one
    // run when a special byte or the end is reached. UTF-8 bytes from 0x80 up are not special, so
    // multi-byte characters go through whole.
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // A lone underscore, as in "a_b", stays as it is. "_x0041_" becomes "_x005F_x0041_": only
        // its first underscore starts a sequence, the closing one does not.
        if (!kSpecial[byte] || (byte == '_' && !startsEscapeSequence(text, i)))
            continue;
        out.append(text.substr(start, i - start));
        start = i + 1;
        switch (byte) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        // Control characters and the underscore arrive here. They are below 0x80, so the two high
        // digits are always 00: a carriage return, 0x0D, becomes _x000D_.
        default:
            out += "_x00";
            out.push_back(kHex[byte >> 4]);
            out.push_back(kHex[byte & 0xF]);
            out.push_back('_');
        }
    }
    out.append(text.substr(start));
}

// An attribute value: character data with the double quote as an entity too.
std::string escapedAttribute(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::string out;
    appendEscaped(out, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    std::string quoted;
    // Quotes are replaced after the escaping. The other way round, the ampersand of &quot; would
    // itself be escaped to &amp;quot;.
    for (char c : out)
        quoted += c == '"' ? std::string("&quot;") : std::string(1, c);
    return quoted;
}

std::string escapedText(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::string out;
    appendEscaped(out, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    return out;
}

void appendUnsigned(std::string& out, std::uint64_t value)
{
    // The largest 64-bit value has 20 digits, so the conversion cannot run out of room and its
    // error code needs no check.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}

// A number with up to 16 significant digits, as printf's "%.16G" writes it
// (what spreadsheet files have always held); whole numbers below 10^16 take
// a quicker path to the same text.
void appendNumber(std::string& out, double value)
{
    // Below 10^16 a whole number has at most 16 digits, so nothing is rounded and the cast to 64
    // bits cannot overflow. 1e16 itself takes the general path.
    if (value == std::trunc(value) && std::fabs(value) < 1e16) {
        // signbit() rather than a comparison with zero, so that negative zero gives "-0" as printf
        // does.
        if (std::signbit(value))
            out.push_back('-');
        appendUnsigned(out, static_cast<std::uint64_t>(std::fabs(value)));
        return;
    }
    // Sign, 16 digits, point and an exponent such as e-308 make 23 characters, which fit.
    char digits[32];
    const auto end = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::general, 16).ptr;
    // to_chars() writes a lowercase exponent mark: 1e300 comes out as "1e+300" and is stored as
    // "1E+300".
    for (char* p = digits; p != end; ++p)
        if (*p == 'e')
            *p = 'E';
    out.append(digits, end);
}

// "A", "B", ..., "Z", "AA", ... for columns from 0.
void appendColumnName(std::string& out, int column)
{
    // The letters come out last first and are then emitted backwards. Three are enough for the
    // sheet's last column, 16383, which is "XFD".
    char letters[4];
    int count = 0;
    for (int n = column + 1; n > 0; n = (n - 1) / 26)
        letters[count++] = static_cast<char>('A' + (n - 1) % 26);
    while (count > 0)
        out.push_back(letters[--count]);
}

void appendCellName(std::string& out, int column, int row)
{
    appendColumnName(out, column);
    appendUnsigned(out, static_cast<std::uint64_t>(row) + 1);
}

// Column names, each made the first time a cell of the column is written.
class ColumnNames {
public:
    // A column's name is never empty, so an empty string marks one not made yet. The reference
    // holds only until a call for a higher column resizes the vector; the caller appends it at
    // once.
    const std::string& name(int column)
    {
        const auto at = static_cast<std::size_t>(column);
        if (at >= names_.size())
            names_.resize(at + 1);
        std::string& name = names_[at];
        if (name.empty())
            appendColumnName(name, column);
        return name;
    }

private:
    std::vector<std::string> names_;
};

// A width in characters as the file stores it: rounded to whole pixels, in
// 1/256 of a character.
double storedWidth(double width)
{
    if (width <= 0)
        return 0;
    // Below one character the margin shrinks with the width instead of being added whole. Width 10
    // gives 70 + 5 = 75 pixels; width 0.5 gives floor(0.5 * 12 + 0.5) = 6 pixels.
    const double pixels = width < 1 ? std::floor(width * (kDigitPixels + kColumnMarginPixels) + 0.5)
                                    : std::floor(width * kDigitPixels + 0.5) + kColumnMarginPixels;
    // Cut down, not rounded, to a 256th: 75 / 7 * 256 is 2742.86, so 2742 / 256 = 10.7109375 is
    // stored for width 10.
    return std::floor(pixels / kDigitPixels * 256.0) / 256.0;
}

// The number formats of date cells, each given a cell style the first time
// a cell needs it, in the order the cells are written.
class DateStyles {
public:
    // A value with no fraction is a plain date: 45000 takes the date format, 45000.5 the one with
    // the time. Midnight therefore shows without a time.
    int styleFor(double days)
    {
        const bool withTime = days != std::floor(days);
        int& style = withTime ? dateTimeStyle_ : dateStyle_;
        // Style 0 is the default style of the other cells, which leaves 0 free to mean "not
        // assigned yet".
        if (style == 0) {
            // Numbers start at 1 and order_ at 0. Each of the two formats is registered at most
            // once, so used_ stays within the array.
            style = ++used_;
            order_[style - 1] = withTime ? kDateTimeFormat : kDateFormat;
        }
        return style;
    }

    // Lists only the formats registered so far; a style handed out after this call would point at
    // an entry the part does not have.
    std::string stylesPart() const
    {
        std::string xml(kXmlDeclaration);
        xml += "<styleSheet xmlns=\"";
        xml += kMainNamespace;
        xml += "\">";
        // With no date cells the element is left out instead of being written with a count of 0.
        if (used_ > 0) {
            xml += "<numFmts count=\"" + std::to_string(used_) + "\">";
            for (int i = 0; i < used_; ++i)
                xml += "<numFmt numFmtId=\"" + std::to_string(kFirstCustomFormat + i) + "\" formatCode=\""
                       + std::string(order_[i]) + "\"/>";
            xml += "</numFmts>";
        }
        // A single font, border and base style, plus two fills; the cell styles below refer to
        // these lists by position, all with index 0.
        xml += "<fonts count=\"1\"><font><sz val=\"11\"/><color theme=\"1\"/><name val=\"Calibri\"/>"
               "<family val=\"2\"/><scheme val=\"minor\"/></font></fonts>"
               "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
               "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
               "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
               "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>";
        // One more than the formats used, for the default style that has to come first at index 0.
        xml += "<cellXfs count=\"" + std::to_string(used_ + 1)
               + "\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>";
        // Same order as the formats above, so the number returned by styleFor() is the position in
        // this list. If a date with a time came first, it has style 1, format id 164 and
        // order_[0].
        for (int i = 0; i < used_; ++i)
            xml += "<xf numFmtId=\"" + std::to_string(kFirstCustomFormat + i)
                   + "\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/>";
        xml += "</cellXfs><cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
               "<dxfs count=\"0\"/><tableStyles count=\"0\" defaultTableStyle=\"TableStyleMedium9\" "
               "defaultPivotStyle=\"PivotStyleLight16\"/></styleSheet>";
        return xml;
    }

private:
    static constexpr std::string_view kDateFormat = "dd/mm/yyyy";
    static constexpr std::string_view kDateTimeFormat = "dd/mm/yyyy hh:mm:ss";
    static constexpr int kFirstCustomFormat = 164;

    int dateStyle_ = 0;
    int dateTimeStyle_ = 0;
    int used_ = 0;
    std::string_view order_[2];
};

// The used range: from the first row and column holding a cell to the last.
std::string dimension(const Worksheet& sheet)
{
    // firstColumn starts beyond the last valid column and lastColumn before the first, so the
    // first cell found replaces both.
    int firstRow = -1, lastRow = -1, firstColumn = Worksheet::kMaxColumns, lastColumn = -1;
    for (int r = 0; r < sheet.rowCount(); ++r) {
        for (int c = 0; c < sheet.columnCount(r); ++c) {
            // Stored cells can still be empty: gaps left when a row was widened, or cells cleared
            // later. They must not stretch the range.
            if (sheet.kind(c, r) == CellKind::Empty)
                continue;
            if (firstRow < 0)
                firstRow = r;
            lastRow = r;
            firstColumn = std::min(firstColumn, c);
            lastColumn = std::max(lastColumn, c);
        }
    }
    std::string ref;
    // A sheet without filled cells still needs a reference, and gets the top left cell.
    if (firstRow < 0)
        return "A1";
    appendCellName(ref, firstColumn, firstRow);
    // A single cell is named once, "B3"; cells from column 1, row 2 to column 3, row 4 give
    // "B3:D5".
    if (firstRow != lastRow || firstColumn != lastColumn) {
        ref.push_back(':');
        appendCellName(ref, lastColumn, lastRow);
    }
    return ref;
}

// Expects the caller to have begun the zip entry, and adds to `styles` as date cells turn up. The
// sheet is walked twice, because the dimension stands in front of the cells it summarizes.
void writeWorksheet(ZipWriter& zip, const Worksheet& sheet, bool selected, DateStyles& styles)
{
    std::string xml(kXmlDeclaration);
    xml += "<worksheet xmlns=\"";
    xml += kMainNamespace;
    xml += "\" xmlns:r=\"";
    xml += kRelationshipsNamespace;
    xml += "\"><dimension ref=\"" + dimension(sheet) + "\"/><sheetViews><sheetView ";
    if (selected)
        xml += "tabSelected=\"1\" ";
    xml += "workbookViewId=\"0\"/></sheetViews><sheetFormatPr defaultRowHeight=\"15\"/>";
    const std::vector<double>& widths = sheet.columnWidths();
    bool anyWidth = false;
    for (std::size_t c = 0; c < widths.size(); ++c) {
        // Exact comparison works because untouched columns hold this very constant. A column
        // explicitly set to 8.43 is also left out, with the same result.
        if (widths[c] == Worksheet::kDefaultColumnWidth)
            continue;
        // Opened by the first column that differs, so that no empty <cols> is written.
        if (!anyWidth)
            xml += "<cols>";
        anyWidth = true;
        xml += "<col min=\"" + std::to_string(c + 1) + "\" max=\"" + std::to_string(c + 1) + "\" width=\"";
        appendNumber(xml, storedWidth(widths[c]));
        xml += "\" customWidth=\"1\"/>";
    }
    if (anyWidth)
        xml += "</cols>";

    bool anyRow = false;
    // Cell names are pieced together from a cached column name and a row number formatted once per
    // row, which avoids converting both for each cell.
    ColumnNames columnNames;
    std::string rowNumber;
    for (int r = 0; r < sheet.rowCount(); ++r) {
        bool rowOpen = false;
        const int columns = sheet.columnCount(r);
        for (int c = 0; c < columns; ++c) {
            const CellKind kind = sheet.kind(c, r);
            if (kind == CellKind::Empty)
                continue;
            // The sheet data and each row are opened by their first filled cell. Rows without one
            // write nothing: with cells only in rows 0 and 4, the XML has r="1" followed directly
            // by r="5".
            if (!anyRow)
                xml += "<sheetData>";
            anyRow = true;
            if (!rowOpen) {
                rowNumber.clear();
                appendUnsigned(rowNumber, static_cast<std::uint64_t>(r) + 1);
                xml += "<row r=\"";
                xml += rowNumber;
                xml += "\">";
                rowOpen = true;
            }
            xml += "<c r=\"";
            xml += columnNames.name(c);
            xml += rowNumber;
            switch (kind) {
            case CellKind::Number:
                xml += "\"><v>";
                appendNumber(xml, sheet.number(c, r));
                xml += "</v></c>";
                break;
            case CellKind::DateTime: {
                const double days = sheet.number(c, r);
                xml += "\" s=\"";
                // The style number is settled here, while writing, which is why sheets have to be
                // written before the styles part.
                appendUnsigned(xml, static_cast<std::uint64_t>(styles.styleFor(days)));
                xml += "\"><v>";
                appendNumber(xml, days);
                xml += "</v></c>";
                break;
            }
            case CellKind::Text: {
                // The view is measured up to the zero byte and points into the sheet's buffer,
                // which stays put because the sheet is const here.
                const std::string_view text(sheet.utf8(c, r));
                // Leading or trailing blanks are kept only when marked so.
                const bool blankEnd = !text.empty()
                                      && (std::strchr(" \t\n", text.front()) || std::strchr(" \t\n", text.back()));
                xml += blankEnd ? "\" t=\"inlineStr\"><is><t xml:space=\"preserve\">" : "\" t=\"inlineStr\"><is><t>";
                appendEscaped(xml, text);
                xml += "</t></is></c>";
                break;
            }
            // Already skipped at the top of the loop; named so that the switch covers each
            // CellKind.
            case CellKind::Empty:
                break;
            }
        }
        if (rowOpen)
            xml += "</row>";
        // Tested between rows only, so a block can exceed the limit by up to one row's XML and a
        // row is never split over two blocks.
        if (xml.size() >= kFlushSize) {
            zip.write(xml);
            xml.clear();
        }
    }
    // Closes the element opened at the first cell, or writes a self-closed one when no cell was
    // filled.
    xml += anyRow ? "</sheetData>" : "<sheetData/>";
    xml += "<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" footer=\"0.3\"/>"
           "</worksheet>";
    // Whatever stayed below the flush size goes out here together with the closing tags; a small
    // sheet is written by this call alone.
    zip.write(xml);
}

std::string contentTypesPart(int sheets)
{
    std::string xml(kXmlDeclaration);
    xml += "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
           "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
           "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
           "<Override PartName=\"/docProps/app.xml\" "
           "ContentType=\"application/vnd.openxmlformats-officedocument.extended-properties+xml\"/>"
           "<Override PartName=\"/docProps/core.xml\" "
           "ContentType=\"application/vnd.openxmlformats-package.core-properties+xml\"/>"
           "<Override PartName=\"/xl/styles.xml\" "
           "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
           "<Override PartName=\"/xl/theme/theme1.xml\" "
           "ContentType=\"application/vnd.openxmlformats-officedocument.theme+xml\"/>"
           "<Override PartName=\"/xl/workbook.xml\" "
           "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>";
    // Sheets need an entry of their own because the default for "xml" would type them as plain
    // XML. Numbering from 1 matches the entry names in writeXlsx().
    for (int i = 1; i <= sheets; ++i)
        xml += "<Override PartName=\"/xl/worksheets/sheet" + std::to_string(i)
               + ".xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>";
    xml += "</Types>";
    return xml;
}

std::string workbookRelationshipsPart(int sheets)
{
    std::string xml(kXmlDeclaration);
    xml += "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    const auto relationship = [&xml](int id, std::string_view type, const std::string& target) {
        xml += "<Relationship Id=\"rId" + std::to_string(id)
               + "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
        xml += type;
        xml += "\" Target=\"" + target + "\"/>";
    };
    // Sheets take rId1 to rIdN, which workbookPart() counts on. Theme and styles follow, so with
    // three sheets they are rId4 and rId5.
    for (int i = 1; i <= sheets; ++i)
        relationship(i, "worksheet", "worksheets/sheet" + std::to_string(i) + ".xml");
    relationship(sheets + 1, "theme", "theme/theme1.xml");
    relationship(sheets + 2, "styles", "styles.xml");
    xml += "</Relationships>";
    return xml;
}

std::string workbookPart(const Workbook& book)
{
    std::string xml(kXmlDeclaration);
    xml += "<workbook xmlns=\"";
    xml += kMainNamespace;
    xml += "\" xmlns:r=\"";
    xml += kRelationshipsNamespace;
    xml += "\"><fileVersion appName=\"xl\" lastEdited=\"4\" lowestEdited=\"4\" rupBuild=\"4505\"/>"
           "<workbookPr defaultThemeVersion=\"124226\"/><bookViews><workbookView xWindow=\"240\" yWindow=\"15\" "
           "windowWidth=\"16095\" windowHeight=\"9660\"/></bookViews><sheets>";
    for (int i = 0; i < book.sheetCount(); ++i) {
        // One number serves as the sheet's id and, as rIdN, as its link to the relationship that
        // names its file; both follow the order of the sheets.
        const std::string id = std::to_string(i + 1);
        xml += "<sheet name=\"" + escapedAttribute(book.sheet(i).name()) + "\" sheetId=\"" + id + "\" r:id=\"rId" + id
               + "\"/>";
    }
    xml += "</sheets><calcPr calcId=\"124519\" fullCalcOnLoad=\"1\"/></workbook>";
    return xml;
}

std::string corePropertiesPart()
{
    // Read once, so that the created and modified times are identical.
    const std::string now =
        QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ")).toStdString();
    std::string xml(kXmlDeclaration);
    xml += "<cp:coreProperties xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
           "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:dcterms=\"http://purl.org/dc/terms/\" "
           "xmlns:dcmitype=\"http://purl.org/dc/dcmitype/\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"
           "<dc:creator></dc:creator><cp:lastModifiedBy></cp:lastModifiedBy>"
           "<dcterms:created xsi:type=\"dcterms:W3CDTF\">"
           + now + "</dcterms:created><dcterms:modified xsi:type=\"dcterms:W3CDTF\">" + now
           + "</dcterms:modified></cp:coreProperties>";
    return xml;
}

std::string appPropertiesPart(const Workbook& book)
{
    // Used for the heading pair and for the size of the title list; both must equal the number of
    // titles the loop below writes.
    const std::string count = std::to_string(book.sheetCount());
    std::string xml(kXmlDeclaration);
    xml += "<Properties xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/extended-properties\" "
           "xmlns:vt=\"http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes\">"
           "<Application>Microsoft Excel</Application><DocSecurity>0</DocSecurity><ScaleCrop>false</ScaleCrop>"
           "<HeadingPairs><vt:vector size=\"2\" baseType=\"variant\"><vt:variant><vt:lpstr>Worksheets</vt:lpstr>"
           "</vt:variant><vt:variant><vt:i4>"
           + count + "</vt:i4></vt:variant></vt:vector></HeadingPairs><TitlesOfParts><vt:vector size=\"" + count
           + "\" baseType=\"lpstr\">";
    // The name is element content here, so double quotes can stay as they are, unlike in
    // workbookPart().
    for (int i = 0; i < book.sheetCount(); ++i)
        xml += "<vt:lpstr>" + escapedText(book.sheet(i).name()) + "</vt:lpstr>";
    xml += "</vt:vector></TitlesOfParts><Company></Company><LinksUpToDate>false</LinksUpToDate>"
           "<SharedDoc>false</SharedDoc><HyperlinksChanged>false</HyperlinksChanged><AppVersion>12.0000</AppVersion>"
           "</Properties>";
    return xml;
}

} // namespace

void writeXlsx(const Workbook& book, QIODevice& device, const QString& shownPath)
{
    // Loaded before the zip is set up, so that a missing resource raises its error before any
    // entry is written.
    const QByteArray theme = resource(QStringLiteral("theme1.xml"));
    ZipWriter zip(device, shownPath, ZipWriter::kFastest);
    const int sheets = book.sheetCount();
    zip.addEntry(QStringLiteral("[Content_Types].xml"), contentTypesPart(sheets));
    std::string packageRelationships(kXmlDeclaration);
    packageRelationships += "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                            "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                            "relationships/officeDocument\" Target=\"xl/workbook.xml\"/>"
                            "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/package/2006/relationships/"
                            "metadata/core-properties\" Target=\"docProps/core.xml\"/>"
                            "<Relationship Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                            "relationships/extended-properties\" Target=\"docProps/app.xml\"/></Relationships>";
    zip.addEntry(QStringLiteral("_rels/.rels"), packageRelationships);
    zip.addEntry(QStringLiteral("xl/_rels/workbook.xml.rels"), workbookRelationshipsPart(sheets));
    // The styles part lists the date formats the cells used, so it follows the sheets.
    DateStyles styles;
    // One DateStyles for the whole book: a style number means the same format in each sheet, since
    // they share a single styles part.
    for (int i = 0; i < sheets; ++i) {
        zip.beginEntry(QStringLiteral("xl/worksheets/sheet%1.xml").arg(i + 1));
        // Only the first sheet is marked as selected, so the file opens with a single tab chosen.
        writeWorksheet(zip, book.sheet(i), i == 0, styles);
    }
    zip.addEntry(QStringLiteral("xl/workbook.xml"), workbookPart(book));
    // The view borrows the bytes of `theme`, which lives until the function returns.
    zip.addEntry(QStringLiteral("xl/theme/theme1.xml"),
                 std::string_view(theme.constData(), static_cast<std::size_t>(theme.size())));
    zip.addEntry(QStringLiteral("xl/styles.xml"), styles.stylesPart());
    zip.addEntry(QStringLiteral("docProps/core.xml"), corePropertiesPart());
    zip.addEntry(QStringLiteral("docProps/app.xml"), appPropertiesPart(book));
    // Reached only when no part failed. An exception earlier leaves the device with an incomplete
    // package, which Workbook::save() then does not commit.
    zip.finish();
}

} // namespace workbook

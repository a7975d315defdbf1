/*
 * Turns the JSON text of a layout into a ReportLayout and validates it on the way: the first
 * problem throws EReportError, so a caller never receives a half-read layout. loadLayout fetches
 * the bytes and hands them to parseLayout, which checks the syntax and the root object before a
 * Reader walks down from the page to bands and their items. Fonts travel down that walk by value,
 * from layout to band to item, and a level overrides just the keys it names. The PageSetup
 * geometry at the end also serves the Reader, which uses it to reject margins and bands that leave
 * no room.
 */
#include "LayoutReader.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <cmath>

#include "ReportError.h"

namespace reportengine {

namespace {

// Keeps no state but the source name for messages. What is being read, and its path such as
// "groups[0].header.items[2]", goes from call to call as arguments, so the helpers can be const
// and called in any order.
class Reader {
public:
    explicit Reader(const QString& source) : source_(source) {}

    // Page and default font come first because later steps depend on them: bands start from the
    // font, and the final height check needs the page and both page bands.
    ReportLayout read(const QJsonObject& root)
    {
        const QString where = QStringLiteral("layout");
        // Restricts the names only; none of these keys is required at this level.
        checkKeys(root, where,
                  {"name", "title", "documentDateField", "page", "font", "pageHeader", "groups",
                   "detail", "summary", "pageFooter"});
        ReportLayout layout;
        layout.name = optionalString(root, "name", where);
        layout.title = optionalString(root, "title", where);
        layout.documentDateField = optionalString(root, "documentDateField", where);
        // A missing "page" arrives as an empty object, so readPage is still run and fills in its
        // own defaults.
        layout.page = readPage(object(root, "page", where, false), "page");
        FontStyle font;
        if (root.contains(QLatin1String("font")))
            font = readFont(object(root, "font", where, true), font, "font");

        layout.pageHeader = readBand(root, "pageHeader", font);
        layout.detail = readBand(root, "detail", font);
        layout.summary = readBand(root, "summary", font);
        layout.pageFooter = readBand(root, "pageFooter", font);
        if (root.contains(QLatin1String("groups"))) {
            const QJsonValue groups = root.value(QLatin1String("groups"));
            if (!groups.isArray())
                fail(QStringLiteral("groups"), QCoreApplication::translate("ReportEngine", "deve ser uma lista"));
            int index = 0;
            // Groups keep the order of the list. The index serves only the path in messages and
            // counts from zero, so the second group is reported as "groups[1]".
            for (const QJsonValue& value : groups.toArray()) {
                const QString at = QStringLiteral("groups[%1]").arg(index++);
                if (!value.isObject())
                    fail(at, QCoreApplication::translate("ReportEngine", "deve ser um objeto"));
                const QJsonObject g = value.toObject();
                checkKeys(g, at, {"field", "keepTogether", "header", "footer"});
                Group group;
                group.field = requiredString(g, "field", at);
                group.keepTogether = optionalBool(g, "keepTogether", at, false);
                // The trailing dot makes the band's own path "groups[0].header", which sets it
                // apart from the bands at the top level.
                group.header = readBand(g, "header", font, at + QLatin1Char('.'));
                group.footer = readBand(g, "footer", font, at + QLatin1Char('.'));
                layout.groups.push_back(std::move(group));
            }
        }
        // The body must keep some height between the two page bands. On A4 portrait with 10 mm
        // margins above and below, 277 mm are printable; a 200 mm header with a 77 mm footer
        // leaves 0 and is rejected. Heights of the group, detail and summary bands are not
        // compared with this space.
        const double available = layout.page.printableSize().height()
            - layout.pageHeader.height - layout.pageFooter.height;
        if (available <= 0)
            fail(QStringLiteral("page"), QCoreApplication::translate("ReportEngine", "cabeçalho e rodapé não deixam espaço para o corpo"));
        return layout;
    }

private:
    // The text passed as what continues a sentence that starts with the path, as in "groups[0]
    // deve ser um objeto", so new messages must be worded as predicates. The three values go
    // through one arg call, which replaces them in a single pass: a "%2" inside a file name stays
    // literal. Being noreturn lets choice end on a call to it without a return value.
    [[noreturn]] void fail(const QString& where, const QString& what) const
    {
        throw EReportError(QCoreApplication::translate("ReportEngine", "Layout de relatório %1: %2 %3").arg(source_, where, what));
    }

    // Looks at names alone; types and values are left to the typed helpers. An empty object
    // passes, which is what absent optional objects rely on.
    void checkKeys(const QJsonObject& object, const QString& where,
                   std::initializer_list<const char*> allowed) const
    {
        QSet<QString> names;
        for (const char* name : allowed)
            names.insert(QLatin1String(name));
        for (auto it = object.begin(); it != object.end(); ++it)
            if (!names.contains(it.key()))
                fail(where, QCoreApplication::translate("ReportEngine", "tem a chave desconhecida \"%1\"").arg(it.key()));
    }

    // Optional means that the key may be absent, not that it may hold anything: an explicit null
    // or a value of another type fails even when required is false. The path is the parent's,
    // since the message names the key itself.
    QJsonObject object(const QJsonObject& parent, const char* key, const QString& where, bool required) const
    {
        const QJsonValue value = parent.value(QLatin1String(key));
        if (value.isUndefined() && !required)
            return {};
        if (!value.isObject())
            fail(where, QCoreApplication::translate("ReportEngine", "precisa de \"%1\" como objeto").arg(QLatin1String(key)));
        return value.toObject();
    }

    // No conversion takes place: a number written as a string, such as "12", fails just like a
    // missing key.
    double number(const QJsonObject& o, const char* key, const QString& where) const
    {
        const QJsonValue value = o.value(QLatin1String(key));
        if (!value.isDouble() || !std::isfinite(value.toDouble()))
            fail(where, QCoreApplication::translate("ReportEngine", "precisa de \"%1\" como número").arg(QLatin1String(key)));
        return value.toDouble();
    }

    // The fallback covers an absent key only; a present value of the wrong type still fails in
    // number.
    double optionalNumber(const QJsonObject& o, const char* key, const QString& where, double fallback) const
    {
        return o.contains(QLatin1String(key)) ? number(o, key, where) : fallback;
    }

    // The key is required and zero is accepted. Callers for which zero makes no sense need a check
    // of their own.
    double length(const QJsonObject& o, const char* key, const QString& where) const
    {
        const double value = number(o, key, where);
        if (value < 0)
            fail(where, QCoreApplication::translate("ReportEngine", "tem \"%1\" negativo").arg(QLatin1String(key)));
        return value;
    }

    // An empty string counts as missing, so the result has at least one character.
    QString requiredString(const QJsonObject& o, const char* key, const QString& where) const
    {
        const QJsonValue value = o.value(QLatin1String(key));
        if (!value.isString() || value.toString().isEmpty())
            fail(where, QCoreApplication::translate("ReportEngine", "precisa de \"%1\" como texto").arg(QLatin1String(key)));
        return value.toString();
    }

    // Absent and empty both give an empty string. Where the difference matters, as for a memo's
    // "text", the caller has to ask the object with contains.
    QString optionalString(const QJsonObject& o, const char* key, const QString& where) const
    {
        const QJsonValue value = o.value(QLatin1String(key));
        if (value.isUndefined())
            return {};
        if (!value.isString())
            fail(where, QCoreApplication::translate("ReportEngine", "precisa de \"%1\" como texto").arg(QLatin1String(key)));
        return value.toString();
    }

    // Accepts JSON true and false only; 0, 1 or "true" fail.
    bool optionalBool(const QJsonObject& o, const char* key, const QString& where, bool fallback) const
    {
        const QJsonValue value = o.value(QLatin1String(key));
        if (value.isUndefined())
            return fallback;
        if (!value.isBool())
            fail(where, QCoreApplication::translate("ReportEngine", "precisa de \"%1\" como true ou false").arg(QLatin1String(key)));
        return value.toBool();
    }

    // Maps a word to its enum value, comparing case-sensitively, so "a4" is not "A4". A value that
    // isn't a string converts to an empty one, matches no option and ends in the same error. An
    // absent key yields the fallback silently, so a caller that requires the key must test for it
    // separately, as readItem does for "type" and "variable".
    template <typename T>
    T choice(const QJsonObject& o, const char* key, const QString& where, T fallback,
             std::initializer_list<std::pair<const char*, T>> options) const
    {
        const QJsonValue value = o.value(QLatin1String(key));
        if (value.isUndefined())
            return fallback;
        // Gathered during the search, so that when nothing matched the message can list the full
        // set of accepted words.
        QStringList names;
        for (const auto& [name, option] : options) {
            if (value.toString() == QLatin1String(name))
                return option;
            names << QLatin1String(name);
        }
        fail(where, QCoreApplication::translate("ReportEngine", "tem \"%1\" fora de: %2").arg(QLatin1String(key), names.join(u", ")));
    }

    // Works on an empty object too, giving A4 portrait without margins.
    PageSetup readPage(const QJsonObject& o, const QString& where) const
    {
        checkKeys(o, where, {"size", "orientation", "margins"});
        PageSetup page;
        page.size = choice<QPageSize::PageSizeId>(o, "size", where, QPageSize::A4,
                                                   {{"A4", QPageSize::A4}, {"A3", QPageSize::A3},
                                                    {"A5", QPageSize::A5}, {"Letter", QPageSize::Letter},
                                                    {"Legal", QPageSize::Legal}});
        page.orientation = choice<QPageLayout::Orientation>(
            o, "orientation", where, QPageLayout::Portrait,
            {{"portrait", QPageLayout::Portrait}, {"landscape", QPageLayout::Landscape}});
        const QJsonObject m = object(o, "margins", where, false);
        const QString at = where + QStringLiteral(".margins");
        checkKeys(m, at, {"left", "top", "right", "bottom"});
        // Sides default to 0 one by one, so a layout may name just "left". Negative margins fail
        // in length, hence the printable area can't exceed the paper.
        page.margins = QMarginsF(m.contains(QLatin1String("left")) ? length(m, "left", at) : 0,
                                 m.contains(QLatin1String("top")) ? length(m, "top", at) : 0,
                                 m.contains(QLatin1String("right")) ? length(m, "right", at) : 0,
                                 m.contains(QLatin1String("bottom")) ? length(m, "bottom", at) : 0);
        // Runs after size, orientation and margins are all set, since the result depends on the
        // three. A5 portrait is 148 mm wide: left and right margins of 74 mm leave 0 and are
        // rejected.
        if (page.printableSize().width() <= 0 || page.printableSize().height() <= 0)
            fail(where, QCoreApplication::translate("ReportEngine", "as margens não deixam área de impressão"));
        return page;
    }

    // The font passed in is the inherited one, copied and then changed only where a key is
    // present. With Arial 8 inherited, {"bold": true} gives Arial 8 bold, and {"bold": false}
    // switches off an inherited bold.
    FontStyle readFont(const QJsonObject& o, FontStyle font, const QString& where) const
    {
        checkKeys(o, where, {"family", "size", "bold", "italic", "underline"});
        if (o.contains(QLatin1String("family")))
            font.family = requiredString(o, "family", where);
        if (o.contains(QLatin1String("size"))) {
            font.pointSize = number(o, "size", where);
            // The upper bound is inclusive: 200 passes, 0 does not. An inherited size isn't
            // checked again.
            if (font.pointSize <= 0 || font.pointSize > 200)
                fail(where, QCoreApplication::translate("ReportEngine", "tem um tamanho de fonte fora dos limites"));
        }
        font.bold = optionalBool(o, "bold", where, font.bold);
        font.italic = optionalBool(o, "italic", where, font.italic);
        font.underline = optionalBool(o, "underline", where, font.underline);
        return font;
    }

    // An absent band returns before present is set, which is how it differs from a band of height
    // 0. Once the key exists the value must be an object with a "height"; font and items stay
    // optional. The prefix is empty for top-level bands and ends in a dot for those of a group.
    Band readBand(const QJsonObject& parent, const char* key, const FontStyle& layoutFont,
                  const QString& prefix = {}) const
    {
        Band band;
        if (!parent.contains(QLatin1String(key)))
            return band;
        const QString where = prefix + QLatin1String(key);
        const QJsonObject o = object(parent, key, where, true);
        checkKeys(o, where, {"height", "font", "items"});
        band.present = true;
        band.height = length(o, "height", where);
        FontStyle font = layoutFont;
        if (o.contains(QLatin1String("font")))
            font = readFont(object(o, "font", where, true), font, where + QStringLiteral(".font"));
        const QJsonValue items = o.value(QLatin1String("items"));
        // A band with a height and no items is valid.
        if (items.isUndefined())
            return band;
        if (!items.isArray())
            fail(where, QCoreApplication::translate("ReportEngine", "precisa de \"items\" como lista"));
        int index = 0;
        // Items keep the order of the list. Their positions are not compared with the band's
        // height or the page's width.
        for (const QJsonValue& value : items.toArray()) {
            const QString at = QStringLiteral("%1.items[%2]").arg(where).arg(index++);
            if (!value.isObject())
                fail(at, QCoreApplication::translate("ReportEngine", "deve ser um objeto"));
            band.items.push_back(readItem(value.toObject(), font, at));
        }
        return band;
    }

    // Reads in two stages. The kind is settled first because it decides which keys are allowed;
    // lines, boxes and grids then return from the first switch, while the four text-like kinds
    // share the geometry, font and alignment code before a second switch reads their content.
    LayoutItem readItem(const QJsonObject& o, const FontStyle& bandFont, const QString& at) const
    {
        LayoutItem item;
        item.kind = choice<ItemKind>(o, "type", at, ItemKind::Text,
                                     {{"text", ItemKind::Text}, {"field", ItemKind::Field},
                                      {"memo", ItemKind::Memo}, {"variable", ItemKind::Variable},
                                      {"line", ItemKind::Line}, {"box", ItemKind::Box},
                                      {"grid", ItemKind::Grid}});
        // A missing "type" has come back from choice as Text, so it must be caught here or the
        // item would pass for a fixed text. An unknown type has already failed above.
        if (!o.contains(QLatin1String("type")))
            fail(at, QCoreApplication::translate("ReportEngine", "precisa de um \"type\""));
        const QString& where = at;
        item.name = optionalString(o, "name", where);
        item.visible = optionalBool(o, "visible", where, true);
        item.anchor = choice<Anchor>(o, "anchor", where, Anchor::Top,
                                     {{"top", Anchor::Top}, {"fill", Anchor::Fill}, {"bottom", Anchor::Bottom}});
        // These kinds have their own key lists, so a "font" or "text" on a line is reported as an
        // unknown key. They return without taking over the band's font.
        switch (item.kind) {
        case ItemKind::Line:
            checkKeys(o, where, {"type", "name", "visible", "anchor", "x1", "y1", "x2", "y2", "lineWidth"});
            // Coordinates can't be negative, but the end may lie left of or above the start.
            item.line = QLineF(length(o, "x1", where), length(o, "y1", where), length(o, "x2", where),
                               length(o, "y2", where));
            item.lineWidth = readLineWidth(o, where);
            return item;
        case ItemKind::Box:
            checkKeys(o, where, {"type", "name", "visible", "anchor", "x", "y", "w", "h", "lineWidth"});
            item.rect = readRect(o, where);
            item.lineWidth = readLineWidth(o, where);
            return item;
        case ItemKind::Grid:
            checkKeys(o, where, {"type", "name", "visible", "anchor", "columns", "rows", "lineWidth"});
            item.gridX = readPositions(o, "columns", where);
            item.gridY = readPositions(o, "rows", where);
            item.lineWidth = readLineWidth(o, where);
            return item;
        default:
            break;
        }
        // This list is the union for text, field, memo and variable. It lets through keys that
        // suit only some of them, such as "text" on a field, which the checks further down reject.
        checkKeys(o, where,
                  {"type", "name", "visible", "anchor", "x", "y", "w", "h", "text", "field", "variable",
                   "font", "align", "valign", "rotation", "wrap", "grow"});
        item.rect = readRect(o, where);
        item.font = bandFont;
        // Starts from the band's font, which already includes the layout's. A layout size of 8, a
        // bold band and an item with {"size": 10} give 10 points bold.
        if (o.contains(QLatin1String("font")))
            item.font = readFont(object(o, "font", where, true), bandFont, where + QStringLiteral(".font"));
        item.align = choice<HAlign>(o, "align", where, HAlign::Left,
                                    {{"left", HAlign::Left}, {"center", HAlign::Center}, {"right", HAlign::Right}});
        item.valign = choice<VAlign>(o, "valign", where, VAlign::Top,
                                     {{"top", VAlign::Top}, {"middle", VAlign::Middle}, {"bottom", VAlign::Bottom}});
        // Only the four listed quarter turns are accepted: -90 and 360 fail rather than being
        // brought into range.
        item.rotation = static_cast<int>(optionalNumber(o, "rotation", where, 0));
        if (item.rotation != 0 && item.rotation != 90 && item.rotation != 180 && item.rotation != 270)
            fail(where, QCoreApplication::translate("ReportEngine", "tem uma rotação diferente de 0, 90, 180 ou 270"));
        item.wrap = optionalBool(o, "wrap", where, false);
        // Memos grow unless told otherwise. A rotated memo therefore has to state "grow": false,
        // or the rotation check below rejects it; for other kinds an explicit false is harmless
        // and true fails.
        item.grow = optionalBool(o, "grow", where, item.kind == ItemKind::Memo);
        if (item.grow && item.kind != ItemKind::Memo)
            fail(where, QCoreApplication::translate("ReportEngine", "só pode crescer como memo"));
        if (item.grow && item.rotation != 0)
            fail(where, QCoreApplication::translate("ReportEngine", "não pode crescer quando girado"));

        switch (item.kind) {
        case ItemKind::Text:
            // The text may be missing or empty; the item is then kept with an empty text.
            item.text = optionalString(o, "text", where);
            if (o.contains(QLatin1String("field")) || o.contains(QLatin1String("variable")))
                fail(where, QCoreApplication::translate("ReportEngine", "é um texto fixo e não aceita \"field\" nem \"variable\""));
            break;
        case ItemKind::Field:
            item.field = requiredString(o, "field", where);
            break;
        case ItemKind::Memo:
            item.field = optionalString(o, "field", where);
            item.text = optionalString(o, "text", where);
            // Exactly one source is required: the two sides are equal both when neither is given
            // and when both are. An empty "text" counts as given, while an empty "field" counts as
            // absent.
            if (item.field.isEmpty() == !o.contains(QLatin1String("text")))
                fail(where, QCoreApplication::translate("ReportEngine", "precisa de \"field\" ou \"text\""));
            break;
        case ItemKind::Variable:
            item.variable = choice<SystemVariable>(
                o, "variable", where, SystemVariable::PageNumber,
                {{"pageNumber", SystemVariable::PageNumber}, {"pageCount", SystemVariable::PageCount},
                 {"pageNofM", SystemVariable::PageNofM}, {"printDate", SystemVariable::PrintDate}});
            // As with "type", the fallback of choice hides a missing key, so its presence is
            // tested separately.
            if (!o.contains(QLatin1String("variable")))
                fail(where, QCoreApplication::translate("ReportEngine", "precisa de uma \"variable\""));
            item.text = optionalString(o, "text", where);
            // An empty text is treated like an absent one here. The other variables keep an empty
            // text as it is.
            if (item.variable == SystemVariable::PageNofM && item.text.isEmpty())
                item.text = QStringLiteral("%1 / %2");
            break;
        default:
            break;
        }
        // Lines, boxes and grids returned earlier, so among the kinds that get here only Field can
        // fail this test.
        if (item.kind != ItemKind::Memo && item.kind != ItemKind::Text && o.contains(QLatin1String("text"))
            && item.kind != ItemKind::Variable)
            fail(where, QCoreApplication::translate("ReportEngine", "não aceita \"text\""));
        return item;
    }

    // The four keys are required; a width or height of 0 passes.
    QRectF readRect(const QJsonObject& o, const QString& where) const
    {
        return QRectF(length(o, "x", where), length(o, "y", where), length(o, "w", where), length(o, "h", where));
    }

    // Unlike a plain length, zero is refused. The default is 0.2 mm and 10 mm is the largest width
    // accepted.
    double readLineWidth(const QJsonObject& o, const QString& where) const
    {
        const double width = optionalNumber(o, "lineWidth", where, 0.2);
        if (width <= 0 || width > 10)
            fail(where, QCoreApplication::translate("ReportEngine", "tem uma espessura de linha fora dos limites"));
        return width;
    }

    // Two positions are the minimum. The values must not decrease, so code that uses them can take
    // the first as the smallest and the last as the largest. Equal neighbours pass: [0, 50, 50,
    // 190] is accepted, [0, 50, 40] is not.
    QList<double> readPositions(const QJsonObject& o, const char* key, const QString& where) const
    {
        const QJsonValue value = o.value(QLatin1String(key));
        if (!value.isArray() || value.toArray().size() < 2)
            fail(where, QCoreApplication::translate("ReportEngine", "precisa de \"%1\" como lista de pelo menos duas posições").arg(QLatin1String(key)));
        QList<double> positions;
        for (const QJsonValue& v : value.toArray()) {
            if (!v.isDouble() || v.toDouble() < 0)
                fail(where, QCoreApplication::translate("ReportEngine", "tem em \"%1\" uma posição que não é um comprimento").arg(QLatin1String(key)));
            if (!positions.isEmpty() && v.toDouble() < positions.last())
                fail(where, QCoreApplication::translate("ReportEngine", "precisa de \"%1\" em ordem crescente").arg(QLatin1String(key)));
            positions << v.toDouble();
        }
        return positions;
    }

    QString source_;
};

} // namespace

// Syntax errors and a root that isn't an object are reported here, before a Reader exists; errors
// about the content come from the Reader with a path.
ReportLayout parseLayout(const QByteArray& json, const QString& sourceName)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        throw EReportError(QCoreApplication::translate("ReportEngine", "Layout de relatório %1: JSON inválido na posição %2: %3")
                               .arg(sourceName)
                               .arg(error.offset)
                               .arg(error.errorString()));
    if (!document.isObject())
        throw EReportError(QCoreApplication::translate("ReportEngine", "Layout de relatório %1: não é um objeto JSON").arg(sourceName));
    return Reader(sourceName).read(document.object());
}

// The path doubles as the source name, so later messages about the content also say which file
// they concern.
ReportLayout loadLayout(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EReportError(QCoreApplication::translate("ReportEngine", "Não foi possível ler o layout de relatório %1: %2").arg(path, file.errorString()));
    return parseLayout(file.readAll(), path);
}

QSizeF PageSetup::paperSize() const
{
    // The member is reached through this-> because the local variable hides it. Page sizes are
    // defined upright, so landscape swaps the sides: A4 becomes 297 x 210 mm.
    QSizeF size = QPageSize(this->size).size(QPageSize::Millimeter);
    if (orientation == QPageLayout::Landscape)
        size.transpose();
    return size;
}

// A4 portrait with margins of 6.35 mm gives 197.3 x 284.3 mm. The result isn't clamped: oversized
// margins make it zero or negative, which is what readPage tests for.
QSizeF PageSetup::printableSize() const
{
    const QSizeF paper = paperSize();
    return QSizeF(paper.width() - margins.left() - margins.right(),
                  paper.height() - margins.top() - margins.bottom());
}

// Passes the upright size, not paperSize(), because QPageLayout applies the orientation itself and
// would otherwise turn the page twice. The margins are zero on purpose of coordinates: positions
// then count from the paper's corner, and the layout's margins must be added when drawing.
QPageLayout PageSetup::pageLayout() const
{
    return QPageLayout(QPageSize(size), orientation, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

} // namespace reportengine

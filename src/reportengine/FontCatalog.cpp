#include "FontCatalog.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTextLayout>

namespace reportengine {

namespace {

constexpr double kMmPerReferencePixel = 25.4 / ReferenceDevice::kReferenceDpi;

// The family substitutes, read once from the engine's resource.
const QHash<QString, QString>& substitutes()
{
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> result;
        QFile file(QStringLiteral(":/reportengine/font-substitutes.json"));
        if (file.open(QIODevice::ReadOnly)) {
            const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
            for (auto it = object.begin(); it != object.end(); ++it)
                result.insert(it.key().toLower(), it.value().toString());
        }
        return result;
    }();
    return table;
}

void warnIfMissing(const QString& family)
{
    static QSet<QString> warned;
    if (warned.contains(family) || QFontDatabase::hasFamily(family))
        return;
    warned.insert(family);
    qWarning("Report font family \"%s\" is not installed; another font will stand in for it.",
             qPrintable(family));
}

QString normalisedBreaks(const QString& text)
{
    QString result = text;
    result.replace(QLatin1String("\r\n"), QString(QChar::LineSeparator));
    result.replace(QLatin1Char('\n'), QChar::LineSeparator);
    result.replace(QLatin1Char('\r'), QChar::LineSeparator);
    return result;
}

bool hasBreak(const QString& text)
{
    for (QChar c : text)
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::LineSeparator)
            return true;
    return false;
}

} // namespace

int ReferenceDevice::metric(PaintDeviceMetric metric) const
{
    switch (metric) {
    case PdmWidth:
        return 210 * kReferenceDpi * 10 / 254;
    case PdmHeight:
        return 297 * kReferenceDpi * 10 / 254;
    case PdmWidthMM:
        return 210;
    case PdmHeightMM:
        return 297;
    case PdmNumColors:
        return 0x7fffffff;
    case PdmDepth:
        return 32;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
        return kReferenceDpi;
    case PdmDevicePixelRatio:
        return 1;
    case PdmDevicePixelRatioScaled:
        return static_cast<int>(devicePixelRatioFScale());
    }
    return 0;
}

TextMetrics::TextMetrics(const QFont& font, const ReferenceDevice& device)
    : device_(device),
      font_(font, &device),
      metrics_(font_, &device),
      ascent_(metrics_.ascent() * kMmPerReferencePixel),
      lineSpacing_(metrics_.lineSpacing() * kMmPerReferencePixel)
{
}

double TextMetrics::advance(const QString& text) const
{
    return metrics_.horizontalAdvance(text) * kMmPerReferencePixel;
}

void TextMetrics::breakLines(const QString& text, double width, std::vector<TextLine>& lines) const
{
    lines.clear();
    if (text.isEmpty())
        return;
    if (!hasBreak(text)) {
        const double single = advance(text);
        if (single <= width) {
            lines.push_back({text, single});
            return;
        }
    }
    const QString normalised = normalisedBreaks(text);
    QTextLayout layout(normalised, font_, &device_);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    const double widthPx = width / kMmPerReferencePixel;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(widthPx);
        QString piece = normalised.mid(line.textStart(), line.textLength());
        if (piece.endsWith(QChar::LineSeparator))
            piece.chop(1);
        lines.push_back({piece, line.naturalTextWidth() * kMmPerReferencePixel});
    }
    layout.endLayout();
}

int TextMetrics::lineCount(const QString& text, double width) const
{
    if (text.isEmpty())
        return 0;
    if (!hasBreak(text) && advance(text) <= width)
        return 1;
    std::vector<TextLine> lines;
    breakLines(text, width, lines);
    return static_cast<int>(lines.size());
}

FontCatalog::FontCatalog() = default;
FontCatalog::~FontCatalog() = default;

QString FontCatalog::substituteFamily(const QString& family)
{
    return substitutes().value(family.toLower(), family);
}

int FontCatalog::add(const FontSpec& spec)
{
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i]->spec == spec)
            return static_cast<int>(i);
    const QString family = substituteFamily(spec.family);
    warnIfMissing(family);
    QFont font(family);
    font.setPointSizeF(spec.pointSize);
    font.setBold(spec.bold);
    font.setItalic(spec.italic);
    font.setUnderline(spec.underline);
    // Unhinted outlines and no kerning: glyph advances scale exactly with the
    // resolution, so a text measured once fits the same way on every device.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    entries_.push_back(std::make_unique<Entry>(Entry{spec, font, TextMetrics(font, device_)}));
    return static_cast<int>(entries_.size() - 1);
}

} // namespace reportengine

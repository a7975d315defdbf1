#include "FontCatalog.h"

#include <QCoreApplication>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

namespace reportengine {

namespace {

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
    static QSet<QString> checked;
    if (checked.contains(family))
        return;
    checked.insert(family);
    if (!QFontDatabase::hasFamily(family))
        qWarning("Report font family \"%s\" is not installed; another font will stand in for it.",
             qPrintable(family));
}

} // namespace

FontCatalog::FontCatalog() = default;
FontCatalog::~FontCatalog() = default;

QString FontCatalog::substituteFamily(const QString& family)
{
    return substitutes().value(family.toLower(), family);
}

int FontCatalog::add(const FontStyle& style)
{
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i]->style == style)
            return static_cast<int>(i);
    entries_.push_back(shared(style));
    return static_cast<int>(entries_.size() - 1);
}

std::shared_ptr<const FontCatalog::Entry> FontCatalog::shared(const FontStyle& style)
{
    static const ReferenceDevice device;
    // Emptied when the application object goes: fonts must not outlive it.
    // When this code is unloaded first (a module library taken out of a
    // running program), the routine is withdrawn so that the application
    // never calls into code that is gone.
    static std::vector<std::shared_ptr<const Entry>> made;
    struct Cleanup {
        static void clear() { made.clear(); }
        Cleanup() { qAddPostRoutine(clear); }
        ~Cleanup() { qRemovePostRoutine(clear); }
    };
    static const Cleanup cleanup;
    Q_UNUSED(cleanup);
    for (const auto& entry : made)
        if (entry->style == style)
            return entry;
    const QString family = substituteFamily(style.family);
    warnIfMissing(family);
    QFont font(family);
    font.setPointSizeF(style.pointSize);
    font.setBold(style.bold);
    font.setItalic(style.italic);
    font.setUnderline(style.underline);
    // Unhinted outlines and no kerning: glyph advances scale exactly with the
    // resolution, so a text measured once fits the same way on every device.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    made.push_back(std::make_shared<const Entry>(Entry{style, font, TextMetrics(font, device)}));
    return made.back();
}

} // namespace reportengine

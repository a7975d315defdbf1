/*
 * Parses INI text into a list of languages, each a table from source text to translation, and
 * serves the selected one to Qt as a translator. Loading replaces the list and clears the
 * selection, so a language must be selected again after each load. Lookups and the empty check
 * both read that selection.
 */
#include "IniLocalizer.h"

#include <QCoreApplication>
#include <QFile>

IniLocalizer::IniLocalizer(QObject* parent) : QTranslator(parent) {}

IniLocalizer::~IniLocalizer()
{
    // Qt holds only a pointer to an installed translator, so it must be removed before the members
    // go.
    setActive(false);
}

bool IniLocalizer::loadFromFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // Loading empty text drops the earlier languages and the selection.
        loadFromText(QString());
        return false;
    }
    loadFromText(QString::fromUtf8(file.readAll()));
    return true;
}

void IniLocalizer::loadFromText(const QString& text)
{
    languages_.clear();
    selected_ = -1;
    for (QString line : text.split(QLatin1Char('\n'))) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            languages_.push_back({line.mid(1, line.size() - 2).trimmed(), {}});
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (languages_.empty() || eq < 0)
            continue;
        // A key repeated within a section keeps its last value.
        const QString key = line.left(eq).trimmed();
        if (!key.isEmpty())
            languages_.back().texts.insert(key, line.mid(eq + 1).trimmed());
    }
}

QStringList IniLocalizer::languages() const
{
    QStringList names;
    for (const Language& language : languages_)
        names << language.name;
    return names;
}

bool IniLocalizer::setLanguageIndex(int index)
{
    const bool exists = index >= 0 && index < static_cast<int>(languages_.size());
    selected_ = exists ? index : -1;
    if (active_) {
        // Reinstalling tells every window to retranslate.
        setActive(false);
        setActive(true);
    }
    return exists;
}

void IniLocalizer::setActive(bool active)
{
    if (active == active_)
        return;
    if (active && !QCoreApplication::installTranslator(this))
        return;
    if (!active)
        QCoreApplication::removeTranslator(this);
    active_ = active;
}

QString IniLocalizer::translate(const char*, const char* sourceText, const char*, int) const
{
    if (selected_ < 0 || !sourceText)
        return {};
    // An unknown text gives a null string, which lets Qt try its other translators and then the
    // source text.
    return languages_[static_cast<size_t>(selected_)].texts.value(QString::fromUtf8(sourceText));
}

bool IniLocalizer::isEmpty() const
{
    return selected_ < 0 || languages_[static_cast<size_t>(selected_)].texts.isEmpty();
}

/*
 * Switches the application's texts between a fixed set of languages by installing and removing Qt
 * translators. A change takes out the current catalogues, loads Qt's own and then the module's for
 * the new language, and finally signals the change. The application object must exist before a
 * dispatcher is created, or its first catalogues are not installed. One dispatcher at a time
 * serves as the main one.
 */
#include "LanguageDispatcher.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>
#include <iterator>

#ifndef ANTEMORTEM_TRANSLATIONS_PREFIX
#define ANTEMORTEM_TRANSLATIONS_PREFIX ":/antemortem/i18n"
#endif

namespace {

struct Language {
    int number;
    const char* name;
    const char* catalogueSuffix; // the module's catalogues: <name>_<suffix>.qm
    const char* qtCatalogue;     // Qt's own texts (dialogs, buttons, menus of its controls)
};

// Qt's catalogues are those of the system's Qt (Debian: qt6-translations-l10n).
constexpr Language kLanguages[] = {
    {1, "Portuguese", "pt", "qtbase_pt_BR"},
    {2, "Spanish", "es", "qtbase_es"},
    {3, "English", "en", "qtbase_en"},
};

const Language* find(int number)
{
    for (const Language& l : kLanguages)
        if (l.number == number)
            return &l;
    return nullptr;
}

// The QPointer does not own the dispatcher and turns null when the object is destroyed.
QPointer<LanguageDispatcher>& mainDispatcher()
{
    static QPointer<LanguageDispatcher> instance;
    return instance;
}

} // namespace

// The first dispatcher becomes the main one; a later one takes over only through makeMain() or
// when there is none.
LanguageDispatcher::LanguageDispatcher(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("siLangDispatcher_Main"));
    if (!mainDispatcher())
        mainDispatcher() = this;
    // The module's texts are Portuguese as written; Qt's own need their catalogue.
    installCatalogues(active_);
}

LanguageDispatcher::~LanguageDispatcher()
{
    removeCatalogues();
    // Cleared by hand because the QPointer would let go only later, in QObject's own destructor.
    if (mainDispatcher() == this)
        mainDispatcher() = nullptr;
}

LanguageDispatcher* LanguageDispatcher::main()
{
    return mainDispatcher();
}

void LanguageDispatcher::makeMain()
{
    mainDispatcher() = this;
}

int LanguageDispatcher::LangCount()
{
    return static_cast<int>(std::size(kLanguages));
}

QString LanguageDispatcher::LangName(int language)
{
    const Language* l = find(language);
    return l ? QString::fromLatin1(l->name) : QString();
}

QStringList LanguageDispatcher::LangNames()
{
    QStringList names;
    for (const Language& l : kLanguages)
        names << QString::fromLatin1(l.name);
    return names;
}

QString LanguageDispatcher::CatalogueSuffix(int language)
{
    const Language* l = find(language);
    return l ? QString::fromLatin1(l->catalogueSuffix) : QString();
}

// An unknown number selects the default language. Choosing the active language again does nothing
// and emits no signal.
void LanguageDispatcher::SetActiveLanguage(int language)
{
    if (!find(language))
        language = kDefaultLanguage;
    if (language == active_)
        return;
    removeCatalogues();
    installCatalogues(language);
    // Set before the signal, so that receivers already see the new language.
    active_ = language;
    emit ActiveLanguageChanged(active_);
}

// Takes ownership in every case: a translator that is refused is destroyed on return.
bool LanguageDispatcher::install(std::unique_ptr<QTranslator> translator)
{
    if (!QCoreApplication::instance() || translator->isEmpty())
        return false;
    QCoreApplication::installTranslator(translator.get());
    installed_.push_back(std::move(translator));
    return true;
}

void LanguageDispatcher::installCatalogues(int language)
{
    const Language* l = find(language);
    if (!l)
        return;
    if (l->qtCatalogue) {
        auto qt = std::make_unique<QTranslator>();
        if (qt->load(QString::fromLatin1(l->qtCatalogue), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
            // The path is read first because install() takes the translator away.
            const QString path = qt->filePath();
            if (install(std::move(qt)))
                qtCatalogue_ = path;
        }
    }
    // Installed last, the module's catalogues are searched before Qt's own.
    const QDir catalogues(QStringLiteral(ANTEMORTEM_TRANSLATIONS_PREFIX));
    // For English the pattern is *_en.qm. Files load in name order, and Qt searches the latest
    // installed first, so a later name wins where two translate the same text.
    const QStringList files = catalogues.entryList(
        {QStringLiteral("*_%1.qm").arg(QLatin1String(l->catalogueSuffix))}, QDir::Files, QDir::Name);
    for (const QString& file : files) {
        const QString path = catalogues.filePath(file);
        auto translator = std::make_unique<QTranslator>();
        if (translator->load(path) && install(std::move(translator)))
            installedPaths_ << path;
    }
}

// Translators are unregistered before clear() destroys them; without an application object only
// the lists are emptied.
void LanguageDispatcher::removeCatalogues()
{
    if (QCoreApplication::instance())
        for (const auto& t : installed_)
            QCoreApplication::removeTranslator(t.get());
    installed_.clear();
    installedPaths_.clear();
    qtCatalogue_.clear();
}

#pragma once
// The module's language dispatcher: one active language for every translated
// window. Switching it installs the module's compiled catalogues of that
// language (every catalogue any folder compiled into the module's resources)
// together with Qt's own catalogue (qtbase_<language>.qm of the system's Qt:
// the print and save dialogs, the Yes/No buttons, an edit box's context
// menu), and tells every linked form to retranslate at once. A new
// dispatcher starts in Portuguese with Qt's Portuguese catalogue installed.
//
// Languages are numbered from 1: 1 Portuguese (the source texts, nothing to
// install), 2 Spanish, 3 English. A number outside that range selects 1.
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class QTranslator;

class LanguageDispatcher : public QObject {
    Q_OBJECT
public:
    static constexpr int kDefaultLanguage = 1;

    explicit LanguageDispatcher(QObject* parent = nullptr);
    ~LanguageDispatcher() override;

    // The dispatcher that forms link to when they are not given one: the
    // first dispatcher created, until it is destroyed or another is made main.
    static LanguageDispatcher* main();
    void makeMain();

    int ActiveLanguage() const { return active_; }
    QString ActiveLanguageName() const { return LangName(active_); }
    // Installs the catalogues of `language` (1 for an unknown number) and
    // retranslates the linked forms; setting the active language again does nothing.
    void SetActiveLanguage(int language);

    static int LangCount();
    static QString LangName(int language);   // "Portuguese", "Spanish", "English"; empty when unknown
    static QStringList LangNames();          // in language-number order
    static QString CatalogueSuffix(int language); // "pt", "es", "en"

    // The module catalogues installed for the active language (resource paths).
    QStringList InstalledCatalogues() const { return installedPaths_; }
    // Qt's own catalogue installed for the active language (a file path);
    // empty when the system has none for it.
    QString InstalledQtCatalogue() const { return qtCatalogue_; }

signals:
    void ActiveLanguageChanged(int language);

private:
    void removeCatalogues();
    void installCatalogues(int language);
    bool install(std::unique_ptr<QTranslator> translator);

    int active_ = kDefaultLanguage;
    std::vector<std::unique_ptr<QTranslator>> installed_;
    QStringList installedPaths_;
    QString qtCatalogue_;
};

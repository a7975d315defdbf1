#pragma once
// Translations of the standard texts of Qt's own controls (the buttons of
// message boxes and dialog button boxes, the context menus of edits, ...) read
// from an INI file, "traducaodevexpress.ini" beside the host's executable.
//
// File format (UTF-8):
//
//   ; a comment        # a comment too
//   [English]          one section per language; the order of the sections
//   OK=OK              gives the language index (0 = the first section)
//   [Português]
//   OK=Confirmar       key: the source text exactly as Qt writes it
//   &Yes=&Sim          ("&" marks the shortcut letter); value: its translation
//
// Everything up to the first "=" is the key, the rest the value; spaces around
// both are dropped. A key matches the source text in any translation context.
// Lines outside a section, without "=" or with an empty key are ignored.
//
// Once active (installed in the application), the selected language's texts
// replace Qt's built-in ones; the localizer removes itself when destroyed.
#include <QHash>
#include <QString>
#include <QStringList>
#include <QTranslator>
#include <vector>

class IniLocalizer : public QTranslator {
    Q_OBJECT
public:
    static constexpr const char* kFileName = "traducaodevexpress.ini";

    explicit IniLocalizer(QObject* parent = nullptr);
    ~IniLocalizer() override;

    // Reads the languages of a file, replacing what was loaded; false (and
    // nothing loaded) when the file is missing or unreadable.
    bool loadFromFile(const QString& path);
    void loadFromText(const QString& text);

    QStringList languages() const;
    // Selects the language by its index; false, and no language selected,
    // when the file defines no such language.
    bool setLanguageIndex(int index);
    int languageIndex() const { return selected_; }

    // Installs the localizer in the application, or removes it.
    void setActive(bool active);
    bool active() const { return active_; }

    QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
                      int n = -1) const override;
    bool isEmpty() const override;

private:
    struct Language {
        QString name;
        QHash<QString, QString> texts;
    };
    std::vector<Language> languages_;
    int selected_ = -1;
    bool active_ = false;
};

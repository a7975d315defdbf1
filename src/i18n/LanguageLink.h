#pragma once
// The language component of a translated form: a child of the form that
// follows a language dispatcher. When the dispatcher switches language the
// link sends the form the language-change event at once, so the form (and
// every widget inside it) retranslates before the switch returns.
#include <QObject>
#include <QPointer>
#include <QStringList>

#include "LanguageDispatcher.h"

class LanguageLink : public QObject {
    Q_OBJECT
public:
    // `form` owns the link and receives the language-change event; the
    // dispatcher defaults to the module's main one.
    explicit LanguageLink(QObject* form, LanguageDispatcher* dispatcher = LanguageDispatcher::main());

    LanguageDispatcher* Dispatcher() const { return dispatcher_; }
    void SetDispatcher(LanguageDispatcher* dispatcher);

    // The languages the form is translated into ("Portuguese", "Spanish", "English").
    QStringList LangNames() const { return LanguageDispatcher::LangNames(); }
    // The dispatcher's language; the source language while unlinked.
    int ActiveLanguage() const;
    QString ActiveLanguageName() const { return LanguageDispatcher::LangName(ActiveLanguage()); }

private:
    void retranslateForm();

    QPointer<LanguageDispatcher> dispatcher_;
    QMetaObject::Connection connection_;
};

#pragma once
// The module's language dispatcher: one active language for every translated
// window. Languages are numbered from 1: 1 Portuguese (the default), 2 Spanish,
// 3 English; any other number selects 1. Switching the language sends every
// window the language-change event at once, so each retranslates itself
// before the switch returns.
#include <QObject>

class LanguageDispatcher : public QObject {
    Q_OBJECT
public:
    explicit LanguageDispatcher(QObject* parent = nullptr);

    void setActiveLanguage(int language);
    int activeLanguage() const { return active_; }

private:
    int active_ = 1;
};

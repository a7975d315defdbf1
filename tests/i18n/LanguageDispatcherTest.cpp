/*
 * Checks that switching a LanguageDispatcher changes what Qt's translate calls return, and that a
 * linked form changes its text within the same call. The probe's source text is Portuguese, so it
 * comes back unchanged when no catalogue answers, while "Hola" or "Hello" proves that one did.
 * Language numbers count from 1 in the order of LangNames.
 */
#include <QCoreApplication>
#include <QLabel>
#include <gtest/gtest.h>

#include "i18n/LanguageDispatcher.h"
#include "i18n/LanguageLink.h"

namespace {

QString probe()
{
    return QCoreApplication::translate("I18nProbe", "Olá");
}

// A form that retranslates on the language-change event, as the module's forms do.
class ProbeForm : public QLabel {
public:
    ProbeForm() { setText(probe()); }
    int changes = 0;

protected:
    // The event goes on to QLabel in either case, so the label's own handling still runs after the
    // new text is set.
    void changeEvent(QEvent* event) override
    {
        if (event->type() == QEvent::LanguageChange) {
            ++changes;
            setText(probe());
        }
        QLabel::changeEvent(event);
    }
};

} // namespace

TEST(LanguageDispatcher, SwitchesEveryCatalogueOfTheLanguageAndBack)
{
    LanguageDispatcher dispatcher;
    EXPECT_EQ(dispatcher.objectName(), "siLangDispatcher_Main");
    EXPECT_EQ(dispatcher.ActiveLanguage(), 1);
    EXPECT_EQ(LanguageDispatcher::LangNames(), QStringList({"Portuguese", "Spanish", "English"}));

    dispatcher.SetActiveLanguage(2);
    EXPECT_EQ(dispatcher.ActiveLanguageName(), "Spanish");
    EXPECT_EQ(probe(), "Hola");
    EXPECT_TRUE(dispatcher.InstalledCatalogues().contains(":/antemortem/i18n/i18nprobe_es.qm"));
    // Qt's own standard texts follow the language too.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), QString::fromUtf8("&Sí"));

    dispatcher.SetActiveLanguage(3);
    EXPECT_EQ(probe(), "Hello");
    // A Spanish catalogue left installed could still answer for a text that the English ones lack.
    EXPECT_FALSE(dispatcher.InstalledCatalogues().contains(":/antemortem/i18n/i18nprobe_es.qm"));

    dispatcher.SetActiveLanguage(1);
    EXPECT_EQ(probe(), QString::fromUtf8("Olá"));
    EXPECT_TRUE(dispatcher.InstalledCatalogues().isEmpty());
}

TEST(LanguageDispatcher, UnknownLanguageNumbersSelectPortuguese)
{
    for (int number : {0, 4, -1, 1000}) {
        LanguageDispatcher dispatcher;
        // Starting from English makes the fallback visible: a number that was merely ignored would
        // leave 3 active and fail the check.
        dispatcher.SetActiveLanguage(3);
        dispatcher.SetActiveLanguage(number);
        EXPECT_EQ(dispatcher.ActiveLanguage(), 1) << number;
        EXPECT_EQ(probe(), QString::fromUtf8("Olá")) << number;
    }
}

TEST(LanguageDispatcher, LinkedFormRetranslatesBeforeTheSwitchReturns)
{
    QObject owner; // the data module that owns the dispatcher
    auto* dispatcher = new LanguageDispatcher(&owner);
    ASSERT_EQ(LanguageDispatcher::main(), dispatcher);

    ProbeForm form;
    auto* link = new LanguageLink(&form);
    EXPECT_EQ(link->Dispatcher(), dispatcher);
    EXPECT_EQ(link->ActiveLanguageName(), "Portuguese");

    dispatcher->SetActiveLanguage(2);
    EXPECT_EQ(form.text(), "Hola"); // no event processed in between
    EXPECT_EQ(link->ActiveLanguage(), 2);

    // Taken after the first switch, so the check does not depend on how many events one switch
    // sends.
    const int changes = form.changes;
    dispatcher->SetActiveLanguage(2); // the same language again: nothing to do
    EXPECT_EQ(form.changes, changes);

    dispatcher->SetActiveLanguage(1);
    EXPECT_EQ(form.text(), QString::fromUtf8("Olá"));

    // The link outlives its dispatcher here, so it must drop the pointer and answer with language
    // 1 by itself.
    delete dispatcher;
    EXPECT_EQ(LanguageDispatcher::main(), nullptr);
    EXPECT_EQ(link->Dispatcher(), nullptr);
    EXPECT_EQ(link->ActiveLanguage(), 1);
}

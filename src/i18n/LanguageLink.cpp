/*
 * Ties a form to a dispatcher: each ActiveLanguageChanged reaches retranslateForm, which sends the
 * parent form a LanguageChange event synchronously.
 */
#include "LanguageLink.h"

#include <QCoreApplication>
#include <QEvent>

LanguageLink::LanguageLink(QObject* form, LanguageDispatcher* dispatcher) : QObject(form)
{
    SetDispatcher(dispatcher);
}

void LanguageLink::SetDispatcher(LanguageDispatcher* dispatcher)
{
    // Dropping the old connection first keeps the link from answering two dispatchers; a null
    // dispatcher then leaves it unlinked.
    disconnect(connection_);
    dispatcher_ = dispatcher;
    if (dispatcher_)
        connection_ = connect(dispatcher_, &LanguageDispatcher::ActiveLanguageChanged, this,
                              &LanguageLink::retranslateForm);
}

int LanguageLink::ActiveLanguage() const
{
    return dispatcher_ ? dispatcher_->ActiveLanguage() : LanguageDispatcher::kDefaultLanguage;
}

void LanguageLink::retranslateForm()
{
    if (QObject* form = parent()) {
        QEvent change(QEvent::LanguageChange);
        QCoreApplication::sendEvent(form, &change);
    }
}

#include "LanguageDispatcher.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace {
constexpr int kFirstLanguage = 1;
constexpr int kLastLanguage = 3;
} // namespace

LanguageDispatcher::LanguageDispatcher(QObject* parent) : QObject(parent) {}

void LanguageDispatcher::setActiveLanguage(int language)
{
    if (language < kFirstLanguage || language > kLastLanguage)
        language = kFirstLanguage;
    if (language == active_)
        return;
    active_ = language;
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    // Sent, not posted: a window delivers the event to its children itself.
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        QEvent change(QEvent::LanguageChange);
        QCoreApplication::sendEvent(window, &change);
    }
}

#pragma once
// Binds a button click, a menu item or a shortcut to a form's handler so that
// the handler runs through the application's guard: no exception ever crosses
// Qt's event loop. Handlers take the sender, as the form handlers of this
// module do; a virtual handler dispatches to the descendant's override.
#include <QAbstractButton>
#include <QAction>
#include <QObject>

#include "platform/Application.h"

template <class Form, class Owner>
void bindClick(QAbstractButton* button, Form* form, void (Owner::*handler)(QObject*))
{
    QObject::connect(button, &QAbstractButton::clicked, form, [form, handler, button] {
        platform::Application::instance().guard([&] { (form->*handler)(button); });
    });
}

template <class Form, class Owner>
void bindTrigger(QAction* action, Form* form, void (Owner::*handler)(QObject*))
{
    QObject::connect(action, &QAction::triggered, form, [form, handler, action] {
        platform::Application::instance().guard([&] { (form->*handler)(action); });
    });
}

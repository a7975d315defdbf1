#pragma once
// The form's key preview: the form sees every character key meant for one of
// its controls before the control does. The handler receives the key as a
// UTF-16 character (Enter as carriage return, 13); setting it to 0 keeps the
// key from the control. The handler runs through the application's guard.
#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;

class KeyPreview : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(QObject* sender, QChar& key)>;

    KeyPreview(QWidget* form, Handler handler);
    ~KeyPreview() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* form_;
    Handler handler_;
};

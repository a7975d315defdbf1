#pragma once
// The module-wide shared objects as an ordered table: each row is one
// module-wide reference with the factory of its object. The table creates the
// objects in row order, each owned by the module's application object, and
// frees them in the same order, setting each reference to null before its
// object is destroyed.
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include <QWidget>

namespace module {

struct SharedObject {
    QString name;
    // Makes the object with the given owner and stores it in the reference.
    std::function<void(QWidget* owner)> create;
    // The reference's current value.
    std::function<QObject*()> reference;
    // Sets the reference to null and hands back what it held.
    std::function<QObject*()> take;
};

// A row for a reference of type T*, made with `new T(owner)`; the owner
// destroys it if nothing frees it before.
template <class T>
SharedObject sharedObject(const char* name, T*& reference)
{
    return {QString::fromLatin1(name),
            [&reference, name](QWidget* owner) {
                reference = new T(owner);
                reference->setObjectName(QString::fromLatin1(name));
            },
            [&reference]() -> QObject* { return reference; },
            [&reference]() -> QObject* {
                T* object = reference;
                reference = nullptr;
                return object;
            }};
}

// The table lives beside the objects it made, under the same owner, so that
// whoever holds the owner can ask it for a reference by name.
class SharedObjectTable : public QObject {
    Q_OBJECT
public:
    explicit SharedObjectTable(std::vector<SharedObject> rows, QObject* parent = nullptr);

    // Creates every object in row order. When a factory fails, the objects
    // made so far are freed again (in order) and the error propagates.
    void createAll(QWidget* owner);
    // Frees every object in row order; each reference is null before its
    // object's destruction starts.
    void freeAll();

    // The names of the references, in creation order.
    Q_INVOKABLE QStringList names() const;
    // The current value of a reference; null for an unknown name.
    Q_INVOKABLE QObject* reference(const QString& name) const;

private:
    std::vector<SharedObject> rows_;
};

} // namespace module

#pragma once
#include <QString>
#include <QTemporaryDir>

// A fresh folder for one test, removed with the object.
class TempDir {
public:
    TempDir() { dir_.setAutoRemove(true); }
    QString path() const { return dir_.path(); }
    QString file(const QString& name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
};

// The folder that holds the built executables and libraries.
QString testBinaryDir();

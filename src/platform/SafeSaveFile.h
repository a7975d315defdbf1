#pragma once
// A file the user keeps, written as a Qt device: SafeSave (SafeSave.h) under
// QIODevice, for writers that take a device. Nothing reaches the target's
// name until commit(); a device destroyed without commit() leaves no file.
// Errors give the system's reason in the session's language.
#include <QIODevice>
#include <QString>
#include <memory>

namespace platform {

class SafeSave;

class SafeSaveFile : public QIODevice {
    Q_OBJECT
public:
    explicit SafeSaveFile(const QString& target, QObject* parent = nullptr);
    ~SafeSaveFile() override;

    // Write-only (with or without Truncate): creates the temporary file.
    bool open(OpenMode mode) override;
    // Moves what was written to the target; false (errorString() says why)
    // when that cannot be done or a write failed before.
    bool commit();

    // The error number of the first failure; 0 when there was none.
    int systemError() const { return error_; }
    // Where the content lands (the target with its symbolic links followed);
    // empty until open.
    QString destination() const;

    bool isSequential() const override { return false; }
    qint64 size() const override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    void failWith(int code);

    QString target_;
    std::unique_ptr<SafeSave> save_;
    int error_ = 0;
};

} // namespace platform

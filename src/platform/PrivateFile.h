#pragma once
// Files that hold secrets (a role password, say): readable and writable by
// their owner alone from the moment they exist.
#include <QByteArray>
#include <QString>

namespace platform {

// Writes content to path as a file only its owner can read and write. The
// content goes to a new file created with those rights beside path, which
// then replaces path in one step: no reader ever sees the file with wider
// rights or half written, and a failure leaves path as it was. Throws
// Exception, naming path, when that cannot be done.
void writePrivateFile(const QString& path, const QByteArray& content);

} // namespace platform

#pragma once
// Whether a message holds a byte sequence. The checks made before a message
// is read (an entity declaration, a reference, the xsi prefix) go over tens of
// megabytes when the sequence is absent; glibc's memmem does that several
// times faster than QByteArray::contains.
#include <QByteArray>
#include <QByteArrayView>
#include <string.h>

namespace services::soap {

inline bool holdsBytes(const QByteArray& text, QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return true;
    return memmem(text.constData(), size_t(text.size()), bytes.data(), size_t(bytes.size())) != nullptr;
}

} // namespace services::soap

/*
 * Puts error reasons into the session's language in two ways: systemErrorMessage() starts from a
 * number, translateSystemReasons() from a finished message in which it finds the table's source
 * texts. Both look up translations under the one context.
 */
#include "SystemError.h"
#include "SystemErrorText.h"

#include <QCoreApplication>
#include <cstring>
#include <vector>

#include "SystemErrorTable.h"

namespace platform {

namespace {

// Must equal the context given in SystemErrorTable.h, or the lookup finds no translation.
constexpr char kContext[] = "SystemError";

QString translated(const char* text)
{
    return QCoreApplication::translate(kContext, text);
}

} // namespace

QString systemErrorMessage(int code)
{
    const SystemReason reason = systemReason(code);
    if (!reason.text)
        return QString::fromLocal8Bit(std::strerror(code));
    const QString text = translated(reason.text);
    return reason.limit.empty() ? text : text.arg(QString::fromStdString(reason.limit));
}

QString translateSystemReasons(const QString& message)
{
    QString result = message;
    std::vector<const char*> texts;
    for (const SystemErrorText& entry : kSystemErrorTexts)
        texts.push_back(entry.text);
    // The size limit text stands outside the table, so it is added by hand.
    texts.push_back(kFileSizeLimitText);
    for (const char* text : texts) {
        const QString source = QString::fromUtf8(text);
        const qsizetype hole = source.indexOf(QLatin1String("%1"));
        if (hole < 0) {
            if (result.contains(source))
                result.replace(source, translated(text));
            continue;
        }
        // A text with a value in it: the value is kept as it stands.
        const QString before = source.left(hole);
        const QString after = source.mid(hole + 2);
        const qsizetype start = result.indexOf(before);
        if (start < 0)
            continue;
        // The text around %1 delimits the value: for "(%1)" filled as "(4 KiB)", the search for
        // ")" starts after "(" and yields "4 KiB". Only the first occurrence is replaced, unlike
        // texts without a value.
        const qsizetype end = result.indexOf(after, start + before.size());
        if (end < 0)
            continue;
        const QString value = result.mid(start + before.size(), end - start - before.size());
        result.replace(start, end + after.size() - start, translated(text).arg(value));
    }
    return result;
}

} // namespace platform

// The password redaction on arbitrary texts, passwords and database
// addresses: no known password nor password of the address (one without the
// '*' of the mark that hides it) is left in the text, every
// "...PASSWORD...=" assignment keeps nothing of its value but the mark, and
// every "scheme://user:password@" keeps the mark alone as its password.
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <cstdlib>
#include <fuzzer/FuzzedDataProvider.h>

#include "errors/SecretRedaction.h"

namespace {

[[noreturn]] void fail(const char* what, const QString& in, const QString& out)
{
    std::fprintf(stderr, "redaction: %s\n  in:  %s\n  out: %s\n", what, in.toUtf8().constData(),
                 out.toUtf8().constData());
    std::abort();
}

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// Every ASCII "password" (any case) that starts an assignment must be
// followed by the mark alone up to the end of its value.
void checkAssignments(const QString& in, const QString& out)
{
    const QString hidden = QString::fromLatin1(errors::kHiddenValue);
    for (qsizetype at = out.indexOf(QLatin1String("password"), 0, Qt::CaseInsensitive); at >= 0;
         at = out.indexOf(QLatin1String("password"), at + 1, Qt::CaseInsensitive)) {
        qsizetype i = at + 8;
        while (i < out.size() && isWordChar(out[i]))
            ++i;
        while (i < out.size() && (out[i] == QLatin1Char(' ') || out[i] == QLatin1Char('\t')))
            ++i;
        if (i >= out.size() || out[i] != QLatin1Char('='))
            continue;
        ++i;
        qsizetype end = i;
        while (end < out.size() && out[end] != QLatin1Char('\r') && out[end] != QLatin1Char('\n')
               && out[end] != QLatin1Char(';'))
            ++end;
        const QString value = out.mid(i, end - i).trimmed();
        if (!value.isEmpty() && !value.endsWith(hidden))
            fail("an assignment keeps its value", in, out);
        const QString beforeMark = value.left(value.size() - hidden.size());
        for (QChar c : beforeMark)
            if (c != QLatin1Char(' ') && c != QLatin1Char('\t'))
                fail("an assignment keeps part of its value", in, out);
    }
}

void checkUserInformation(const QString& in, const QString& out)
{
    static const QRegularExpression userInfo(QStringLiteral("[A-Za-z][A-Za-z0-9+.-]*://[^\\s/?#@:]*:([^\\s/]*)@"));
    for (auto it = userInfo.globalMatch(out); it.hasNext();)
        if (it.next().captured(1) != QLatin1String(errors::kHiddenValue))
            fail("an address keeps its password", in, out);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider provider(data, size);
    QStringList secrets;
    const int count = provider.ConsumeIntegralInRange(0, 4);
    for (int i = 0; i < count; ++i)
        secrets << QString::fromStdString(provider.ConsumeRandomLengthString(24));
    const std::string address = provider.ConsumeRandomLengthString(64);
    secrets << errors::addressSecrets(QString::fromUtf8(address.data(), static_cast<qsizetype>(address.size())));
    const std::string rest = provider.ConsumeRemainingBytesAsString();
    const QString in = QString::fromUtf8(rest.data(), static_cast<qsizetype>(rest.size()));

    const QString out = errors::redactSecrets(in, secrets);
    const QString addressOut = errors::redactAddressSecrets(in, secrets);
    for (const QString& secret : secrets)
        if (!secret.isEmpty() && !secret.contains(QLatin1Char('*'))) {
            if (out.contains(secret))
                fail("a password is left", in, out);
            if (addressOut.contains(secret))
                fail("a password of an address is left", in, addressOut);
        }
    checkAssignments(in, out);
    checkUserInformation(in, out);
    checkUserInformation(in, addressOut);
    return 0;
}

// The report filters' masked date field and the short-date reader behind
// it, on arbitrary text. The reader takes exactly "d/m/yyyy" with ASCII
// digits (one or two for day and month, four for the year), blanks around
// it, and only a date that exists; the field, whatever is typed or pasted
// into it, gives either no date or one it shows again as it was read.
#include <QApplication>
#include <QDate>
#include <QRegularExpression>
#include <cstdio>
#include <cstdlib>

#include "datalayer/DateTime.h"
#include "reports/MaskedDateEdit.h"

namespace {

[[noreturn]] void fail(const char* what, const QString& text)
{
    std::fprintf(stderr, "masked date: %s for [%s]\n", what, text.toUtf8().constData());
    std::abort();
}

// The date the reader must find in `text`, worked out by hand.
QDate expectedDate(const QString& text)
{
    const QString trimmed = text.trimmed();
    const QStringList parts = trimmed.split(QLatin1Char('/'));
    if (parts.size() != 3)
        return {};
    auto digits = [](const QString& part, int min, int max) {
        if (part.size() < min || part.size() > max)
            return -1;
        int value = 0;
        for (QChar c : part) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return -1;
            value = value * 10 + (c.unicode() - '0');
        }
        return value;
    };
    const int day = digits(parts[0], 1, 2);
    const int month = digits(parts[1], 1, 2);
    const int year = digits(parts[2], 4, 4);
    if (day < 0 || month < 0 || year < 0)
        return {};
    return QDate(year, month, day);
}

MaskedDateEdit* field;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(*argc, *argv);
    static MaskedDateEdit edit;
    field = &edit;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    QDate read;
    const bool ok = TDateTime::parseShortDate(text, &read);
    const QDate expected = expectedDate(text);
    // Unicode blanks other than the ASCII ones are trimmed by both.
    if (ok != expected.isValid() || (ok && read != expected))
        fail("the reader disagrees", text);

    field->clear();
    field->setText(text);
    const std::optional<QDate> typed = field->Date();
    if (typed) {
        if (!typed->isValid())
            fail("an invalid date", text);
        const QDate again = *typed;
        field->SetDate(again);
        if (field->Date() != again)
            fail("the date does not show again as it was read", text);
    }
    field->SetDate(QDate());
    if (field->Date())
        fail("an emptied field still has a date", text);
    return 0;
}

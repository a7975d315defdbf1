/*
 * Converts between calendar dates, texts and a count of days stored as a double, whose integer
 * part is the day and whose fraction is the time. toDateTime is the central decoder: it rounds to
 * whole milliseconds, and hasTime and toIso build on it, while date and toShortDate only truncate.
 * The parsers check that the date exists before they write a result.
 */
#include "DateTime.h"

#include <QRegularExpression>
#include <cmath>

namespace {
// Day 0 of the count; 1900-01-01 is therefore day 2.
const QDate kEpoch(1899, 12, 30);
constexpr qint64 kMsPerDay = 24LL * 60 * 60 * 1000;
}

TDateTime TDateTime::fromDate(const QDate& date)
{
    return TDateTime(static_cast<double>(kEpoch.daysTo(date)));
}

// Takes date and time as written, whatever the zone: 1900-01-01 12:00 gives 2 + 0.5 = 2.5.
TDateTime TDateTime::fromDateTime(const QDateTime& dateTime)
{
    const double whole = static_cast<double>(kEpoch.daysTo(dateTime.date()));
    const double fraction = static_cast<double>(dateTime.time().msecsSinceStartOfDay()) / kMsPerDay;
    // Before the epoch the fraction still counts forward from midnight, as the
    // platform's encoding does (-1.25 is 29/12/1899 06:00).
    return TDateTime(whole >= 0 ? whole + fraction : whole - fraction);
}

TDateTime TDateTime::now()
{
    return fromDateTime(QDateTime::currentDateTime());
}

QDate TDateTime::date() const
{
    // Truncation goes towards zero, matching the encoding before the epoch: -1.25 becomes -1,
    // which is 1899-12-29, where rounding down would give the 28th.
    return kEpoch.addDays(static_cast<qint64>(std::trunc(days_)));
}

QDateTime TDateTime::toDateTime() const
{
    const double fraction = std::fabs(days_ - std::trunc(days_));
    qint64 ms = std::llround(fraction * kMsPerDay);
    QDate day = date();
    // Rounding can reach a full day, which QTime cannot hold: 1.9999999999 gives 86400000 ms on
    // day 1, turned into midnight of day 2.
    if (ms >= kMsPerDay) {
        ms -= kMsPerDay;
        day = day.addDays(days_ >= 0 ? 1 : -1);
    }
    // Date-time values carry no time zone: UTC stands for "as written" and
    // spares a time-zone lookup for every value.
    return QDateTime(day, QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms)), Qt::UTC);
}

bool TDateTime::hasTime() const
{
    // Asks after rounding to milliseconds, so a floating-point residue below half a millisecond
    // does not count as a time.
    return toDateTime().time().msecsSinceStartOfDay() != 0;
}

namespace {

// The plain forms the database gives back, read without the pattern:
// "yyyy-MM-dd", "yyyy-MM-dd HH:mm" and "yyyy-MM-dd HH:mm:ss" ("T" also
// separates). Any other text goes to the full pattern. Returns false when
// the text is not one of these forms.
bool readPlainIso(const QString& text, QDate* date, QTime* time)
{
    const qsizetype n = text.size();
    // The length is settled first, so the fixed indexes below stay inside the text.
    if (n != 10 && n != 16 && n != 19)
        return false;
    const QChar* c = text.constData();
    auto digits = [c](qsizetype from, qsizetype count, int* value) {
        int v = 0;
        for (qsizetype i = from; i < from + count; ++i) {
            const char16_t u = c[i].unicode();
            if (u < u'0' || u > u'9')
                return false;
            v = v * 10 + (u - u'0');
        }
        *value = v;
        return true;
    };
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!digits(0, 4, &year) || c[4] != u'-' || !digits(5, 2, &month) || c[7] != u'-' || !digits(8, 2, &day))
        return false;
    if (n > 10) {
        if ((c[10] != u' ' && c[10] != u'T') || !digits(11, 2, &hour) || c[13] != u':' || !digits(14, 2, &minute))
            return false;
        if (n == 19 && (c[16] != u':' || !digits(17, 2, &second)))
            return false;
    }
    *date = QDate(year, month, day);
    *time = QTime(hour, minute, second);
    // True means that the form fits, not that the date exists: "2024-02-30" comes out as an
    // invalid QDate, which parseIso rejects.
    return true;
}

} // namespace

bool TDateTime::parseIso(const QString& text, TDateTime* out)
{
    QDate plainDate;
    QTime plainTime;
    if (readPlainIso(text, &plainDate, &plainTime)) {
        if (!plainDate.isValid() || !plainTime.isValid())
            return false;
        if (out)
            *out = fromDateTime(QDateTime(plainDate, plainTime, Qt::UTC));
        return true;
    }
    static const QRegularExpression pattern(
        QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})(?:[ T](\\d{2}):(\\d{2})(?::(\\d{2})(?:\\.(\\d{1,3}))?)?)?$"));
    const auto m = pattern.match(text);
    if (!m.hasMatch())
        return false;
    const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!d.isValid())
        return false;
    QTime t(0, 0);
    if (m.capturedLength(4) > 0) {
        QString ms = m.captured(7);
        // Padding makes the digits a decimal fraction: ".5" becomes "500", thus 500 ms and not 5.
        while (!ms.isEmpty() && ms.size() < 3)
            ms += QLatin1Char('0');
        t = QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(), ms.toInt());
        if (!t.isValid())
            return false;
    }
    if (out)
        *out = fromDateTime(QDateTime(d, t, Qt::UTC));
    return true;
}

bool TDateTime::parseShortDate(const QString& text, QDate* out)
{
    static const QRegularExpression pattern(QStringLiteral("^\\s*(\\d{1,2})/(\\d{1,2})/(\\d{4})\\s*$"));
    const auto m = pattern.match(text);
    if (!m.hasMatch())
        return false;
    // The groups are day, month, year, so "03/04/2024" is 3 April; the validity check refuses
    // "31/02/2024".
    const QDate d(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    if (!d.isValid())
        return false;
    if (out)
        *out = d;
    return true;
}

QString TDateTime::toIso() const
{
    const QDateTime dt = toDateTime();
    // Milliseconds count here but are not written: 00:00:00.400 is not midnight and comes out as
    // "00:00:00".
    if (dt.time().msecsSinceStartOfDay() == 0)
        return dt.date().toString(QStringLiteral("yyyy-MM-dd"));
    return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString TDateTime::toShortDate() const
{
    return date().toString(QLatin1String(kShortDateFormat));
}

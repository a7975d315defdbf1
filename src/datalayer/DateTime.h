#pragma once
// Date-time values as the system counts them: days since 1899-12-30, with the
// time of day as the fraction.
#include <QDate>
#include <QDateTime>
#include <QString>

#include "DataLayerExport.h"

class DATALAYER_EXPORT TDateTime {
public:
    TDateTime() = default;
    explicit TDateTime(double days) : days_(days) {}

    static TDateTime fromDate(const QDate& date);
    static TDateTime fromDateTime(const QDateTime& dateTime);
    static TDateTime now();
    // Parses the texts the database gives back: "yyyy-MM-dd" or
    // "yyyy-MM-dd HH:mm:ss[.zzz]" (a "T" separator is accepted too).
    static bool parseIso(const QString& text, TDateTime* out);
    // Parses a date typed in the module's short format "dd/mm/yyyy"; an
    // impossible or partial date gives false.
    static bool parseShortDate(const QString& text, QDate* out);

    double days() const { return days_; }
    QDate date() const;
    QDateTime toDateTime() const;
    bool hasTime() const;

    // "yyyy-MM-dd" when the time is midnight, else "yyyy-MM-dd HH:mm:ss".
    QString toIso() const;
    // The module's short date format, "dd/mm/yyyy".
    QString toShortDate() const;

    bool operator==(const TDateTime& other) const { return days_ == other.days_; }

private:
    double days_ = 0.0;
};

// The module's short date format.
inline constexpr const char* kShortDateFormat = "dd/MM/yyyy";

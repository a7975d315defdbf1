#pragma once
// The ante-mortem report's rows: one per lot of the slaughter date, grouped by
// destination, with the grand totals and the notice sentence on every row.
#include <QDate>
#include <QStringList>

class TQuery;

struct AnteMortemFilter {
    double company = 0;   // 0: every company
    QDate slaughterDate;
    int ordering = 0;     // 0: by lot number, 1: by slaughter sequence
};

class AnteMortemQuery {
public:
    // The result columns, in order.
    static const QStringList& columns();
    // Puts the statement into a query on its alias and types its parameters.
    static void prepare(TQuery& query);
    static void bind(TQuery& query, const AnteMortemFilter& filter);
    // prepare + bind + open.
    static void open(TQuery& query, const AnteMortemFilter& filter);
    // The back page's one-row query.
    static void openVerso(TQuery& query);
};

#pragma once
// Deterministic demo data for a host database folder: companies, business
// entities, farms, pens, purchase orders, receipts, slaughter lots with their
// pen allocations, destinations, settlements with returns, and transit
// certificates. The same options give the same content.
#include <QDate>
#include <QString>

namespace hostdb {

struct DemoOptions {
    QDate date = QDate(2026, 12, 15); // first slaughter date
    int days = 3;
    int lotsPerDay = 40;
    quint64 seed = 1;
    int inconsistencies = 0; // findings left by the accounting check
    QString rolePassword;    // the ZARIZ_USER role's password
    // On a server: the host database's schemas there are dropped and written
    // anew in one transaction, so that a run cut short leaves the old ones whole.
    bool replace = false;
};

struct DemoSummary {
    int companies = 0;
    int entities = 0;
    int orders = 0;
    int lots = 0;
    int allocations = 0;
    int returns = 0;
};

class DemoData {
public:
    // Writes a complete host database into an empty (or new) folder, or into
    // a server database ("postgresql://..."), schemas included.
    static DemoSummary generate(const QString& folder, const DemoOptions& options);
};

} // namespace hostdb

#pragma once
// Rows shaped like the report query's result (24 columns), made up in memory
// for tests and benchmarks.
#include <QDate>
#include <QString>
#include <QStringList>

#include "ReportDataSource.h"

namespace antemortem::fixture {

QStringList resultColumns();

struct Lot {
    QString destination;   // DESCRICAO_PROCEDENCIA
    QString code;          // SIGLA_DESTINO
    double priority = 1;   // PRIORIDADE_DESTINO
    double sequence = 1;   // SEQUENCIA
    double males = 0;
    double females = 0;
    QString owner = QStringLiteral("JOSÉ DA SILVA");
    QString farm = QStringLiteral("CAMPO GRANDE");
    QString state = QStringLiteral("MS");
    QString pens = QStringLiteral("C01");
    QString certificates = QStringLiteral("GTA 123456");
    QString travelTime = QStringLiteral("05:30");
    QString company = QStringLiteral("12 - FRIGORÍFICO MODELO LTDA");
};

// The rows of the given lots, in order, with the grand totals filled in.
reportengine::TableDataSource makeRows(const std::vector<Lot>& lots, const QDate& slaughterDate = QDate(2024, 3, 15));

// Deterministic made-up lots: several destinations, names and certificate
// lists of varied length (some wrap to two or three lines).
std::vector<Lot> syntheticLots(int count);

} // namespace antemortem::fixture

/*
 * Builds in-memory report rows for tests without touching a database. syntheticLots derives each
 * lot from its index alone, so equal counts give equal lots; makeRows then turns lots into a table
 * whose cells match resultColumns by position. Adding, dropping or moving a column therefore means
 * changing both the name list and the row list.
 */
#include "AnteMortemRows.h"

#include <QDateTime>

namespace antemortem::fixture {

QStringList resultColumns()
{
    return {QStringLiteral("EMPRESA"),          QStringLiteral("LOCALIZACAO"),
            QStringLiteral("SIF"),              QStringLiteral("SEQUENCIA"),
            QStringLiteral("NUMERO_LOTE"),      QStringLiteral("DATA"),
            QStringLiteral("PECUARISTA"),       QStringLiteral("PROPRIEDADE"),
            QStringLiteral("PROPRIEDADE_UF"),   QStringLiteral("ATESTADO_SANITARIO"),
            QStringLiteral("CURRAL"),           QStringLiteral("RASTREADO"),
            QStringLiteral("TEMPO_VIAGEM"),     QStringLiteral("SIGLA_DESTINO"),
            QStringLiteral("DESCRICAO_PROCEDENCIA"), QStringLiteral("PRIORIDADE_DESTINO"),
            QStringLiteral("QUANTIDADE_MACHO"), QStringLiteral("QUANTIDADE_FEMEA"),
            QStringLiteral("PROCEDENCIA"),      QStringLiteral("QUANTIDADE_MACHO_TOTAL"),
            QStringLiteral("QUANTIDADE_FEMEA_TOTAL"), QStringLiteral("QUANTIDADE_TOTAL"),
            QStringLiteral("P_DATA_ABATE"),     QStringLiteral("P_DATA_COMUNICACAO")};
}

// Goes over the lots twice, because each row carries the grand totals and the first row can't be
// written before the last lot has been summed.
reportengine::TableDataSource makeRows(const std::vector<Lot>& lots, const QDate& slaughterDate)
{
    double males = 0, females = 0;
    for (const Lot& lot : lots) {
        males += lot.males;
        females += lot.females;
    }
    const QString sentence = QStringLiteral("COMUNICAMOS QUE PROGRAMAMOS, PARA O DIA %1, O SEGUINTE ABATE:")
                                 .arg(slaughterDate.toString(QStringLiteral("dd/MM/yyyy")));
    const QDateTime day(slaughterDate, QTime(0, 0));
    // A null string becomes a null cell, while an empty but non-null string stays an empty text,
    // so a lot can stand for a missing column value.
    auto text = [](const QString& value) { return value.isNull() ? QVariant() : QVariant(value); };

    reportengine::TableDataSource rows(resultColumns());
    rows.reserve(static_cast<int>(lots.size()));
    int number = 0;
    for (const Lot& lot : lots) {
        // The lot number is the position in the list counted from 1; lot.sequence goes to its own
        // column and may differ.
        ++number;
        // farm fills both PROPRIEDADE and PROCEDENCIA. A null destination also blanks its
        // priority. The last cell is the day before slaughter: 15/03/2024 gives 14/03/2024.
        rows.addRow({lot.company, QStringLiteral("CAMPO GRANDE/MS"),
                     QVariant(qlonglong(1234)), lot.sequence, double(number), day, text(lot.owner),
                     text(lot.farm), text(lot.state), text(lot.certificates), text(lot.pens), 0.0,
                     text(lot.travelTime), text(lot.code), text(lot.destination),
                     lot.destination.isNull() ? QVariant() : QVariant(lot.priority), lot.males, lot.females,
                     text(lot.farm), males, females, males + females, sentence, day.addDays(-1)});
    }
    return rows;
}

std::vector<Lot> syntheticLots(int count)
{
    static const char* const owners[] = {
        "JOSÉ DA SILVA", "AGROPECUÁRIA SANTA HELENA DO PANTANAL LTDA", "MARIA APARECIDA DE SOUZA",
        "JOÃO BATISTA FERREIRA", "FAZENDAS REUNIDAS BOA ESPERANÇA E SÃO JOÃO S/A", "ANTÔNIO CARLOS PEREIRA",
    };
    static const char* const farms[] = {"CAMPO GRANDE", "TERENOS", "SIDROLÂNDIA", "RIBAS DO RIO PARDO",
                                        "AQUIDAUANA", "NOVA ALVORADA DO SUL"};
    static const char* const destinations[][2] = {{"UNIÃO EUROPEIA", "UE"}, {"CHINA", "CHI"},
                                                   {"LISTA GERAL", "LG"}};
    std::vector<Lot> lots;
    // count must not be negative, since the cast would turn it into a huge size.
    lots.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        Lot lot;
        // Splits the lots into three consecutive runs: for 40 lots, 0 to 13 get group 0, 14 to 26
        // group 1 and 27 to 39 group 2.
        const int group = i * 3 / std::max(count, 1);
        lot.destination = QString::fromUtf8(destinations[group][0]);
        lot.code = QString::fromUtf8(destinations[group][1]);
        lot.priority = group + 1;
        lot.sequence = i + 1;
        // Males run from 1 to 23, so no lot is empty even when females is 0; lot 3 gets 22 and 4.
        lot.males = (i * 7) % 23 + 1;
        lot.females = (i * 5) % 11;
        lot.owner = QString::fromUtf8(owners[i % 6]);
        lot.farm = QString::fromUtf8(farms[(i / 2) % 6]);
        lot.state = i % 9 == 0 ? QStringLiteral("MT") : QStringLiteral("MS");
        lot.pens = i % 4 == 0 ? QStringLiteral("C%1, C%2").arg(i % 40 + 1).arg(i % 40 + 2)
                              : QStringLiteral("C%1").arg(i % 40 + 1);
        QStringList certificates;
        // One to five certificates: lot 1 gets "100037-A, 100048-B".
        for (int k = 0; k <= i % 5; ++k)
            certificates << QStringLiteral("%1-%2").arg(100000 + (i * 37 + k * 11) % 900000).arg(QChar('A' + k));
        lot.certificates = certificates.join(QStringLiteral(", "));
        // Zero-padded to five characters: lot 5 gives "06:15".
        lot.travelTime = QStringLiteral("%1:%2").arg(i % 12 + 1, 2, 10, QChar('0')).arg((i * 15) % 60, 2, 10, QChar('0'));
        lots.push_back(lot);
    }
    return lots;
}

} // namespace antemortem::fixture

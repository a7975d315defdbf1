#pragma once
// The ante-mortem notice offered for export: the report's rows for a company
// (0: all of them), a slaughter date and an order of the lots become the
// export dialog's query, and the front layout over them its report.
#include <QDate>

namespace antemortem {

// Opens the report query and shows the export dialog modally; when the date
// has no lots, shows the report window's warning instead. Database and
// report errors are raised to the caller.
void exportarAnteMortem(double Empresa, const QDate& DataAbate, int Ordenacao);

} // namespace antemortem

#pragma once
#include <QStringList>

namespace cli {
// antemortem boleto-json --db DIR --sql FILE [--list Titulo|Impressao|Cedente|Conta|Convenio]
//                        [--settings FILE]
int runBoletoJson(const QStringList& arguments);
}

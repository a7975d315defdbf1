/*
 * Sets up a caller's TQuery for the notice in separate steps: statement, parameters, opening.
 * prepare has to come before bind, which looks its parameters up by name in that statement. open
 * runs all steps at once, while the report window calls them singly so that it can set the date to
 * Null just before opening.
 */
#include "AnteMortemQuery.h"

#include "data/CatalogueQuery.h"
#include "datalayer/Query.h"

const QStringList& AnteMortemQuery::columns()
{
    // Built on the first call and kept, so the returned reference stays valid.
    static const QStringList names{
        QStringLiteral("EMPRESA"), QStringLiteral("LOCALIZACAO"), QStringLiteral("SIF"),
        QStringLiteral("SEQUENCIA"), QStringLiteral("NUMERO_LOTE"), QStringLiteral("DATA"),
        QStringLiteral("PECUARISTA"), QStringLiteral("PROPRIEDADE"), QStringLiteral("PROPRIEDADE_UF"),
        QStringLiteral("ATESTADO_SANITARIO"), QStringLiteral("CURRAL"), QStringLiteral("RASTREADO"),
        QStringLiteral("TEMPO_VIAGEM"), QStringLiteral("SIGLA_DESTINO"), QStringLiteral("DESCRICAO_PROCEDENCIA"),
        QStringLiteral("PRIORIDADE_DESTINO"), QStringLiteral("QUANTIDADE_MACHO"), QStringLiteral("QUANTIDADE_FEMEA"),
        QStringLiteral("PROCEDENCIA"), QStringLiteral("QUANTIDADE_MACHO_TOTAL"),
        QStringLiteral("QUANTIDADE_FEMEA_TOTAL"), QStringLiteral("QUANTIDADE_TOTAL"),
        QStringLiteral("P_DATA_ABATE"), QStringLiteral("P_DATA_COMUNICACAO")};
    return names;
}

void AnteMortemQuery::prepare(TQuery& query)
{
    setCatalogueSql(query, QStringLiteral("AnteMortem.Relatorio"));
}

void AnteMortemQuery::bind(TQuery& query, const AnteMortemFilter& filter)
{
    query.ParamByName(QStringLiteral("DATA_ABATE")).SetAsDate(filter.slaughterDate);
    // The long origin text is never printed: the form always asks for the short one.
    query.ParamByName(QStringLiteral("HABILITACAO")).SetAsInteger(0);
    query.ParamByName(QStringLiteral("CODIGO_EMPRESA")).SetAsFloat(filter.company);
    query.ParamByName(QStringLiteral("ORDENACAO")).SetAsFloat(filter.ordering);
}

void AnteMortemQuery::open(TQuery& query, const AnteMortemFilter& filter)
{
    prepare(query);
    bind(query, filter);
    query.Open();
}

// Binds no parameters and does not close the query first; a caller that reuses one closes it
// beforehand, as AbrirConsultas does.
void AnteMortemQuery::openVerso(TQuery& query)
{
    setCatalogueSql(query, QStringLiteral("AnteMortem.Verso"));
    query.Open();
}

// Boleto title payloads as JSON Lines for 100,000 rows of an SQLite table
// with every column the title mapping reads: with the rows already read, and
// with the query that reads them.
#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <benchmark/benchmark.h>
#include <cstdio>

#include "datalayer/Database.h"
#include "datalayer/Engine.h"
#include "datalayer/Query.h"
#include "services/json/DeDadosParaJSON.h"
#include "services/json/JsonLines.h"
#include "services/json/PayloadBuilder.h"

namespace {

using namespace services::json;

// The Qt connection name. addDatabase, registerConnection and removeDatabase must all use this
// same name to reach the one in-memory database.
const QString kConnection = QStringLiteral("bench_boleto");

// One row per title, with the columns typed as a receivables table types them.
const char* kTable = R"(
create table TITULO (
  LOCAL_PAGAMENTO TEXT, CONTA_CORRENTE_DEFAULT TEXT, DIGITO_CONTA_CORRENTE_DEFAULT TEXT,
  ID_ESPECIE_COBRANCA TEXT, CODIGO_BANCO TEXT, CNPJ_CLIENTE TEXT, EMAIL_FINANCEIRO TEXT,
  ENDERECO_NUMERO_PLUGBOLETO TEXT, BAIRRO TEXT, CEP TEXT, CIDADE TEXT, COMPLEMENTO_CEDENTE TEXT,
  ENDERECO TEXT, SacadoEnderecoPais TEXT, UF TEXT, NOME_CLIENTE TEXT, SacadoTelefone TEXT,
  SacadoCelular TEXT, DATA_EMISSAO DATE, DATA_VENCIMENTO DATE, NUMERO_TITULO_BANCO TEXT,
  NUMERO_TITULO INTEGER, VALOR NUMERIC(15,2), ACEITE_COBRANCA TEXT, TituloDocEspecie TEXT,
  DATA_DESCONTO DATE, DESCONTO REAL, TituloCodigoMulta TEXT, TituloDataMulta TEXT, MULTA REAL,
  TituloCodProtesto TEXT, DIAS_PROTESTO INTEGER))";

// The recursive part counts i from 1 to :ROWS, which is replaced as text before the statement
// runs. Both dates move by the same i % 300 days, so the due date stays 31 days after the issue
// date: i = 1 gives 2026-01-02 and 2026-02-02. The amount ends in half a cent, as i = 12345 gives
// 123.455, so the values have more than two decimals.
const char* kRows = R"(
with recursive n(i) as (select 1 union all select i + 1 from n where i < :ROWS)
insert into TITULO select
  'Pagável em qualquer banco até o vencimento', '12345', '6', '17', '341',
  printf('%014d', 11222333000100 + i), printf('financeiro%d@cliente.com.br', i), printf('%d', i % 2000),
  'Centro', printf('%08d', 79000000 + i % 1000), 'Campo Grande', 'Sala ' || (i % 30), 'Rua das Flores',
  'Brasil', 'MS', printf('Frigorífico Cliente %d Ltda', i), '6733334444', '67999998888',
  date('2026-01-01', '+' || (i % 300) || ' days'), date('2026-02-01', '+' || (i % 300) || ' days'),
  printf('%011d', i), i, (i % 100000) / 100.0 + 0.005, 'N', 'DM', null, 0, '0', null, 2.0, '0', 5
from n)";

class Titles {
public:
    // Fills the table over a plain Qt connection, then hands that connection to the data layer.
    // The inner block lets the local QSqlDatabase and QSqlQuery go before the destructor calls
    // removeDatabase, which expects no handle to be still in use.
    explicit Titles(int rows)
    {
        {
            QSqlDatabase sqlite = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kConnection);
            // An in-memory SQLite database belongs to its connection and disappears when that
            // closes, so each Titles starts with an empty one and the query has to go through this
            // same connection.
            sqlite.setDatabaseName(QStringLiteral(":memory:"));
            sqlite.open();
            QSqlQuery q(sqlite);
            if (!q.exec(QString::fromUtf8(kTable)) || !q.exec(QString::fromUtf8(kRows).replace(QStringLiteral(":ROWS"), QString::number(rows))))
                std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
        }
        handle_ = DbEngine::instance().registerConnection(kConnection, SqlDialect::SQLite);
        // The alias ties the two components together: the query names BENCH_DB, and the handle set
        // on database_ stands behind that name.
        database_.SetDatabaseName(QStringLiteral("BENCH_DB"));
        database_.SetHandle(handle_);
        query.SetDatabaseName(QStringLiteral("BENCH_DB"));
        query.SetSQL(QStringLiteral("select * from TITULO"));
    }
    // Takes things down in the reverse order of use: the query is closed while its connection
    // still exists, the handle is detached and unregistered, and the Qt connection is removed
    // last. The explicit Close matters because query is declared before database_ and so is
    // destroyed after it.
    ~Titles()
    {
        query.Close();
        database_.SetHandle(nullptr);
        DbEngine::instance().unregisterConnection(handle_);
        QSqlDatabase::removeDatabase(kConnection);
    }
    TQuery query;

private:
    hDBIDb handle_ = nullptr;
    TDatabase database_;
};

// Every row's payload as one compact line, as the command prints it; the
// blocks are counted instead of written.
qsizetype writeRows(TQuery& query, qsizetype* bytes)
{
    // Built anew on each call, so the set-up of the builder is part of every timed pass.
    const PayloadBuilder builder(*MapeamentoTitulo(), query);
    *bytes = 0;
    return writeJsonLines(query, builder, [bytes](const QByteArray& block) { *bytes += block.size(); });
}

void RowsToJsonLines(benchmark::State& state)
{
    Titles titles(static_cast<int>(state.range(0)));
    // Opened once outside the loop, so the iterations share one open query and opening it is not
    // timed.
    titles.query.Open();
    qsizetype bytes = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(writeRows(titles.query, &bytes));
    state.counters["rows/s"] = benchmark::Counter(double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate);
    // The byte count restarts at every pass, so this is the size of the last pass over its rows,
    // not a running total.
    state.counters["bytes/row"] = double(bytes) / double(state.range(0));
}

void QueryAndRowsToJsonLines(benchmark::State& state)
{
    Titles titles(static_cast<int>(state.range(0)));
    qsizetype bytes = 0;
    for (auto _ : state) {
        // Open and Close both sit inside the loop, so every iteration runs the select again.
        titles.query.Open();
        benchmark::DoNotOptimize(writeRows(titles.query, &bytes));
        titles.query.Close();
    }
    state.counters["rows/s"] = benchmark::Counter(double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate);
}

} // namespace

BENCHMARK(RowsToJsonLines)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(QueryAndRowsToJsonLines)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    DeDadosParaJSON::load();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

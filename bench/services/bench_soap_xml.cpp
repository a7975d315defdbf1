// Writing and reading 10,000 ICargas contracts with nested arrays as one
// SOAP message (the answer of BuscarCarga: CargaIntegracao, each with
// products holding lots), on one thread. Bytes per second are of the message
// text, over CPU time.
#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include "services/BindingRegistry.h"
#include "services/soap/SoapEnvelope.h"

namespace {

using namespace services;
using namespace services::soap;

// Built and registered on the first call and shared from then on. That first call comes from
// message(), ahead of the timed loops, so loading the tables is not measured.
BindingRegistry& registry()
{
    static BindingRegistry r{ServiceNamespaces()};
    if (!r.isRegistered())
        r.registerAll();
    return r;
}

// The name must be a type of the WSCargas unit, because the result of the lookup is dereferenced
// at once.
std::unique_ptr<DataContract> contract(const char* name)
{
    return std::make_unique<DataContract>(*registry().type(u"WSCargas", QString::fromLatin1(name)));
}

// One load as an integration would send it: texts, numbers, an enumeration,
// decimals, a nested person, three products of two lots each.
std::unique_ptr<DataContract> carga(int i)
{
    auto c = contract("CargaIntegracao2");
    c->setText(u"NumeroCarga", QStringLiteral("CG-%1").arg(i));
    // The ampersand and angle brackets must be escaped in XML, so writing and reading both go
    // through that work for every load.
    c->setText(u"Adicional1", QStringLiteral("Lote de bovinos & cia <%1>").arg(i % 97));
    c->setEnum(u"AcondicionamentoCarga", i % 2 ? u"Granel" : u"Paletizado");
    c->setDecimal(u"PesoBruto", XsDecimal(QStringLiteral("%1.250").arg(12000 + i)));
    c->setDecimal(u"ValorFreteCobradoCliente", XsDecimal(QStringLiteral("%1.99").arg(3400 + i % 500)));
    c->setInteger(u"ProtocoloCarga", i);
    auto remetente = contract("Pessoa2");
    // Adding i to a 14-digit base keeps the number at 14 digits and different for each load.
    remetente->setText(u"CPFCNPJ", QStringLiteral("%1").arg(10000000000000LL + i));
    remetente->setText(u"RazaoSocial", QStringLiteral("Frigorífico São João Ltda"));
    remetente->setBoolean(u"Cliente", true);
    c->setContract(u"Remetente", std::move(remetente));
    for (int p = 0; p < 3; ++p) {
        auto produto = contract("Produto3");
        produto->setText(u"CodigoProduto", QStringLiteral("P%1-%2").arg(i).arg(p));
        produto->setText(u"DescricaoProduto", QStringLiteral("Traseiro bovino resfriado"));
        produto->setDecimal(u"Quantidade", XsDecimal(QStringLiteral("%1").arg(10 + p)));
        produto->setDecimal(u"ValorUnitario", XsDecimal(QStringLiteral("27.%1").arg(10 + p)));
        for (int l = 0; l < 2; ++l) {
            auto lote = contract("Lote2");
            // The last two digits are p and l, so no two lots share a number: load 12, product 1,
            // lot 0 gives L1210.
            lote->setText(u"NumeroLote", QStringLiteral("L%1%2%3").arg(i).arg(p).arg(l));
            // The two dates differ in form on purpose of coverage: this one carries an offset of
            // three hours behind UTC, the next is in UTC itself.
            lote->setDateTime(u"DataFabricacao",
                              XsDateTime(QDateTime(QDate(2026, 12, 1 + l), QTime(6, 30), Qt::OffsetFromUTC, -3 * 3600)));
            lote->setDateTime(u"DataValidade", XsDateTime(QDateTime(QDate(2027, 1, 10 + l), QTime(0, 0), Qt::UTC)));
            lote->setDecimal(u"QuantidadeLote", XsDecimal(QStringLiteral("%1.5").arg(5 + l)));
            produto->appendItem(u"ProdutoLotes", std::move(lote));
        }
        c->appendItem(u"Produtos", std::move(produto));
    }
    return c;
}

// A response together with the binding needed to write or read it. The interface and operation are
// borrowed from the static registry, while the response is owned here.
struct Message {
    const BindingInterface* iface;
    const BindingOperation* op;
    std::unique_ptr<DataContract> response;
};

// Builds the answer from the inside out, moving each finished part into its parent. The 10,000
// loads hold 30,000 products and 60,000 lots in all.
Message message()
{
    Message m;
    m.iface = registry().interfaceNamed(u"ICargas");
    m.op = m.iface->operation(u"BuscarCarga");
    m.response = SoapEnvelope::newResponse(*m.op);
    auto result = contract("RetornoOfArrayOfCargaIntegracaoVQbIXuKl2");
    result->setInteger(u"CodigoMensagem", 200);
    result->setBoolean(u"Status", true);
    DataContract::Items items;
    for (int i = 0; i < 10000; ++i)
        items.push_back(carga(i));
    result->setItems(u"Objeto", std::move(items));
    m.response->setContract(u"BuscarCargaResult", std::move(result));
    return m;
}

void BM_WriteCargas(benchmark::State& state)
{
    const Message m = message();
    qint64 bytes = 0;
    for (auto _ : state) {
        const QByteArray xml = SoapEnvelope::writeResponse(*m.iface, *m.op, *m.response);
        // Summed over all iterations for the throughput; dividing by the iteration count below
        // gives the size of one message.
        bytes += xml.size();
        benchmark::DoNotOptimize(xml.constData());
    }
    state.SetBytesProcessed(bytes);
    state.counters["message_MB"] = double(bytes) / double(state.iterations()) / 1e6;
}
BENCHMARK(BM_WriteCargas)->Unit(benchmark::kMillisecond);

void BM_ReadCargas(benchmark::State& state)
{
    const Message m = message();
    // The text is produced once before the loop, so only reading is timed and every iteration
    // parses the same bytes.
    const QByteArray xml = SoapEnvelope::writeResponse(*m.iface, *m.op, *m.response);
    for (auto _ : state) {
        auto back = SoapEnvelope::readResponse(*m.iface, *m.op, xml);
        // Counts the loads in the parsed answer, so a reader that drops some of them is reported
        // as an error instead of as a fast result.
        if (back->contract(u"BuscarCargaResult")->items(u"Objeto").size() != 10000)
            state.SkipWithError("wrong number of loads read back");
        benchmark::DoNotOptimize(back.get());
    }
    state.SetBytesProcessed(qint64(xml.size()) * state.iterations());
    state.counters["message_MB"] = double(xml.size()) / 1e6;
}
BENCHMARK(BM_ReadCargas)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

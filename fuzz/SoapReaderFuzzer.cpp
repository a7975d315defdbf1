// The SOAP reader on arbitrary bytes: as the answer of a document-style
// operation with nested contracts and arrays (ICargas BuscarCarga), of an RPC
// one with SOAP arrays and variants (ISDMCep ConsultaCep, AS_ApplyUpdates),
// and as a request to either interface. Bad input may only end in the run
// time's own errors, never a crash; what is read is written again, which must
// succeed or refuse cleanly. With bit 8 of the first byte set, the bytes go
// through the multi-reference resolution first (with small limits), whose
// result must be well-formed XML without references, within its size bound,
// and is then read as an RPC answer.
#include <QByteArray>
#include <QXmlStreamReader>
#include <cstdint>
#include <cstdlib>

#include "services/BindingRegistry.h"
#include "services/soap/MultiRefResolver.h"
#include "services/soap/SoapEnvelope.h"
#include "services/soap/SoapErrors.h"

namespace {

using namespace services;
using namespace services::soap;

BindingRegistry& registry()
{
    static BindingRegistry r{ServiceNamespaces()};
    if (!r.isRegistered())
        r.registerAll();
    return r;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const BindingInterface& cargas = *registry().interfaceNamed(u"ICargas");
    const BindingInterface& cep = *registry().interfaceNamed(u"ISDMCep");
    const QByteArray message(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    if (data[0] & 8) {
        const MultiRefLimits limits{.maxReferences = 200, .maxDepth = 6, .maxGrowth = 4, .maxExtraBytes = 64 * 1024};
        QByteArray resolved;
        try {
            resolved = MultiRefResolver::resolve(message, limits);
        } catch (const SoapError&) {
            return 0;
        }
        if (resolved.size() > 4 * message.size() + 64 * 1024 + 4096)
            std::abort(); // grew past its bound
        QXmlStreamReader check(resolved);
        while (!check.atEnd())
            if (check.readNext() == QXmlStreamReader::StartElement && check.attributes().hasAttribute(QStringLiteral("href")))
                std::abort(); // a reference left unresolved
        if (check.hasError())
            std::abort(); // resolution wrote XML that does not parse
        try {
            const BindingOperation& op = *cep.operation(data[0] & 16 ? u"AS_ApplyUpdates" : u"ConsultaCep");
            auto response = SoapEnvelope::readResponse(cep, op, resolved);
            SoapEnvelope::writeResponse(cep, op, *response);
        } catch (const SoapError&) {
        }
        return 0;
    }
    try {
        switch (data[0] % 4) {
        case 0: {
            const BindingOperation& op = *cargas.operation(u"BuscarCarga");
            auto response = SoapEnvelope::readResponse(cargas, op, message);
            SoapEnvelope::writeResponse(cargas, op, *response);
            break;
        }
        case 1: {
            const BindingOperation& op = *cep.operation(u"ConsultaCep");
            auto response = SoapEnvelope::readResponse(cep, op, message);
            SoapEnvelope::writeResponse(cep, op, *response);
            break;
        }
        case 2: {
            const BindingOperation& op = *cep.operation(u"AS_ApplyUpdates");
            auto response = SoapEnvelope::readResponse(cep, op, message);
            SoapEnvelope::writeResponse(cep, op, *response);
            break;
        }
        default: {
            const BindingInterface& iface = data[0] & 4 ? cep : cargas;
            auto [op, request] = SoapEnvelope::readRequest(iface, message);
            SoapEnvelope::writeRequest(iface, *op, *request);
            break;
        }
        }
    } catch (const SoapError&) {
        // refused cleanly: a fault, bad XML, a value that does not fit
    }
    return 0;
}

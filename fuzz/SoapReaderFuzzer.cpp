// The SOAP reader on arbitrary bytes: as the answer of a document-style
// operation with nested contracts and arrays (ICargas BuscarCarga), of an RPC
// one with SOAP arrays and variants (ISDMCep ConsultaCep, AS_ApplyUpdates),
// and as a request to either interface. Bad input may only end in the run
// time's own errors, never a crash; what is read is written again, which must
// succeed or refuse cleanly.
#include <QByteArray>
#include <cstdint>

#include "services/BindingRegistry.h"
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

#pragma once
// Multi-reference values of SOAP-encoded messages: an accessor written as
// <part href="#id0"/> whose value is the element carrying id="id0", usually a
// <multiRef> after the body's first element. Many RPC stacks send answers so
// by default. resolve() writes the message again with every reference
// replaced by its value (the accessor's name and attributes, the value's type,
// namespaces and children), and without the body's independent elements, so
// that it reads like the same message written inline.
//
// A value may itself hold references. Limits keep a small message from
// growing without bound: the number of references resolved, how deeply they
// nest, and the size of the result; a reference that leads back to a value
// being resolved (a cycle) and one to an unknown id are refused. Every
// refusal throws SoapXmlError.
#include <QByteArray>

namespace services::soap {

struct MultiRefLimits {
    int maxReferences = 10000;
    int maxDepth = 32;
    // The resolved message may be this many times the original, plus maxExtraBytes.
    int maxGrowth = 8;
    qint64 maxExtraBytes = 1024 * 1024;
};

class MultiRefResolver {
public:
    // True when message may hold references (a cheap test: the bytes "href=").
    static bool mayHoldReferences(const QByteArray& message);
    // The message with its references resolved, as UTF-8 with its own XML
    // declaration; bad XML throws SoapXmlError as well.
    static QByteArray resolve(const QByteArray& message, const MultiRefLimits& limits = {});
};

} // namespace services::soap

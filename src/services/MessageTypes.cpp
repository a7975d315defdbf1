// The request and response message types of the operations (BindingTables.h).
#include "BindingTables.h"

namespace services {

// A return name from the method information wins. Without one, an operation GetOrder gets
// "GetOrderResult" in document style and "return" in any other.
QString resultPartName(const BindingInterface& iface, const BindingOperation& op)
{
    if (op.hasMethodInfo && !op.returnName.isEmpty())
        return op.returnName;
    return iface.style == InvokeStyle::Document ? op.name + QStringLiteral("Result") : QStringLiteral("return");
}

namespace {

// Types from the table may be nil unless they are enums, and this includes aliases whatever they
// stand for. Among builtins only texts, variants and XML documents may be, so numbers, booleans
// and dates may not.
bool nillableByDefault(const BindingProperty& p)
{
    if (p.type)
        return p.type->kind != TypeKind::Enum;
    return p.builtin == BuiltinType::String || p.builtin == BuiltinType::WideString
        || p.builtin == BuiltinType::Variant || p.builtin == BuiltinType::XmlDocument;
}

// Turns a parameter into a property of a message type, so messages can be handled as ordinary
// contracts.
BindingProperty partOf(const BindingInterface& iface, const BindingParam& param)
{
    BindingProperty p;
    p.name = param.name;
    p.typeName = param.typeName;
    p.builtin = builtinTypeNamed(param.typeName);
    p.type = param.type;
    p.itemName = param.itemName;
    // RPC parts all get the same two flags, whatever was registered. In document style registered
    // flags win over the default, and FlagOptional is removed so that the part is written even
    // when it was never assigned.
    if (iface.style == InvokeStyle::Rpc)
        p.flags = FlagUnqualified | FlagNillable;
    else
        p.flags = (param.registered ? param.flags : (nillableByDefault(p) ? FlagNillable : 0)) & ~FlagOptional;
    return p;
}

} // namespace

// Appends a request and a response type for each operation and links them to it by address, so the
// entries of messageTypes must stay where they are while more are added. A second run on the same
// unit would append another pair for every operation.
void addMessageTypes(BindingUnit& unit)
{
    for (BindingInterface& iface : unit.interfaces) {
        for (BindingOperation& op : iface.operations) {
            BindingType& request = unit.messageTypes.emplace_back();
            request.unit = unit.name;
            request.name = request.xmlName = op.name;
            request.ns = iface.ns;
            // A parameter whose direction is neither In nor Out becomes a part of both messages.
            for (const BindingParam& param : op.params)
                if (param.direction != ParamDirection::Out)
                    request.ownProperties.push_back(partOf(iface, param));
            op.request = &request;

            BindingType& response = unit.messageTypes.emplace_back();
            response.unit = unit.name;
            response.name = response.xmlName = op.name + QStringLiteral("Response");
            response.ns = iface.ns;
            if (!op.resultType.isEmpty()) {
                // The result is dressed up as a parameter so that partOf applies the same flag
                // rules. The return flags count only when method information exists.
                BindingParam result;
                result.name = resultPartName(iface, op);
                result.typeName = op.resultType;
                result.type = op.result;
                result.registered = op.hasMethodInfo;
                result.flags = op.returnFlags;
                result.itemName = op.returnItemName;
                BindingProperty part = partOf(iface, result);
                // A server may answer without a result element: the part is optional.
                part.flags |= FlagOptional;
                response.ownProperties.push_back(part);
            }
            for (const BindingParam& param : op.params)
                if (param.direction != ParamDirection::In)
                    response.ownProperties.push_back(partOf(iface, param));
            op.response = &response;
        }
    }
}

} // namespace services

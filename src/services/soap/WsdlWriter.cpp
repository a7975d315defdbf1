/*
 * Builds the WSDL text for one interface by walking its operations and streaming the document
 * straight into a byte array. A first pass follows the parameter and result types to find the
 * reachable types and gives each namespace a prefix; the schemas, messages, port type, binding and
 * service are then written in that order. These sections refer to each other by name only, so a
 * name composed in one must be composed the same way in the others. One flag, set from the
 * interface's invoke style, chooses between the document/literal and RPC/encoded forms throughout.
 */
#include "WsdlWriter.h"

#include <QMap>
#include <QSet>
#include <QXmlStreamWriter>
#include <vector>

#include "SoapEnvelope.h"
#include "SoapNames.h"

namespace services::soap {

namespace {

const QString kWsdlNs = QStringLiteral("http://schemas.xmlsoap.org/wsdl/");
const QString kWsdlSoapNs = QStringLiteral("http://schemas.xmlsoap.org/wsdl/soap/");
const QString kHttpTransport = QStringLiteral("http://schemas.xmlsoap.org/soap/http");

// Holds the state of one document: the writer and the type tables that collect() fills. An
// instance is good for a single write(), since a second call would append another document to the
// same array.
class Wsdl {
public:
    // Keeps a reference to iface and writes into out as it goes, so both must outlive the object.
    // Only the Rpc style gives the encoded form; any other style is written as document/literal.
    Wsdl(const BindingInterface& iface, QByteArray& out)
        : iface_(iface)
        , encoded_(iface.style == InvokeStyle::Rpc)
        , xml_(&out)
    {
        xml_.setAutoFormatting(true);
        xml_.setAutoFormattingIndent(1);
    }

    void write(const QString& endpoint)
    {
        // Must come first: all prefixes are declared on the root element, so every namespace has
        // to be known before its start tag is written.
        collect();
        xml_.writeStartDocument();
        xml_.writeStartElement(QStringLiteral("wsdl:definitions"));
        xml_.writeAttribute(QStringLiteral("name"), iface_.name);
        xml_.writeAttribute(QStringLiteral("targetNamespace"), iface_.ns);
        xml_.writeNamespace(kWsdlNs, QStringLiteral("wsdl"));
        // In this document "soap" stands for the WSDL SOAP binding namespace, not for the envelope
        // namespace of the messages.
        xml_.writeNamespace(kWsdlSoapNs, QStringLiteral("soap"));
        xml_.writeNamespace(xsdNs(), QStringLiteral("xs"));
        if (encoded_)
            xml_.writeNamespace(encodingNs(), QStringLiteral("soapenc"));
        xml_.writeNamespace(iface_.ns, QStringLiteral("tns"));
        // The interface's own namespace is in the map too, but it was declared just above; a
        // second xmlns:tns on the same element would not be well-formed.
        for (auto it = prefixes_.cbegin(); it != prefixes_.cend(); ++it)
            if (it.key() != iface_.ns)
                xml_.writeNamespace(it.key(), it.value());
        writeTypes();
        writeMessages();
        writePortType();
        writeBinding();
        writeService(endpoint);
        xml_.writeEndElement();
        xml_.writeEndDocument();
    }

private:
    // Every type the operations reach, grouped by namespace, in first-use order.
    void collect()
    {
        // Inserted before any type is reached, so types in the interface's namespace share "tns"
        // and the map already has size 1 when the first generated prefix is numbered.
        prefixes_.insert(iface_.ns, QStringLiteral("tns"));
        for (const BindingOperation& op : iface_.operations) {
            for (const BindingParam& p : op.params)
                reach(p.type);
            reach(op.result);
        }
    }

    // Depth-first walk from one type to the types it refers to. A null type stands for a builtin
    // value and ends the walk, as does a type seen before.
    void reach(const BindingType* type)
    {
        if (!type || reached_.contains(type))
            return;
        // Marked before the recursion below, so a class with a property of its own type, or two
        // classes that refer to each other, do not recurse for ever.
        reached_.insert(type);
        const QString& ns = type->ns;
        // The map's size is the next number: with only "tns" present the first foreign namespace
        // becomes q1, the next one q2.
        if (!prefixes_.contains(ns))
            prefixes_.insert(ns, QStringLiteral("q%1").arg(prefixes_.size()));
        // Tests typesByNs_ and not prefixes_, because the interface's namespace has a prefix from
        // the start but belongs in nsOrder_ only once a type lives in it.
        if (!typesByNs_.contains(ns))
            nsOrder_.push_back(ns);
        typesByNs_[ns].push_back(type);
        if (type->kind == TypeKind::Element) {
            reach(type->base);
        } else if (type->kind == TypeKind::Class) {
            for (const BindingProperty& p : type->ownProperties)
                reach(p.type);
        } else {
            // Arrays lead on to their item type; for an array of builtins itemType is null and the
            // call returns at once.
            reach(type->itemType);
        }
    }

    // Valid only for types whose namespace collect() has seen; for another namespace the lookup
    // gives an empty prefix and the name would start with a colon.
    QString qname(const BindingType& type) const { return prefixes_.value(type.ns) + QLatin1Char(':') + type.xmlName; }

    // The schema type of a value: a builtin, a registered type, a byte array as base64.
    QString typeRef(const BindingType* type, BuiltinType builtin) const
    {
        if (!type)
            return QStringLiteral("xs:") + xmlSchemaTypeName(builtin);
        // An alias is replaced by its builtin wherever it is used, so a reference never names the
        // alias's own simple type, although the schema still defines it.
        if (type->kind == TypeKind::Alias)
            return QStringLiteral("xs:") + xmlSchemaTypeName(type->itemBuiltin);
        // The same test (no item type, Byte items) recurs in writeElement and writeArray; the
        // three must agree, or a reference and its definition would describe different content.
        if (type->kind == TypeKind::Array && !type->itemType && type->itemBuiltin == BuiltinType::Byte)
            return QStringLiteral("xs:base64Binary");
        return qname(type->contractClass());
    }

    // One schema per target namespace: tools that key schemas by namespace
    // (node-soap among them) keep only one of two with the same namespace, so
    // the operations' wrapper elements share the schema of the types that
    // live in the interface's own namespace.
    void writeTypes()
    {
        xml_.writeStartElement(QStringLiteral("wsdl:types"));
        // The literal form needs this schema even when no reachable type lives in the interface's
        // namespace, because the messages refer to the wrapper elements in it. The encoded form
        // has no wrappers here, as its message parts refer to types directly.
        if (!encoded_) {
            schemaStart(iface_.ns, importsExcept(iface_.ns));
            for (const BindingOperation& op : iface_.operations) {
                writeWrapper(*op.request);
                writeWrapper(*op.response);
            }
            // Does nothing if the namespace has no types: the lookup then yields an empty list.
            writeSchemaTypes(iface_.ns);
            xml_.writeEndElement();
        }
        for (const QString& ns : nsOrder_) {
            // Already written above together with the wrappers.
            if (!encoded_ && ns == iface_.ns)
                continue;
            schemaStart(ns, importsExcept(ns));
            writeSchemaTypes(ns);
            xml_.writeEndElement();
        }
        xml_.writeEndElement();
    }

    // Leaves xs:schema open; the caller adds the definitions and closes it. The imports have to
    // come first, since XML Schema allows them only ahead of the definitions.
    void schemaStart(const QString& ns, const std::vector<QString>& imports)
    {
        xml_.writeStartElement(QStringLiteral("xs:schema"));
        xml_.writeAttribute(QStringLiteral("targetNamespace"), ns);
        xml_.writeAttribute(QStringLiteral("elementFormDefault"), encoded_ ? QStringLiteral("unqualified")
                                                                           : QStringLiteral("qualified"));
        for (const QString& other : imports) {
            // No schemaLocation is given, because the imported schemas stand beside this one in
            // the same wsdl:types, apart from the SOAP encoding schema, which is a published one.
            xml_.writeEmptyElement(QStringLiteral("xs:import"));
            xml_.writeAttribute(QStringLiteral("namespace"), other);
        }
    }

    // Lists every other namespace that holds a reached type, whether or not this schema uses it.
    // With types in A, B and C, the schema of B imports A and C.
    std::vector<QString> importsExcept(const QString& ns) const
    {
        std::vector<QString> imports;
        // Needed for soapenc:Array and soapenc:arrayType, from which writeArray derives the
        // encoded array types.
        if (encoded_)
            imports.push_back(encodingNs());
        for (const QString& other : nsOrder_)
            if (other != ns)
                imports.push_back(other);
        return imports;
    }

    // The global element that a document-style message consists of, with one child for each part.
    // A message without parts still gets its element, with an empty sequence.
    void writeWrapper(const BindingType& message)
    {
        xml_.writeStartElement(QStringLiteral("xs:element"));
        xml_.writeAttribute(QStringLiteral("name"), message.xmlName);
        xml_.writeStartElement(QStringLiteral("xs:complexType"));
        xml_.writeStartElement(QStringLiteral("xs:sequence"));
        for (const BindingProperty& p : message.ownProperties)
            writeElement(p);
        xml_.writeEndElement();
        xml_.writeEndElement();
        xml_.writeEndElement();
    }

    // The types and global elements of one namespace, inside its schema.
    void writeSchemaTypes(const QString& ns)
    {
        QSet<QString> written;
        for (const BindingType* type : typesByNs_.value(ns)) {
            switch (type->kind) {
            case TypeKind::Class:
                // reached_ tells types apart by address, so two distinct class objects can carry
                // the same name in one namespace. A schema may define a name once, so the first
                // one reached is written and later ones are dropped.
                if (!written.contains(type->xmlName)) {
                    written.insert(type->xmlName);
                    writeComplexType(*type);
                }
                break;
            case TypeKind::Element:
                break; // below, after the types
            case TypeKind::Enum: writeEnum(*type); break;
            case TypeKind::Array: writeArray(*type); break;
            case TypeKind::Alias:
                xml_.writeStartElement(QStringLiteral("xs:simpleType"));
                xml_.writeAttribute(QStringLiteral("name"), type->xmlName);
                xml_.writeEmptyElement(QStringLiteral("xs:restriction"));
                xml_.writeAttribute(QStringLiteral("base"), QStringLiteral("xs:") + xmlSchemaTypeName(type->itemBuiltin));
                xml_.writeEndElement();
                break;
            }
        }
        // Global elements are written for the literal form only. They use a name set of their own
        // because XML Schema keeps element and type names apart: an element may share its name
        // with a complex type.
        if (!encoded_) {
            QSet<QString> elements;
            for (const BindingType* type : typesByNs_.value(ns)) {
                if (type->kind != TypeKind::Element || elements.contains(type->xmlName))
                    continue;
                elements.insert(type->xmlName);
                xml_.writeEmptyElement(QStringLiteral("xs:element"));
                xml_.writeAttribute(QStringLiteral("name"), type->xmlName);
                xml_.writeAttribute(QStringLiteral("nillable"), QStringLiteral("true"));
                // Relies on reach() having followed the base, which gives its namespace a prefix
                // and puts the type in one of the schemas.
                xml_.writeAttribute(QStringLiteral("type"), qname(*type->base));
            }
        }
    }

    void writeComplexType(const BindingType& type)
    {
        xml_.writeStartElement(QStringLiteral("xs:complexType"));
        xml_.writeAttribute(QStringLiteral("name"), type.xmlName);
        xml_.writeStartElement(QStringLiteral("xs:sequence"));
        for (const BindingProperty& p : type.ownProperties)
            writeElement(p);
        xml_.writeEndElement();
        xml_.writeEndElement();
    }

    // One property or message part as an element of its sequence.
    void writeElement(const BindingProperty& p)
    {
        const bool xmlDocument = !p.type && p.builtin == BuiltinType::XmlDocument;
        // The document's root stands directly in the parent sequence, so there is no element named
        // after the property, only a wildcard that may be absent.
        if (xmlDocument && (p.flags & FlagElementRef)) {
            xml_.writeEmptyElement(QStringLiteral("xs:any"));
            xml_.writeAttribute(QStringLiteral("minOccurs"), QStringLiteral("0"));
            xml_.writeAttribute(QStringLiteral("processContents"), QStringLiteral("lax"));
            return;
        }
        // An unbounded array has no element around its items: the item element itself repeats in
        // the parent. A property Tags with item name Tag becomes one element named Tag with
        // maxOccurs unbounded, and Tags does not appear.
        const bool repeated = (p.flags & FlagUnbounded) && p.type && p.type->kind == TypeKind::Array;
        // True when the property's item name differs from the one in the array's named type, so
        // that type cannot be referred to. If the type says "string" and the property says "Tag",
        // the element gets an inline type with Tag items. Byte arrays are left out because base64
        // text has no item elements.
        const bool ownItemName = !encoded_ && !repeated && p.type && p.type->kind == TypeKind::Array
            && !p.itemName.isEmpty() && p.itemName != p.type->itemXmlName()
            && !(!p.type->itemType && p.type->itemBuiltin == BuiltinType::Byte);
        const bool inlineType = xmlDocument || ownItemName;
        // An element with an inline type needs a start tag and a matching end; the others are
        // complete with their attributes. The branches below close exactly what is opened here.
        if (inlineType)
            xml_.writeStartElement(QStringLiteral("xs:element"));
        else
            xml_.writeEmptyElement(QStringLiteral("xs:element"));
        // In the encoded form every value may be left out or nil, whatever its flags say. A
        // repeated item needs minOccurs 0 so that an empty array is valid.
        if ((p.flags & FlagOptional) || repeated || encoded_)
            xml_.writeAttribute(QStringLiteral("minOccurs"), QStringLiteral("0"));
        if (repeated)
            xml_.writeAttribute(QStringLiteral("maxOccurs"), QStringLiteral("unbounded"));
        xml_.writeAttribute(QStringLiteral("name"), repeated && !p.itemName.isEmpty() ? p.itemName : p.name);
        if ((p.flags & FlagNillable) || encoded_)
            xml_.writeAttribute(QStringLiteral("nillable"), QStringLiteral("true"));
        // Overrides the schema's elementFormDefault, which is "qualified" in the literal form.
        // Encoded schemas are unqualified already, so the attribute would add nothing there.
        if ((p.flags & FlagUnqualified) && !encoded_)
            xml_.writeAttribute(QStringLiteral("form"), QStringLiteral("unqualified"));
        if (repeated) {
            // The type of one item, not of the array, since each occurrence of the element holds a
            // single item.
            xml_.writeAttribute(QStringLiteral("type"), typeRef(p.type->itemType, p.type->itemBuiltin));
            return;
        }
        // Without the element-reference flag the document sits inside an element named after the
        // property, whose content is exactly one element of any kind.
        if (xmlDocument) {
            xml_.writeStartElement(QStringLiteral("xs:complexType"));
            xml_.writeStartElement(QStringLiteral("xs:sequence"));
            xml_.writeEmptyElement(QStringLiteral("xs:any"));
            xml_.writeAttribute(QStringLiteral("processContents"), QStringLiteral("lax"));
            xml_.writeEndElement();
            xml_.writeEndElement();
            xml_.writeEndElement();
            return;
        }
        if (ownItemName) {
            // The property names its items itself: the array's type, inline.
            xml_.writeStartElement(QStringLiteral("xs:complexType"));
            writeArrayItems(*p.type, p.itemName);
            xml_.writeEndElement();
            xml_.writeEndElement();
            return;
        }
        xml_.writeAttribute(QStringLiteral("type"), typeRef(p.type, p.builtin));
    }

    // Members become the allowed strings of the type, in the order in which the binding lists
    // them.
    void writeEnum(const BindingType& type)
    {
        xml_.writeStartElement(QStringLiteral("xs:simpleType"));
        xml_.writeAttribute(QStringLiteral("name"), type.xmlName);
        xml_.writeStartElement(QStringLiteral("xs:restriction"));
        xml_.writeAttribute(QStringLiteral("base"), QStringLiteral("xs:string"));
        for (const QString& member : type.members) {
            xml_.writeEmptyElement(QStringLiteral("xs:enumeration"));
            xml_.writeAttribute(QStringLiteral("value"), member);
        }
        xml_.writeEndElement();
        xml_.writeEndElement();
    }

    // The content of a literal array type, shared by the named types and the inline ones; the
    // caller opens and closes the surrounding complexType. Zero occurrences stand for an empty
    // array.
    void writeArrayItems(const BindingType& array, const QString& itemName)
    {
        xml_.writeStartElement(QStringLiteral("xs:sequence"));
        xml_.writeEmptyElement(QStringLiteral("xs:element"));
        xml_.writeAttribute(QStringLiteral("minOccurs"), QStringLiteral("0"));
        xml_.writeAttribute(QStringLiteral("maxOccurs"), QStringLiteral("unbounded"));
        xml_.writeAttribute(QStringLiteral("name"), itemName);
        // Only items of a registered type other than an enum may be nil; builtin items and enum
        // members are written without nillable.
        if (array.itemType && array.itemType->kind != TypeKind::Enum)
            xml_.writeAttribute(QStringLiteral("nillable"), QStringLiteral("true"));
        xml_.writeAttribute(QStringLiteral("type"), typeRef(array.itemType, array.itemBuiltin));
        xml_.writeEndElement();
    }

    void writeArray(const BindingType& array)
    {
        if (!array.itemType && array.itemBuiltin == BuiltinType::Byte) {
            // A byte array (a WCF stream body) travels as base64.
            xml_.writeStartElement(QStringLiteral("xs:simpleType"));
            xml_.writeAttribute(QStringLiteral("name"), array.xmlName);
            xml_.writeEmptyElement(QStringLiteral("xs:restriction"));
            xml_.writeAttribute(QStringLiteral("base"), QStringLiteral("xs:base64Binary"));
            xml_.writeEndElement();
            return;
        }
        xml_.writeStartElement(QStringLiteral("xs:complexType"));
        xml_.writeAttribute(QStringLiteral("name"), array.xmlName);
        // WSDL 1.1 describes an encoded array as a restriction of soapenc:Array whose
        // wsdl:arrayType names the item type: items of type q1:Item give "q1:Item[]". No item
        // element is declared, so item names play no part here.
        if (encoded_) {
            xml_.writeStartElement(QStringLiteral("xs:complexContent"));
            xml_.writeStartElement(QStringLiteral("xs:restriction"));
            xml_.writeAttribute(QStringLiteral("base"), QStringLiteral("soapenc:Array"));
            xml_.writeEmptyElement(QStringLiteral("xs:attribute"));
            xml_.writeAttribute(QStringLiteral("ref"), QStringLiteral("soapenc:arrayType"));
            // Given by namespace, so the writer looks up the prefix declared on the root and
            // writes wsdl:arrayType.
            xml_.writeAttribute(kWsdlNs, QStringLiteral("arrayType"),
                                typeRef(array.itemType, array.itemBuiltin) + QStringLiteral("[]"));
            xml_.writeEndElement();
            xml_.writeEndElement();
        } else {
            writeArrayItems(array, array.itemXmlName());
        }
        xml_.writeEndElement();
    }

    // The one source of message names, used both where messages are defined and where the port
    // type refers to them. For operation Get of interface Foo it gives GetRequest and GetResponse
    // when encoded, Foo_Get_InputMessage and Foo_Get_OutputMessage otherwise.
    QString messageName(const BindingOperation& op, bool response) const
    {
        return encoded_ ? op.name + (response ? QStringLiteral("Response") : QStringLiteral("Request"))
                        : iface_.name + QLatin1Char('_') + op.name
                + (response ? QStringLiteral("_OutputMessage") : QStringLiteral("_InputMessage"));
    }

    void writeMessages()
    {
        for (const BindingOperation& op : iface_.operations) {
            for (bool response : {false, true}) {
                const BindingType& message = response ? *op.response : *op.request;
                xml_.writeStartElement(QStringLiteral("wsdl:message"));
                xml_.writeAttribute(QStringLiteral("name"), messageName(op, response));
                if (encoded_) {
                    // Encoded messages list each part with its type, so a message without parts is
                    // an empty wsdl:message.
                    for (const BindingProperty& p : message.ownProperties) {
                        xml_.writeEmptyElement(QStringLiteral("wsdl:part"));
                        xml_.writeAttribute(QStringLiteral("name"), p.name);
                        xml_.writeAttribute(QStringLiteral("type"), typeRef(p.type, p.builtin));
                    }
                } else {
                    // Literal messages have a single part that points to the wrapper element. The
                    // reference holds because writeTypes() puts the wrappers in the schema of the
                    // interface's own namespace, which is "tns".
                    xml_.writeEmptyElement(QStringLiteral("wsdl:part"));
                    xml_.writeAttribute(QStringLiteral("name"), QStringLiteral("parameters"));
                    xml_.writeAttribute(QStringLiteral("element"), QStringLiteral("tns:") + message.xmlName);
                }
                xml_.writeEndElement();
            }
        }
    }

    void writePortType()
    {
        xml_.writeStartElement(QStringLiteral("wsdl:portType"));
        xml_.writeAttribute(QStringLiteral("name"), iface_.name);
        for (const BindingOperation& op : iface_.operations) {
            xml_.writeStartElement(QStringLiteral("wsdl:operation"));
            xml_.writeAttribute(QStringLiteral("name"), op.name);
            // Input before output marks a request-response operation in WSDL; the reverse order
            // would mean that the server speaks first.
            xml_.writeEmptyElement(QStringLiteral("wsdl:input"));
            xml_.writeAttribute(QStringLiteral("message"), QStringLiteral("tns:") + messageName(op, false));
            xml_.writeEmptyElement(QStringLiteral("wsdl:output"));
            xml_.writeAttribute(QStringLiteral("message"), QStringLiteral("tns:") + messageName(op, true));
            xml_.writeEndElement();
        }
        xml_.writeEndElement();
    }

    void writeBody()
    {
        xml_.writeEmptyElement(QStringLiteral("soap:body"));
        if (encoded_) {
            xml_.writeAttribute(QStringLiteral("use"), QStringLiteral("encoded"));
            xml_.writeAttribute(QStringLiteral("encodingStyle"), encodingNs());
            // In the RPC form no schema element describes the operation's wrapper, so its
            // namespace is stated here. In the literal form it follows from the element the
            // message part refers to.
            xml_.writeAttribute(QStringLiteral("namespace"), iface_.ns);
        } else {
            xml_.writeAttribute(QStringLiteral("use"), QStringLiteral("literal"));
        }
    }

    // Ties the abstract port type to SOAP over HTTP. Operations are matched to those of the port
    // type by name, so both loops must write the same op.name.
    void writeBinding()
    {
        xml_.writeStartElement(QStringLiteral("wsdl:binding"));
        xml_.writeAttribute(QStringLiteral("name"), iface_.name + QStringLiteral("Binding"));
        xml_.writeAttribute(QStringLiteral("type"), QStringLiteral("tns:") + iface_.name);
        xml_.writeEmptyElement(QStringLiteral("soap:binding"));
        xml_.writeAttribute(QStringLiteral("style"), encoded_ ? QStringLiteral("rpc") : QStringLiteral("document"));
        xml_.writeAttribute(QStringLiteral("transport"), kHttpTransport);
        for (const BindingOperation& op : iface_.operations) {
            xml_.writeStartElement(QStringLiteral("wsdl:operation"));
            xml_.writeAttribute(QStringLiteral("name"), op.name);
            xml_.writeEmptyElement(QStringLiteral("soap:operation"));
            xml_.writeAttribute(QStringLiteral("soapAction"), op.soapAction);
            xml_.writeAttribute(QStringLiteral("style"), encoded_ ? QStringLiteral("rpc") : QStringLiteral("document"));
            xml_.writeStartElement(QStringLiteral("wsdl:input"));
            writeBody();
            xml_.writeEndElement();
            xml_.writeStartElement(QStringLiteral("wsdl:output"));
            writeBody();
            xml_.writeEndElement();
            xml_.writeEndElement();
        }
        xml_.writeEndElement();
    }

    void writeService(const QString& endpoint)
    {
        xml_.writeStartElement(QStringLiteral("wsdl:service"));
        xml_.writeAttribute(QStringLiteral("name"), iface_.name + QStringLiteral("Service"));
        xml_.writeStartElement(QStringLiteral("wsdl:port"));
        xml_.writeAttribute(QStringLiteral("name"), iface_.name + QStringLiteral("Port"));
        // Must equal the name that writeBinding() gives the binding, with the prefix of the target
        // namespace.
        xml_.writeAttribute(QStringLiteral("binding"), QStringLiteral("tns:") + iface_.name + QStringLiteral("Binding"));
        xml_.writeEmptyElement(QStringLiteral("soap:address"));
        xml_.writeAttribute(QStringLiteral("location"),
                            endpoint.isEmpty() ? QStringLiteral("http://localhost/") + iface_.name : endpoint);
        xml_.writeEndElement();
        xml_.writeEndElement();
    }

    const BindingInterface& iface_;
    const bool encoded_;
    QXmlStreamWriter xml_;
    // Sorted by namespace, so the declarations on the root come out in the same order on each run.
    QMap<QString, QString> prefixes_; // namespace -> prefix
    // Fixes the order of the schemas and imports, as the hash below has no dependable order and is
    // used for lookups only.
    std::vector<QString> nsOrder_;
    QHash<QString, std::vector<const BindingType*>> typesByNs_;
    QSet<const BindingType*> reached_;
};

} // namespace

// The writer object lives only for the one statement, so it is gone before the array it writes to
// is returned.
QByteArray writeWsdl(const BindingRegistry&, const BindingInterface& iface, const QString& endpoint)
{
    QByteArray out;
    Wsdl(iface, out).write(endpoint);
    return out;
}

} // namespace services::soap

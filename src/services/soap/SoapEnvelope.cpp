#include "SoapEnvelope.h"

#include <QBuffer>
#include <QXmlStreamReader>

#include "ByteScan.h"
#include "ContractReader.h"
#include "ContractWriter.h"
#include "MultiRefResolver.h"
#include "SoapErrors.h"
#include "XmlOut.h"

namespace services::soap {

SoapEncoding encodingOf(const BindingInterface& iface)
{
    return iface.style == InvokeStyle::Document ? SoapEncoding::Literal : SoapEncoding::Encoded;
}

QString charsetOf(const BindingInterface& iface)
{
    return iface.encoding.compare(QLatin1String("ISO-8859-1"), Qt::CaseInsensitive) == 0 ? QStringLiteral("ISO-8859-1")
                                                                                          : QStringLiteral("UTF-8");
}

namespace {

QByteArray declaration(const QString& charset)
{
    return "<?xml version=\"1.0\" encoding=\"" + charset.toLatin1() + "\"?>";
}

// Appends text in the charset: UTF-8, or ISO-8859-1 with every character
// outside it as a reference (names and markup are ASCII, so only text and
// attribute values can hold such characters).
void appendEncoded(QByteArray& out, QStringView text, bool latin1)
{
    if (!latin1) {
        out.append(text.toUtf8());
        return;
    }
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < 0x100) {
            out.append(char(c));
        } else if (QChar::isHighSurrogate(c) && i + 1 < text.size()) {
            out.append("&#" + QByteArray::number(QChar::surrogateToUcs4(c, text.at(i + 1).unicode())) + ';');
            ++i;
        } else {
            out.append("&#" + QByteArray::number(uint(c)) + ';');
        }
    }
}

QByteArray encode(const QString& text, const QString& charset)
{
    QByteArray out = declaration(charset);
    appendEncoded(out, text, charset != u"UTF-8");
    return out;
}

QByteArray writeMessage(const BindingInterface& iface, const BindingType& wrapper, const DataContract& contract)
{
    const QString charset = charsetOf(iface);
    const bool latin1 = charset != u"UTF-8";
    QByteArray message = declaration(charset);
    QString text;
    text.reserve(40 * 1024);
    XmlOut out(text, [&](QString& chunk) {
        appendEncoded(message, chunk, latin1);
        chunk.resize(0);
    });
    const SoapEncoding encoding = encodingOf(iface);
    out.startPrefixed(kSoapPrefix, QStringLiteral("Envelope"));
    out.declarePrefix(kSoapPrefix, envelopeNs());
    out.declarePrefix(kXsiPrefix, xsiNs());
    out.declarePrefix(kXsdPrefix, xsdNs());
    if (encoding == SoapEncoding::Encoded) {
        out.declarePrefix(kEncPrefix, encodingNs());
        out.attribute(QLatin1StringView("soap:encodingStyle"), encodingNs());
    }
    out.startPrefixed(kSoapPrefix, QStringLiteral("Body"));
    ContractWriter writer(out, encoding);
    if (encoding == SoapEncoding::Encoded) {
        // The wrapper with a prefix of its own, so the unqualified parts need no undeclaration.
        out.startPrefixed(QLatin1StringView("m"), wrapper.xmlName);
        out.declarePrefix(QLatin1StringView("m"), wrapper.ns);
    } else {
        out.start(wrapper.ns, wrapper.xmlName);
    }
    writer.writeMembers(contract);
    out.finish();
    appendEncoded(message, text, latin1);
    return message;
}

// node-soap writes xsi:nil without declaring the xsi prefix anywhere. Where
// the message uses that prefix and declares it nowhere, the declaration is
// added to the root element, so that nil reads as nil instead of failing.
QByteArray withXsiDeclared(const QByteArray& message)
{
    // The declaration first: it stands near the start, where the prefix's
    // absence is only known at the end.
    if (holdsBytes(message, "xmlns:xsi") || !holdsBytes(message, "xsi:"))
        return message;
    qsizetype root = 0;
    for (;;) {
        root = message.indexOf('<', root);
        if (root < 0 || root + 1 >= message.size())
            return message;
        const char next = message.at(root + 1);
        if (next != '?' && next != '!')
            break;
        ++root;
    }
    qsizetype nameEnd = root + 1;
    while (nameEnd < message.size() && !QChar::isSpace(uchar(message.at(nameEnd))) && message.at(nameEnd) != '>'
           && message.at(nameEnd) != '/')
        ++nameEnd;
    QByteArray fixed = message;
    fixed.insert(nameEnd, " xmlns:xsi=\"" + xsiNs().toUtf8() + '"');
    return fixed;
}

const QString& envelope12Ns()
{
    static const QString ns = QStringLiteral("http://www.w3.org/2003/05/soap-envelope");
    return ns;
}

bool isEnvelopeNs(QStringView ns)
{
    return ns == envelopeNs() || ns == envelope12Ns();
}

// The text of the first child named name of the element xml stands on, the
// rest skipped up to the element's end (SOAP 1.2: Code/Value, Reason/Text).
QString firstChildText(QXmlStreamReader& xml, QStringView name)
{
    QString text;
    bool found = false;
    while (xml.readNextStartElement()) {
        if (!found && xml.name() == name) {
            text = xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
            found = true;
        } else {
            xml.skipCurrentElement();
        }
    }
    return text;
}

// A fault's code and text, SOAP 1.1 (faultcode, faultstring) or shaped as in
// SOAP 1.2 (Code/Value with its Subcode/Value, Reason/Text).
[[noreturn]] void readFault(QXmlStreamReader& xml, ContractReader& reader)
{
    QString code;
    QString text;
    while (xml.readNextStartElement()) {
        const QStringView name = xml.name();
        if (name == u"faultcode") {
            code = xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
        } else if (name == u"faultstring") {
            text = xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
        } else if (name == u"Code") {
            while (xml.readNextStartElement()) {
                if (xml.name() == u"Value" && code.isEmpty())
                    code = xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
                else if (xml.name() == u"Subcode") {
                    const QString subcode = firstChildText(xml, u"Value");
                    if (!subcode.isEmpty())
                        code += QLatin1Char('/') + subcode;
                } else
                    xml.skipCurrentElement();
            }
        } else if (name == u"Reason") {
            text = firstChildText(xml, u"Text");
        } else {
            xml.skipCurrentElement();
        }
    }
    if (xml.hasError())
        reader.fail(xml.errorString());
    throw SoapFault(code, text);
}

// Moves xml to the first element inside the envelope's Body; throws SoapFault for a fault.
void enterBody(QXmlStreamReader& xml, ContractReader& reader)
{
    int level = 0; // 0 outside, 1 in Envelope, 2 in Body
    QString ns;    // the envelope's namespace
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (level == 0) {
                // A SOAP 1.2 envelope is read too, for the fault a server answers with.
                if (xml.name() != u"Envelope" || !isEnvelopeNs(xml.namespaceUri()))
                    reader.fail(QStringLiteral("not a SOAP 1.1 envelope (found %1)").arg(xml.qualifiedName()));
                ns = xml.namespaceUri().toString();
                level = 1;
            } else if (level == 1) {
                if (xml.name() == u"Body" && xml.namespaceUri() == ns)
                    level = 2;
                else
                    xml.skipCurrentElement(); // Header
            } else {
                if (xml.name() == u"Fault" && isEnvelopeNs(xml.namespaceUri()))
                    readFault(xml, reader);
                return;
            }
        } else if (token == QXmlStreamReader::EndElement) {
            reader.fail(level == 2 ? QStringLiteral("the SOAP body is empty") : QStringLiteral("no SOAP body"));
        } else if (token == QXmlStreamReader::EntityReference) {
            reader.unresolvedEntity();
        }
    }
    reader.fail(xml.hasError() ? xml.errorString() : QStringLiteral("no SOAP envelope"));
}

// Whether the message may hold a document type declaration (where entities
// are declared): false once its prolog (white space, the XML declaration,
// processing instructions, comments) has been read up to a '<' that starts
// no declaration, which the parser takes as the root element or refuses;
// true for anything else, left to the parser.
bool mayHoldDoctype(const QByteArray& message)
{
    const qsizetype size = message.size();
    qsizetype i = message.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    for (;;) {
        while (i < size && (message[i] == ' ' || message[i] == '\t' || message[i] == '\r' || message[i] == '\n'))
            ++i;
        if (i + 1 >= size || message[i] != '<')
            return true;
        const char next = message[i + 1];
        if (next == '?') {
            const qsizetype end = message.indexOf("?>", i + 2);
            if (end < 0)
                return true;
            i = end + 2;
        } else if (next == '!') {
            if (!QByteArrayView(message).sliced(i).startsWith("<!--"))
                return true;
            const qsizetype end = message.indexOf("-->", i + 4);
            if (end < 0)
                return true;
            i = end + 3;
        } else {
            return false;
        }
    }
}

// Qt's parser leaves a reference to an external entity out of the text
// without a word (it fetches nothing, rightly). Such a message is refused:
// its values would be missing the entity's text.
void refuseExternalEntities(const QByteArray& message)
{
    if (!mayHoldDoctype(message) || !holdsBytes(message, "<!ENTITY"))
        return;
    QXmlStreamReader xml(message);
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement || token == QXmlStreamReader::Invalid)
            return; // no DTD before the root, or bad XML the reader reports
        if (token != QXmlStreamReader::DTD)
            continue;
        for (const auto& entity : xml.entityDeclarations()) {
            if (entity.systemId().isEmpty() && entity.publicId().isEmpty())
                continue;
            if (holdsBytes(message, '&' + entity.name().toUtf8() + ';'))
                throw SoapXmlError(QStringLiteral("the entity &%1; cannot be resolved").arg(entity.name().left(40)));
        }
        return;
    }
}

// The message as the reader takes it: xsi declared where node-soap forgets
// it, multi-reference values of SOAP-encoded messages resolved.
QByteArray prepared(const QByteArray& message, SoapEncoding encoding)
{
    refuseExternalEntities(message);
    QByteArray text = withXsiDeclared(message);
    if (encoding == SoapEncoding::Encoded && MultiRefResolver::mayHoldReferences(text))
        text = MultiRefResolver::resolve(text);
    return text;
}

void expectEnd(QXmlStreamReader& xml, ContractReader& reader)
{
    while (!xml.atEnd())
        xml.readNext();
    if (xml.hasError())
        reader.fail(xml.errorString());
}

} // namespace

std::unique_ptr<DataContract> SoapEnvelope::newRequest(const BindingOperation& op)
{
    return std::make_unique<DataContract>(*op.request);
}

std::unique_ptr<DataContract> SoapEnvelope::newResponse(const BindingOperation& op)
{
    return std::make_unique<DataContract>(*op.response);
}

QByteArray SoapEnvelope::writeRequest(const BindingInterface& iface, const BindingOperation& op,
                                      const DataContract& request)
{
    if (&request.type() != op.request)
        throw SoapXmlError(QStringLiteral("%1: the request is a %2").arg(op.name, request.type().name));
    return writeMessage(iface, *op.request, request);
}

QByteArray SoapEnvelope::writeResponse(const BindingInterface& iface, const BindingOperation& op,
                                       const DataContract& response)
{
    if (&response.type() != op.response)
        throw SoapXmlError(QStringLiteral("%1: the response is a %2").arg(op.name, response.type().name));
    return writeMessage(iface, *op.response, response);
}

QByteArray SoapEnvelope::writeFault(const QString& code, const QString& text)
{
    QString out;
    XmlOut xml(out);
    xml.startPrefixed(kSoapPrefix, QStringLiteral("Envelope"));
    xml.declarePrefix(kSoapPrefix, envelopeNs());
    xml.startPrefixed(kSoapPrefix, QStringLiteral("Body"));
    xml.startPrefixed(kSoapPrefix, QStringLiteral("Fault"));
    static const QString none;
    xml.start(none, QStringLiteral("faultcode"));
    xml.text(code);
    xml.end();
    xml.start(none, QStringLiteral("faultstring"));
    xml.text(text);
    xml.finish();
    return encode(out, QStringLiteral("UTF-8"));
}

std::unique_ptr<DataContract> SoapEnvelope::readResponse(const BindingInterface& iface, const BindingOperation& op,
                                                         const QByteArray& message)
{
    // Read through a device, so that the reader decodes the text a block at a time.
    const SoapEncoding encoding = encodingOf(iface);
    const QByteArray text = prepared(message, encoding);
    QBuffer device(const_cast<QByteArray*>(&text));
    device.open(QIODevice::ReadOnly);
    QXmlStreamReader xml(&device);
    ContractReader reader(xml, encoding);
    enterBody(xml, reader);
    if (xml.name() != op.response->xmlName)
        reader.fail(QStringLiteral("expected %1, found %2").arg(op.response->xmlName, xml.name()));
    std::unique_ptr<DataContract> response;
    if (encoding == SoapEncoding::Encoded) {
        // RPC: the result is the first part whatever its name.
        response = newResponse(op);
        reader.readRpcParts(*response, !op.resultType.isEmpty());
    } else {
        response = reader.readContract(*op.response);
    }
    expectEnd(xml, reader);
    return response;
}

std::pair<const BindingOperation*, std::unique_ptr<DataContract>>
SoapEnvelope::readRequest(const BindingInterface& iface, const QByteArray& message)
{
    const QByteArray text = prepared(message, encodingOf(iface));
    QBuffer device(const_cast<QByteArray*>(&text));
    device.open(QIODevice::ReadOnly);
    QXmlStreamReader xml(&device);
    ContractReader reader(xml, encodingOf(iface));
    enterBody(xml, reader);
    const BindingOperation* op = iface.operation(xml.name());
    if (!op)
        reader.fail(QStringLiteral("%1 has no operation %2").arg(iface.name, xml.name()));
    auto request = reader.readContract(*op->request);
    expectEnd(xml, reader);
    return {op, std::move(request)};
}

} // namespace services::soap

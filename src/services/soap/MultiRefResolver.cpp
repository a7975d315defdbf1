/*
 * Rewrites a SOAP message so that an element pointing to another by href holds that element's
 * value itself. The Resolver's constructor reads the whole message into nodes_, a flat list linked
 * by indexes, and notes the ids and the body; write() then walks it from the root into out_, going
 * on with the referenced node's children where an href stands. Since a small message can expand
 * greatly this way, references, nesting and output size are bounded. Exceeding a bound throws
 * SoapXmlError, so no partial result is returned.
 */
#include "MultiRefResolver.h"

#include <QHash>
#include <QXmlStreamReader>
#include <vector>

#include "ByteScan.h"
#include "SoapErrors.h"
#include "SoapNames.h"
#include "XmlOut.h"

namespace services::soap {

namespace {

// Elements nested deeper than this are refused before anything is written
// (the reader refuses far less); it bounds the recursion below.
constexpr int kMaxElementDepth = 256;

// Nodes refer to each other by index, because nodes_ may move them as it grows; the root's parent
// is -1. A text node uses only parent, isText and name.
struct Node {
    int parent = -1;
    bool isText = false;
    QString name; // the qualified name, or the text of a text node
    QXmlStreamNamespaceDeclarations declarations;
    QXmlStreamAttributes attributes;
    std::vector<int> children;
};

// Only the unqualified attribute counts; an href in a namespace, such as xlink:href, is copied as
// data.
bool isReferenceAttribute(const QXmlStreamAttribute& a)
{
    return a.namespaceUri().isEmpty() && a.name() == u"href";
}

bool isIdAttribute(const QXmlStreamAttribute& a)
{
    return a.namespaceUri().isEmpty() && a.name() == u"id";
}

class Resolver {
public:
    // The output limit follows the input: with maxGrowth 4, maxExtraBytes 500 and a message of
    // 1000 bytes it is 4500. The cast comes first so that the product is taken in 64 bits.
    Resolver(const QByteArray& message, const MultiRefLimits& limits)
        : limits_(limits)
        , budget_(qint64(limits.maxGrowth) * message.size() + limits.maxExtraBytes)
    {
        parse(message);
    }

    QByteArray write()
    {
        if (nodes_.empty())
            fail(QStringLiteral("no element"));
        active_.assign(nodes_.size(), false);
        out_.reserve(qsizetype(std::min<qint64>(budget_, 64 * 1024 * 1024)));
        writeElement(0, 0, -1);
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + out_.toUtf8();
    }

private:
    [[noreturn]] static void fail(const QString& what)
    {
        throw SoapXmlError(QStringLiteral("multi-reference values: %1").arg(what));
    }

    void parse(const QByteArray& message)
    {
        QXmlStreamReader xml(message);
        std::vector<int> open;
        while (!xml.atEnd()) {
            switch (xml.readNext()) {
            case QXmlStreamReader::StartElement: {
                if (open.size() >= size_t(kMaxElementDepth))
                    fail(QStringLiteral("elements nested too deep"));
                const int index = int(nodes_.size());
                Node& node = nodes_.emplace_back();
                node.parent = open.empty() ? -1 : open.back();
                node.name = xml.qualifiedName().toString();
                node.declarations = xml.namespaceDeclarations();
                node.attributes = xml.attributes();
                for (const auto& a : node.attributes) {
                    if (!isIdAttribute(a) || a.value().isEmpty())
                        continue;
                    const QString id = a.value().toString();
                    if (ids_.contains(id))
                        fail(QStringLiteral("the id '%1' is given twice").arg(id.left(40)));
                    ids_.insert(id, index);
                }
                if (node.parent >= 0)
                    nodes_[size_t(node.parent)].children.push_back(index);
                // open does not hold this element yet, so a size of 1 means a direct child of the
                // root.
                if (open.size() == 1 && xml.name() == u"Body")
                    body_ = index;
                open.push_back(index);
                break;
            }
            case QXmlStreamReader::EndElement: open.pop_back(); break;
            case QXmlStreamReader::Characters:
                if (!open.empty()) {
                    const int index = int(nodes_.size());
                    Node& node = nodes_.emplace_back();
                    node.isText = true;
                    node.name = xml.text().toString();
                    node.parent = open.back();
                    nodes_[size_t(node.parent)].children.push_back(index);
                }
                break;
            case QXmlStreamReader::EntityReference:
                fail(QStringLiteral("the entity &%1; cannot be resolved").arg(xml.name()));
            default: break;
            }
        }
        // Text before the first element, such as indentation, is skipped. That element is written
        // in place even when it has an id.
        if (body_ >= 0)
            for (int child : nodes_[size_t(body_)].children)
                if (!nodes_[size_t(child)].isText) {
                    firstInBody_ = child;
                    break;
                }
        // The loop also ends on a reader error, so without this test a truncated message would be
        // written as far as it was read.
        if (xml.hasError())
            throw SoapXmlError(QStringLiteral("%1 (line %2, column %3)")
                                   .arg(xml.errorString())
                                   .arg(xml.lineNumber())
                                   .arg(xml.columnNumber()));
    }

    // Independent elements of the body (every element after the first that
    // carries an id) appear only where they are referenced.
    bool isIndependent(int index) const
    {
        const Node& node = nodes_[size_t(index)];
        return body_ >= 0 && node.parent == body_ && index != firstInBody_ && hasId(node);
    }

    static bool hasId(const Node& node)
    {
        for (const auto& a : node.attributes)
            if (isIdAttribute(a))
                return true;
        return false;
    }

    void checkBudget() const
    {
        if (out_.size() > budget_)
            fail(QStringLiteral("the message grows beyond %1 bytes").arg(budget_));
    }

    // The namespace a prefix stands for where the output is.
    QStringView inScope(QStringView prefix) const
    {
        // Searched from the end because the innermost declaration of a prefix hides the outer
        // ones. An undeclared prefix gives an empty view, which equals the namespace of xmlns="".
        for (auto it = scope_.rbegin(); it != scope_.rend(); ++it)
            if (it->first == prefix)
                return it->second;
        return {};
    }

    void writeDeclaration(const QXmlStreamNamespaceDeclaration& d)
    {
        // These views point into strings owned by nodes_, which no longer changes once parsing is
        // over.
        scope_.emplace_back(d.prefix(), d.namespaceUri());
        out_ += d.prefix().isEmpty() ? QStringLiteral(" xmlns=\"") : QStringLiteral(" xmlns:%1=\"").arg(d.prefix());
        XmlOut::escape(out_, d.namespaceUri(), true);
        out_ += QLatin1Char('"');
    }

    void writeAttribute(const QXmlStreamAttribute& a)
    {
        out_ += QLatin1Char(' ');
        out_ += a.qualifiedName();
        out_ += QLatin1String("=\"");
        XmlOut::escape(out_, a.value(), true);
        out_ += QLatin1Char('"');
    }

    // Writes element index; depth is the nesting of the written element,
    // references the number of references being resolved around it.
    void writeElement(int index, int depth, int references)
    {
        // References can place a value deeper than it stood in the message, so the written depth
        // has a bound of its own: 512, twice the parsed one.
        if (depth > 2 * kMaxElementDepth)
            fail(QStringLiteral("elements nested too deep"));
        const Node& node = nodes_[size_t(index)];
        const Node* value = &node;
        int valueIndex = index;
        for (const auto& a : node.attributes) {
            if (!isReferenceAttribute(a))
                continue;
            if (!a.value().startsWith(u'#'))
                fail(QStringLiteral("only references within the message are read (%1)").arg(node.name));
            auto it = ids_.constFind(a.value().mid(1).toString());
            if (it == ids_.constEnd())
                fail(QStringLiteral("no element has the id '%1'").arg(a.value().mid(1, 40)));
            valueIndex = it.value();
            value = &nodes_[size_t(valueIndex)];
            // resolved_ counts over the whole message, while references is passed by value and
            // counts along one path, so siblings do not add up there.
            if (++resolved_ > limits_.maxReferences)
                fail(QStringLiteral("more than %1 references").arg(limits_.maxReferences));
            if (++references > limits_.maxDepth)
                fail(QStringLiteral("references nested more than %1 deep").arg(limits_.maxDepth));
            break;
        }
        // If a holds a reference to b and b one to a, a is still marked when its turn comes again,
        // and the recursion ends here. Two siblings may share a value, since its mark is cleared
        // in between.
        if (active_[size_t(valueIndex)])
            fail(QStringLiteral("the value of '%1' contains itself").arg(node.name));

        const size_t scopeSize = scope_.size();
        out_ += QLatin1Char('<');
        out_ += node.name;
        for (const auto& d : node.declarations)
            writeDeclaration(d);
        for (const auto& a : node.attributes)
            if (!isReferenceAttribute(a))
                writeAttribute(a);
        if (value != &node) {
            // The value's namespaces in scope where it stands (the nearest
            // declaration of each prefix) that differ where it goes, unless
            // the accessor declares the prefix itself.
            QList<QStringView> prefixes;
            for (const auto& d : node.declarations)
                prefixes.append(d.prefix());
            // Walks from the value up to the root. A prefix is noted at its nearest declaration
            // even when nothing needs writing, or an outer declaration of it would be taken
            // instead. Use in names is not checked, since text such as xsi:type="p:Order" can
            // depend on a prefix too.
            for (int at = valueIndex; at >= 0; at = nodes_[size_t(at)].parent)
                for (const auto& d : nodes_[size_t(at)].declarations)
                    if (!prefixes.contains(d.prefix())) {
                        prefixes.append(d.prefix());
                        if (inScope(d.prefix()) != d.namespaceUri())
                            writeDeclaration(d);
                    }
            // The value's id is left out because the value may be written many times. An attribute
            // the accessor has itself wins, as repeating it would be malformed XML.
            for (const auto& a : value->attributes) {
                if (isIdAttribute(a) || (a.name() == u"root" && a.namespaceUri() == encodingNs()))
                    continue;
                if (node.attributes.hasAttribute(a.namespaceUri().toString(), a.name().toString()))
                    continue;
                writeAttribute(a);
            }
        }
        out_ += QLatin1Char('>');
        active_[size_t(valueIndex)] = true;
        // Without a reference, value is the node itself, so both cases share this loop.
        // Independent elements are passed over here but can still be reached through ids_.
        for (int child : value->children) {
            const Node& c = nodes_[size_t(child)];
            if (c.isText)
                XmlOut::escape(out_, c.name, false);
            else if (!isIndependent(child))
                writeElement(child, depth + 1, references);
        }
        active_[size_t(valueIndex)] = false;
        scope_.resize(scopeSize);
        out_ += QLatin1String("</");
        out_ += node.name;
        out_ += QLatin1Char('>');
        // Tested at each end tag, so repeated values are stopped while the output grows and not
        // after it is complete.
        checkBudget();
    }

    // Kept by reference, so the limits must outlive the resolver; resolve() uses it within one
    // expression.
    const MultiRefLimits& limits_;
    const qint64 budget_;
    std::vector<Node> nodes_;
    QHash<QString, int> ids_;
    int body_ = -1;
    int firstInBody_ = -1;
    std::vector<bool> active_;
    int resolved_ = 0;
    QString out_;
    std::vector<std::pair<QStringView, QStringView>> scope_; // (prefix, namespace) declared in the output

};

} // namespace

// A byte search without parsing: a hit may be plain text or another attribute ending in href,
// which only resolve() tells apart.
bool MultiRefResolver::mayHoldReferences(const QByteArray& message)
{
    return holdsBytes(message, "href=");
}

QByteArray MultiRefResolver::resolve(const QByteArray& message, const MultiRefLimits& limits)
{
    return Resolver(message, limits).write();
}

} // namespace services::soap

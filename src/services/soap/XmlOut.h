#pragma once
// A small streaming XML writer into a QString, with the namespace handling
// SOAP messages need: an element in the current default namespace is written
// bare, one in a namespace with a prefix in scope is written with the prefix,
// and any other namespace becomes the element's default namespace. Prefixes
// declared with declare() are unique within one document, so none is ever
// shadowed.
//
// Text and attribute values are escaped; a character that XML 1.0 cannot
// carry (most control characters, lone surrogates) throws SoapXmlError.
#include <QString>
#include <functional>
#include <vector>

namespace services::soap {

class XmlOut {
public:
    // flush, when given, is handed the buffer whenever it has grown past a
    // chunk (at the end of an element) and empties it, so that a large
    // message never sits whole in UTF-16.
    explicit XmlOut(QString& buffer, std::function<void(QString&)> flush = {});

    // Starts an element in namespace ns (empty: no namespace).
    void start(const QString& ns, const QString& name);
    // Starts an element with a fixed prefix that the caller declares (or has declared).
    void startPrefixed(QLatin1StringView prefix, const QString& name);
    // On the open start tag: declares a fixed prefix for ns.
    void declarePrefix(QLatin1StringView prefix, const QString& ns);
    // On the open start tag: makes ns reachable by a prefix for the element's
    // descendants (nothing when it already is, or is the default namespace).
    void declare(const QString& ns);
    // A prefix in scope for ns, declared on the open start tag when none is.
    QString prefixFor(const QString& ns);
    void attribute(QLatin1StringView qualifiedName, QStringView value);
    void text(QStringView value);
    // Appends markup as it stands (already well formed and escaped).
    void raw(QStringView markup);
    void end();
    // Closes every open element.
    void finish();

    // Appends value to out escaped for element text or an attribute value.
    static void escape(QString& out, QStringView value, bool attribute);

private:
    struct Frame {
        QString qualifiedName;
        QString defaultNs;
        size_t scopeSize;
    };
    void closeStartTag();
    const QString* prefixInScope(const QString& ns) const;
    void appendEscaped(QStringView value, bool attribute) { escape(out_, value, attribute); }

    QString& out_;
    std::function<void(QString&)> flush_;
    std::vector<Frame> frames_;
    std::vector<std::pair<QString, QString>> scope_; // (prefix, namespace)
    bool startTagOpen_ = false;
    int generated_ = 0;
};

} // namespace services::soap

/*
 * Writes XML piece by piece into a string buffer and picks the namespace declarations as it goes.
 * Each open element has a frame with its closing name, its default namespace and the number of
 * prefixes in scope before it, so that closing it restores the surroundings. A start tag stays
 * open until content or the end arrives; declarations and attributes must therefore follow the
 * start of their element directly. Once the buffer grows large, a callback given by the creator
 * can drain it between elements.
 */
#include "XmlOut.h"

#include "SoapErrors.h"

namespace services::soap {

XmlOut::XmlOut(QString& buffer, std::function<void(QString&)> flush)
    : out_(buffer)
    , flush_(std::move(flush))
{
}

void XmlOut::closeStartTag()
{
    if (startTagOpen_) {
        out_ += QLatin1Char('>');
        startTagOpen_ = false;
    }
}

// Searches from the innermost declaration outwards. The pointer leads into scope_, so it must be
// used before another prefix is declared.
const QString* XmlOut::prefixInScope(const QString& ns) const
{
    for (auto it = scope_.rbegin(); it != scope_.rend(); ++it)
        if (it->second == ns)
            return &it->first;
    return nullptr;
}

// Prefers the inherited default namespace, then a prefix in scope, and otherwise makes ns the new
// default. Under default A, an element x in an undeclared B is written as x with xmlns="B", and
// its children in B need no declaration.
void XmlOut::start(const QString& ns, const QString& name)
{
    closeStartTag();
    const QString currentDefault = frames_.empty() ? QString() : frames_.back().defaultNs;
    Frame frame{name, currentDefault, scope_.size()};
    out_ += QLatin1Char('<');
    if (ns == currentDefault) {
        // Also taken at the root for an empty namespace. Below a non-empty default, an empty
        // namespace goes to the last branch instead, where xmlns="" cancels the default.
        out_ += name;
    } else if (const QString* prefix = ns.isEmpty() ? nullptr : prefixInScope(ns)) {
        frame.qualifiedName = *prefix + QLatin1Char(':') + name;
        out_ += frame.qualifiedName;
    } else {
        out_ += name;
        out_ += QLatin1String(" xmlns=\"");
        appendEscaped(ns, true);
        out_ += QLatin1Char('"');
        frame.defaultNs = ns;
    }
    frames_.push_back(std::move(frame));
    startTagOpen_ = true;
}

// Does not check that the prefix is declared; an outer element must have done so, or declarePrefix
// must follow at once. The default namespace passes on to the children unchanged.
void XmlOut::startPrefixed(QLatin1StringView prefix, const QString& name)
{
    closeStartTag();
    const QString currentDefault = frames_.empty() ? QString() : frames_.back().defaultNs;
    Frame frame{QString(prefix) + QLatin1Char(':') + name, currentDefault, scope_.size()};
    out_ += QLatin1Char('<');
    out_ += frame.qualifiedName;
    frames_.push_back(std::move(frame));
    startTagOpen_ = true;
}

void XmlOut::declarePrefix(QLatin1StringView prefix, const QString& ns)
{
    out_ += QLatin1String(" xmlns:");
    out_ += prefix;
    out_ += QLatin1String("=\"");
    appendEscaped(ns, true);
    out_ += QLatin1Char('"');
    scope_.emplace_back(QString(prefix), ns);
}

void XmlOut::declare(const QString& ns)
{
    if (ns.isEmpty() || (!frames_.empty() && frames_.back().defaultNs == ns) || prefixInScope(ns))
        return;
    prefixFor(ns);
}

// Returns a prefix even if ns is the current default, which makes it fit for names inside values,
// and may write a declaration into the tag. It must therefore run while the start tag is open and
// before the attribute that uses the prefix is begun.
QString XmlOut::prefixFor(const QString& ns)
{
    if (const QString* prefix = prefixInScope(ns))
        return *prefix;
    QString prefix = QStringLiteral("n%1").arg(++generated_);
    out_ += QLatin1String(" xmlns:");
    out_ += prefix;
    out_ += QLatin1String("=\"");
    appendEscaped(ns, true);
    out_ += QLatin1Char('"');
    scope_.emplace_back(prefix, ns);
    return prefix;
}

void XmlOut::attribute(QLatin1StringView qualifiedName, QStringView value)
{
    out_ += QLatin1Char(' ');
    out_ += qualifiedName;
    out_ += QLatin1String("=\"");
    appendEscaped(value, true);
    out_ += QLatin1Char('"');
}

void XmlOut::text(QStringView value)
{
    if (value.isEmpty())
        return; // an empty element stays <name/>
    closeStartTag();
    appendEscaped(value, false);
}

// The markup is copied without escaping, so it must be well-formed and make sense with the
// namespaces in scope here.
void XmlOut::raw(QStringView markup)
{
    closeStartTag();
    out_ += markup;
}

// Needs an open element. Dropping the prefixes declared on it keeps later siblings from using a
// prefix that is no longer in scope.
void XmlOut::end()
{
    Frame& frame = frames_.back();
    if (startTagOpen_) {
        out_ += QLatin1String("/>");
        startTagOpen_ = false;
    } else {
        out_ += QLatin1String("</");
        out_ += frame.qualifiedName;
        out_ += QLatin1Char('>');
    }
    scope_.resize(frame.scopeSize);
    frames_.pop_back();
    // Checked only here, so one long text can take the buffer past 32768 characters. What is left
    // below that size after the last element stays in the buffer for its owner.
    if (flush_ && out_.size() > 32 * 1024)
        flush_(out_);
}

void XmlOut::finish()
{
    while (!frames_.empty())
        end();
}

// Copies unchanged runs in one go: plain marks the start of what is not yet copied. For a<b it
// appends a, then &lt;, and finally b. If it throws, the part already appended remains in the
// buffer.
void XmlOut::escape(QString& out_, QStringView value, bool attribute)
{
    const QChar* begin = value.data();
    const QChar* end = begin + value.size();
    const QChar* plain = begin;
    auto flush = [&](const QChar* upTo) {
        if (upTo > plain)
            out_.append(plain, upTo - plain);
    };
    for (const QChar* p = begin; p != end; ++p) {
        const char16_t c = p->unicode();
        if (c >= 0x3F && c < 0xD800)
            continue; // the common case: nothing to escape ('?' and above, below surrogates)
        const char* replacement = nullptr;
        switch (c) {
        case u'&': replacement = "&amp;"; break;
        case u'<': replacement = "&lt;"; break;
        case u'>': replacement = "&gt;"; break;
        case u'"': replacement = attribute ? "&quot;" : nullptr; break;
        // Written as a reference in text as well, since an XML parser turns a bare carriage return
        // into a line feed. Line feeds and tabs need this only in attributes, where they would be
        // read as spaces.
        case u'\r': replacement = "&#xD;"; break;
        case u'\n': replacement = attribute ? "&#xA;" : nullptr; break;
        case u'\t': replacement = attribute ? "&#x9;" : nullptr; break;
        default:
            if (c < 0x20)
                throw SoapXmlError(QStringLiteral("text holds the control character U+%1, which XML cannot carry")
                                       .arg(int(c), 4, 16, QLatin1Char('0')));
            if (QChar::isHighSurrogate(c)) {
                if (p + 1 == end || !QChar::isLowSurrogate(p[1].unicode()))
                    throw SoapXmlError(QStringLiteral("text holds a lone surrogate, which XML cannot carry"));
                // Skips the low half, so a valid pair stays in the current run and is copied
                // whole.
                ++p;
            } else if (QChar::isLowSurrogate(c) || c == 0xFFFE || c == 0xFFFF) {
                throw SoapXmlError(QStringLiteral("text holds a lone surrogate or a non-character, which XML cannot carry"));
            }
            continue;
        }
        if (replacement) {
            flush(p);
            out_ += QLatin1String(replacement);
            plain = p + 1;
        }
    }
    flush(end);
}

} // namespace services::soap

/*
 * Parses the line-based table of one binding unit and links the type names in it to their types.
 * read goes through the lines once, remembering the current interface, operation and class, to
 * which later operation, param and prop lines are attached; the order of the records therefore
 * carries meaning. Names are linked only after the last line, so a record may use a type declared
 * further down. A malformed table throws BindingTableError with the unit and line number, and the
 * partly built unit is discarded.
 */
#include "BindingFileReader.h"

#include <QVarLengthArray>

namespace services {

BindingTableError::BindingTableError(const QString& message)
    : std::runtime_error(message.toStdString())
{
}

namespace {

using Tokens = QVarLengthArray<QByteArrayView, 16>;

// Cuts a line at blanks without copying: the tokens are views into the caller's text and are valid
// only as long as it is. Runs of blanks give no empty tokens, and a carriage return counts as a
// blank, so "prop  A  B  4\r" gives four tokens and Windows line ends need no special care.
Tokens split(QByteArrayView line)
{
    Tokens tokens;
    qsizetype i = 0;
    const qsizetype n = line.size();
    while (i < n) {
        while (i < n && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r'))
            ++i;
        const qsizetype start = i;
        while (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
            ++i;
        if (i > start)
            tokens.append(line.sliced(start, i - start));
    }
    return tokens;
}

// One table being read: the line at hand, for the messages.
struct Cursor {
    // A reference, so the cursor must not outlive the unit name given to read.
    const QString& unit;
    // Counts from 1 while lines are read and goes back to 0 for linking, whose errors belong to no
    // single line.
    int lineNumber = 0;

    [[noreturn]] void fail(const QString& what) const
    {
        throw BindingTableError(QStringLiteral("binding unit %1, line %2: %3").arg(unit).arg(lineNumber).arg(what));
    }
};

// Accepts decimal numbers from 0 to 255; "256", "-1", "0x10" and an empty value all fail with the
// line's number.
int toFlags(QByteArrayView text, const Cursor& at)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < 0 || value > 255)
        at.fail(QStringLiteral("bad flags '%1'").arg(QString::fromUtf8(text)));
    return value;
}

// The key=value options after a record's fixed fields.
template <typename Apply>
void forOptions(const Tokens& tokens, qsizetype first, const Cursor& at, Apply apply)
{
    for (qsizetype i = first; i < tokens.size(); ++i) {
        const qsizetype eq = tokens[i].indexOf('=');
        // Refuses a token without '=' (-1) as well as one with an empty key (0). The first '='
        // divides, so "item=a=b" has the key "item" and the value "a=b".
        if (eq <= 0)
            at.fail(QStringLiteral("expected key=value, found '%1'").arg(QString::fromUtf8(tokens[i])));
        // apply returns false for a key its record does not have, which makes a misspelt option an
        // error instead of being skipped.
        if (!apply(tokens[i].first(eq), tokens[i].sliced(eq + 1)))
            at.fail(QStringLiteral("unknown option '%1'").arg(QString::fromUtf8(tokens[i].first(eq))));
    }
}

} // namespace

BindingFileReader::BindingFileReader(const ServiceNamespaces& namespaces)
    : namespaces_(namespaces)
{
}

// Gives equal texts one shared string: the first use is converted and stored, and later ones
// return a QString sharing the same data. The store outlives the call, so names repeated across
// units are shared too when one reader reads them.
QString BindingFileReader::intern(QByteArrayView text)
{
    const QByteArray key = text.toByteArray();
    auto it = strings_.constFind(key);
    if (it != strings_.constEnd())
        return *it;
    const QString value = QString::fromUtf8(text);
    strings_.insert(key, value);
    return value;
}

std::unique_ptr<BindingUnit> BindingFileReader::read(const QString& expectedUnit, const QByteArray& text)
{
    auto unit = std::make_unique<BindingUnit>();
    Cursor at{expectedUnit};
    BindingInterface* iface = nullptr;
    BindingOperation* operation = nullptr;
    BindingType* contract = nullptr;

    auto resolveNs = [&](QByteArrayView token) {
        const QString ns = namespaces_.resolve(QString::fromUtf8(token));
        // Null marks an unknown token; a namespace that is empty but not null is accepted.
        if (ns.isNull())
            at.fail(QStringLiteral("unknown namespace token in '%1'").arg(QString::fromUtf8(token)));
        return ns;
    };
    // The count includes the record word itself, hence the minus one in the message: an interface
    // line is checked with 6 and reported as needing 5 fields.
    auto need = [&](const Tokens& t, qsizetype count) {
        if (t.size() < count)
            at.fail(QStringLiteral("'%1' needs %2 fields").arg(QString::fromUtf8(t[0])).arg(count - 1));
    };
    // Adds a type under a name that must be new in the unit. The map, and later the links between
    // types, hold the addresses of elements in types, so these must not move while more are added.
    auto addType = [&](TypeKind kind, const Tokens& t) -> BindingType& {
        BindingType& type = unit->types.emplace_back();
        type.unit = unit->name;
        type.kind = kind;
        type.name = intern(t[1]);
        if (unit->typesByName.contains(type.name))
            at.fail(QStringLiteral("type %1 declared twice").arg(type.name));
        unit->typesByName.insert(type.name, &type);
        return type;
    };

    qsizetype pos = 0;
    while (pos < text.size()) {
        // A last line without a line break runs to the end of the text; pos then lands one past
        // the size and the loop ends.
        qsizetype end = text.indexOf('\n', pos);
        if (end < 0)
            end = text.size();
        const QByteArrayView line = QByteArrayView(text).sliced(pos, end - pos);
        pos = end + 1;
        ++at.lineNumber;
        const Tokens t = split(line);
        // Blank and comment lines are skipped only after being counted, so reported numbers match
        // the text. A '#' starts a comment only at the beginning of the first token.
        if (t.isEmpty() || t[0].startsWith('#'))
            continue;
        const QByteArrayView record = t[0];
        if (unit->name.isEmpty() && record != "unit")
            at.fail(QStringLiteral("the table must begin with its unit"));

        if (record == "unit") {
            need(t, 2);
            // The name is still empty only at the first unit line, so a second one fails here even
            // when it repeats the right name.
            if (!unit->name.isEmpty() || t[1] != expectedUnit.toUtf8())
                at.fail(QStringLiteral("unexpected unit '%1'").arg(QString::fromUtf8(t[1])));
            unit->name = expectedUnit;
        } else if (record == "interface") {
            need(t, 6);
            iface = &unit->interfaces.emplace_back();
            // Ends the earlier context: a param before the next operation, or a prop before the
            // next class, now fails instead of joining a record from further up.
            operation = nullptr;
            contract = nullptr;
            iface->unit = unit->name;
            iface->name = intern(t[1]);
            iface->ns = resolveNs(t[2]);
            iface->defaultSoapAction = resolveNs(t[3]);
            // Fields are divided by blanks and cannot be left empty, so "-" is written for no
            // encoding.
            iface->encoding = t[4] == "-" ? QString() : intern(t[4]);
            if (t[5] == "document")
                iface->style = InvokeStyle::Document;
            else if (t[5] == "rpc")
                iface->style = InvokeStyle::Rpc;
            else
                at.fail(QStringLiteral("style must be document or rpc"));
        } else if (record == "operation") {
            need(t, 3);
            if (!iface)
                at.fail(QStringLiteral("operation outside an interface"));
            operation = &iface->operations.emplace_back();
            operation->name = intern(t[1]);
            // Works on a copy because replace changes the string in place and the next operation
            // needs the placeholder again. With the default "urn:a#%operationName%", an operation
            // Get receives "urn:a#Get".
            operation->soapAction = QString(iface->defaultSoapAction)
                                        .replace(QLatin1String("%operationName%"), operation->name);
            // With "-" the result type stays empty, and the linking step below passes over it.
            if (t[2] != "-")
                operation->resultType = intern(t[2]);
            forOptions(t, 3, at, [&](QByteArrayView key, QByteArrayView value) {
                if (key == "returnName") {
                    // Only this option marks the operation as having method info; the others just
                    // fill their own fields.
                    operation->hasMethodInfo = true;
                    operation->returnName = intern(value);
                } else if (key == "flags") {
                    operation->flags = toFlags(value, at);
                } else if (key == "returnFlags") {
                    operation->returnFlags = toFlags(value, at);
                } else if (key == "returnNs") {
                    operation->returnNamespace = resolveNs(value);
                } else if (key == "returnItem") {
                    operation->returnItemName = intern(value);
                } else {
                    return false;
                }
                return true;
            });
        } else if (record == "param") {
            need(t, 3);
            if (!operation)
                at.fail(QStringLiteral("param outside an operation"));
            BindingParam& p = operation->params.emplace_back();
            p.name = intern(t[1]);
            p.typeName = intern(t[2]);
            forOptions(t, 3, at, [&](QByteArrayView key, QByteArrayView value) {
                // Without this option the parameter keeps the default direction of BindingParam;
                // "in" is not accepted as a value.
                if (key == "dir") {
                    if (value == "inout")
                        p.direction = ParamDirection::InOut;
                    else if (value == "out")
                        p.direction = ParamDirection::Out;
                    else
                        at.fail(QStringLiteral("dir must be inout or out"));
                } else if (key == "flags") {
                    // Being present is what counts: "flags=0" registers the parameter, while
                    // leaving the option out does not.
                    p.registered = true;
                    p.flags = toFlags(value, at);
                } else if (key == "ns") {
                    p.ns = resolveNs(value);
                } else if (key == "item") {
                    p.itemName = intern(value);
                } else {
                    return false;
                }
                return true;
            });
        } else if (record == "class") {
            need(t, 4);
            contract = &addType(TypeKind::Class, t);
            contract->xmlName = intern(t[2]);
            contract->ns = resolveNs(t[3]);
        } else if (record == "prop") {
            need(t, 4);
            if (!contract)
                at.fail(QStringLiteral("prop outside a class"));
            BindingProperty& p = contract->ownProperties.emplace_back();
            p.name = intern(t[1]);
            p.typeName = intern(t[2]);
            p.flags = toFlags(t[3], at);
            forOptions(t, 4, at, [&](QByteArrayView key, QByteArrayView value) {
                if (key != "item")
                    return false;
                p.itemName = intern(value);
                return true;
            });
        } else if (record == "element") {
            need(t, 3);
            // Closes the open class, so a prop line after an element is an error and not a
            // property of the class above it. Enum, array and alias lines do the same.
            contract = nullptr;
            BindingType& element = addType(TypeKind::Element, t);
            element.itemTypeName = intern(t[2]); // the base, checked below
        } else if (record == "enum") {
            // Every token from the fifth on is a member, and the count makes sure there is at
            // least one: "enum E x n Red Green" gives Red and Green.
            need(t, 5);
            contract = nullptr;
            BindingType& e = addType(TypeKind::Enum, t);
            e.xmlName = intern(t[2]);
            e.ns = resolveNs(t[3]);
            for (qsizetype i = 4; i < t.size(); ++i)
                e.members.append(QString::fromUtf8(t[i]));
        } else if (record == "array" || record == "alias") {
            need(t, 5);
            contract = nullptr;
            BindingType& a = addType(record == "array" ? TypeKind::Array : TypeKind::Alias, t);
            a.xmlName = intern(t[2]);
            a.ns = resolveNs(t[3]);
            a.itemTypeName = intern(t[4]);
        } else {
            at.fail(QStringLiteral("unknown record '%1'").arg(QString::fromUtf8(record)));
        }
    }
    // Reached without a name when the text is empty or holds only blank and comment lines.
    if (unit->name.isEmpty())
        at.fail(QStringLiteral("empty table"));

    // Every name a record uses is a builtin or a type of this unit.
    at.lineNumber = 0;
    // Sets exactly one of two answers: a builtin with a null pointer, or a type of the unit with
    // builtin None. Builtin names are tried first, so a unit type with the same name would not be
    // found here.
    auto typeOf = [&](const QString& name, BuiltinType& builtin) -> const BindingType* {
        builtin = builtinTypeNamed(name);
        if (builtin != BuiltinType::None)
            return nullptr;
        const BindingType* type = unit->type(name);
        if (!type)
            at.fail(QStringLiteral("unknown type %1").arg(name));
        return type;
    };
    // Operations and parameters keep only the pointer. Null there means a builtin type or, for a
    // result, also that none was declared; the type name tells the two apart.
    BuiltinType ignored;
    for (BindingType& type : unit->types) {
        switch (type.kind) {
        case TypeKind::Class:
            for (BindingProperty& p : type.ownProperties)
                p.type = typeOf(p.typeName, p.builtin);
            break;
        case TypeKind::Element: {
            // Looked up in the unit directly, so a builtin cannot be a base. The class got its XML
            // name and namespace while the lines were read, so they can be copied whichever of the
            // two types comes first. itemTypeName only carried the base's name and is emptied
            // afterwards.
            const BindingType* base = unit->type(type.itemTypeName);
            if (!base || base->kind != TypeKind::Class)
                at.fail(QStringLiteral("element %1 needs a class as base").arg(type.name));
            type.base = base;
            type.xmlName = base->xmlName;
            type.ns = base->ns;
            type.itemTypeName.clear();
            break;
        }
        case TypeKind::Array:
        case TypeKind::Alias:
            type.itemType = typeOf(type.itemTypeName, type.itemBuiltin);
            break;
        case TypeKind::Enum:
            break;
        }
    }
    for (BindingInterface& i : unit->interfaces) {
        for (BindingOperation& op : i.operations) {
            if (!op.resultType.isEmpty())
                op.result = typeOf(op.resultType, ignored);
            for (BindingParam& p : op.params)
                p.type = typeOf(p.typeName, ignored);
        }
    }
    // Comes last, so that it receives a unit whose names are already linked.
    addMessageTypes(*unit);
    return unit;
}

} // namespace services

#include "Query.h"
#include "Database.h"
#include "Engine.h"
#include "Exceptions.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSet>
#include <QSqlRecord>
#include <QSqlResult>
#include <cmath>
#include <sqlite3.h>

// ---------------------------------------------------------------- markers

ParsedStatement parseMarkers(const QString& statement)
{
    return parseMarkers(statement, [](const QString&) { return QStringLiteral("?"); });
}

ParsedStatement parseMarkers(const QString& statement, const std::function<QString(const QString& name)>& placeholder)
{
    ParsedStatement out;
    out.sql.reserve(statement.size());
    const int n = static_cast<int>(statement.size());
    auto isNameChar = [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); };
    for (int i = 0; i < n; ++i) {
        const QChar c = statement[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            int j = i + 1;
            while (j < n) {
                if (statement[j] == c) {
                    if (j + 1 < n && statement[j + 1] == c) { j += 2; continue; }
                    break;
                }
                ++j;
            }
            out.sql += statement.mid(i, j - i + 1);
            i = j;
        } else if (c == QLatin1Char('-') && i + 1 < n && statement[i + 1] == QLatin1Char('-')) {
            int j = statement.indexOf(QLatin1Char('\n'), i);
            if (j < 0) j = n;
            out.sql += statement.mid(i, j - i);
            i = j - 1;
        } else if (c == QLatin1Char('/') && i + 1 < n && statement[i + 1] == QLatin1Char('*')) {
            int j = statement.indexOf(QStringLiteral("*/"), i + 2);
            j = j < 0 ? n : j + 2;
            out.sql += statement.mid(i, j - i);
            i = j - 1;
        } else if (c == QLatin1Char(':') && i + 1 < n && isNameChar(statement[i + 1])
                   && (i == 0 || statement[i - 1] != QLatin1Char(':'))) {
            int j = i + 1;
            while (j < n && isNameChar(statement[j])) ++j;
            out.markers << statement.mid(i + 1, j - i - 1);
            out.sql += placeholder(out.markers.last());
            i = j - 1;
        } else if (c == QLatin1Char(':') && i + 1 < n
                   && (statement[i + 1] == QLatin1Char(':') || statement[i + 1] == QLatin1Char('='))) {
            out.sql += statement.mid(i, 2);
            ++i;
        } else {
            out.sql += c;
        }
    }
    return out;
}

// ---------------------------------------------------------------- TParam

void TParam::SetAsFloat(double value) { type_ = TFieldType::Float; value_ = value; }
void TParam::SetAsInteger(qint64 value) { type_ = TFieldType::Integer; value_ = value; }
void TParam::SetAsString(const QString& value) { type_ = TFieldType::String; value_ = value; }
void TParam::SetAsDate(const QDate& value)
{
    type_ = TFieldType::DateTime;
    value_ = QVariant::fromValue(TDateTime::fromDate(value).days());
}
void TParam::SetAsDateTime(const TDateTime& value)
{
    type_ = TFieldType::DateTime;
    value_ = QVariant::fromValue(value.days());
}
void TParam::Clear() { value_ = QVariant(); }

// ---------------------------------------------------------------- TField

const QVariant& TField::raw() const
{
    if (!owner_->Active() || owner_->IsEmpty()) {
        static const QVariant null;
        return null;
    }
    return owner_->valueAt(owner_->current_, index_);
}

bool TField::IsNull() const { return raw().isNull(); }

QVariant TField::Value() const { return raw(); }

static QString plainNumber(const QVariant& v)
{
    if (v.typeId() == QMetaType::Double) {
        const double d = v.toDouble();
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 1e15)
            return QString::number(static_cast<qint64>(d));
        return QString::number(d, 'g', 15);
    }
    return v.toString();
}

QString TField::AsString() const
{
    const QVariant& v = raw();
    if (v.isNull())
        return {};
    if (type_ == TFieldType::DateTime && v.typeId() == QMetaType::QDateTime) {
        const QDateTime dt = v.toDateTime();
        if (dt.time().msecsSinceStartOfDay() == 0)
            return dt.date().toString(QLatin1String(kShortDateFormat));
        return dt.toString(QLatin1String(kShortDateFormat) + QStringLiteral(" HH:mm:ss"));
    }
    if (type_ == TFieldType::Float || type_ == TFieldType::Integer)
        return plainNumber(v);
    return v.toString();
}

qint64 TField::AsInteger() const
{
    const QVariant& v = raw();
    if (v.isNull())
        return 0;
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok)
        throw EDatabaseError(QStringLiteral("'%1' is not a valid integer value for field '%2'.")
                                 .arg(v.toString(), name_));
    return static_cast<qint64>(std::llround(d));
}

double TField::AsFloat() const
{
    const QVariant& v = raw();
    if (v.isNull())
        return 0.0;
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok)
        throw EDatabaseError(QStringLiteral("'%1' is not a valid floating point value for field '%2'.")
                                 .arg(v.toString(), name_));
    return d;
}

TDateTime TField::AsDateTime() const
{
    const QVariant& v = raw();
    if (v.isNull())
        return TDateTime();
    if (v.typeId() == QMetaType::QDateTime)
        return TDateTime::fromDateTime(v.toDateTime());
    if (v.typeId() == QMetaType::QDate)
        return TDateTime::fromDate(v.toDate());
    TDateTime out;
    if (TDateTime::parseIso(v.toString(), &out))
        return out;
    throw EDatabaseError(QStringLiteral("'%1' is not a valid date and time for field '%2'.")
                             .arg(v.toString(), name_));
}

// ---------------------------------------------------------------- TQuery

TQuery::TQuery(QObject* parent) : QObject(parent) {}

TQuery::~TQuery()
{
    Close();
}

void TQuery::SetSQL(const QStringList& lines)
{
    Close();
    sql_ = lines;
    statementTypes_.clear();
    rebuildParams();
}

void TQuery::DeclareFieldType(const QString& fieldName, TFieldType type)
{
    for (auto& [name, declared] : statementTypes_)
        if (name.compare(fieldName, Qt::CaseInsensitive) == 0) {
            declared = type;
            return;
        }
    statementTypes_.emplace_back(fieldName, type);
}

void TQuery::SetSQL(const QString& text)
{
    SetSQL(text.split(QLatin1Char('\n')));
}

void TQuery::AddSQL(const QString& line)
{
    Close();
    sql_ << line;
    rebuildParams();
}

void TQuery::ClearSQL()
{
    SetSQL(QStringList());
}

void TQuery::rebuildParams()
{
    const ParsedStatement parsed = parseMarkers(sql_.join(QLatin1Char('\n')));
    std::vector<std::unique_ptr<TParam>> next;
    for (const QString& name : parsed.markers) {
        bool seen = false;
        for (const auto& p : next)
            if (p->Name().compare(name, Qt::CaseInsensitive) == 0) { seen = true; break; }
        if (seen)
            continue;
        std::unique_ptr<TParam> kept;
        for (auto& old : params_)
            if (old && old->Name().compare(name, Qt::CaseInsensitive) == 0) { kept = std::move(old); break; }
        next.push_back(kept ? std::move(kept) : std::make_unique<TParam>(name));
    }
    params_ = std::move(next);
}

TParam& TQuery::Params(int index)
{
    if (index < 0 || index >= ParamCount())
        throw EDatabaseError(QStringLiteral("List index out of bounds (%1).").arg(index));
    return *params_[index];
}

TParam* TQuery::FindParam(const QString& name)
{
    for (auto& p : params_)
        if (p->Name().compare(name, Qt::CaseInsensitive) == 0)
            return p.get();
    return nullptr;
}

TParam& TQuery::ParamByName(const QString& name)
{
    if (TParam* p = FindParam(name))
        return *p;
    throw EDatabaseError(QStringLiteral("Parameter '%1' not found.").arg(name));
}

TDatabase& TQuery::resolveDatabase()
{
    TDatabase* db = DbEngine::instance().findDatabase(databaseName_);
    if (!db)
        throw EDatabaseError(QStringLiteral("Unknown database: '%1'.").arg(databaseName_));
    if (!db->Connected())
        db->Open();
    return *db;
}

static QVariant bindValue(const TParam& p, SqlDialect dialect)
{
    if (p.IsNull()) {
        switch (p.DataType()) {
        case TFieldType::Float: return QVariant(QMetaType(QMetaType::Double));
        case TFieldType::Integer: return QVariant(QMetaType(QMetaType::LongLong));
        default: return QVariant(QMetaType(QMetaType::QString));
        }
    }
    if (p.DataType() == TFieldType::DateTime) {
        const TDateTime dt(p.Value().toDouble());
        // Both take the date as ISO text (PostgreSQL casts it where it stands).
        if (dialect == SqlDialect::SQLite || dialect == SqlDialect::PostgreSQL)
            return dt.toIso();
        return dt.hasTime() ? QVariant(dt.toDateTime()) : QVariant(dt.date());
    }
    return p.Value();
}

TFieldType fieldTypeOfDeclaration(const QString& declaredType)
{
    // SQLite's rules for a column's affinity, with dates and times first:
    // they are kept as texts, but a column declared so holds dates.
    const QString t = declaredType.trimmed().toUpper();
    auto has = [&](const char* part) { return t.contains(QLatin1String(part)); };
    if (t.isEmpty())
        return TFieldType::Unknown;
    if (has("DATE") || has("TIME"))
        return TFieldType::DateTime;
    if (has("INT"))
        return TFieldType::Integer;
    if (has("CHAR") || has("CLOB") || has("TEXT") || has("BLOB"))
        return TFieldType::String;
    if (has("REAL") || has("FLOA") || has("DOUB") || has("NUM") || has("DEC"))
        return TFieldType::Float;
    return TFieldType::String;
}

namespace {

// The type a Qt driver reports for a column of a typed engine, where it comes
// from the schema or the expression.
TFieldType fieldTypeOfMetaType(int type)
{
    switch (type) {
    case QMetaType::Bool:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return TFieldType::Integer;
    case QMetaType::Float:
    case QMetaType::Double:
        return TFieldType::Float;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
    case QMetaType::QTime:
        return TFieldType::DateTime;
    case QMetaType::UnknownType:
        return TFieldType::Unknown;
    default:
        return TFieldType::String;
    }
}

sqlite3_stmt* sqliteStatementOf(const QSqlQuery& query)
{
    const QVariant handle = query.result() ? query.result()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3_stmt*") != 0)
        return nullptr;
    return *static_cast<sqlite3_stmt* const*>(handle.constData());
}

} // namespace

std::vector<TFieldType> TQuery::declaredTypes(const QSqlQuery& query) const
{
    // SQLite declares the type of a table column only, and Qt's record for
    // SQLite does not tell an undeclared column from a text one (nor knows
    // dates): ask SQLite itself. Other engines type every column, and their
    // drivers say so in the record.
    const QSqlRecord record = query.record();
    std::vector<TFieldType> types(static_cast<size_t>(record.count()), TFieldType::Unknown);
    sqlite3_stmt* statement = sqliteStatementOf(query);
    for (int c = 0; c < record.count(); ++c) {
        TFieldType& type = types[static_cast<size_t>(c)];
        if (statement) {
            if (const char* declared = sqlite3_column_decltype(statement, c))
                type = fieldTypeOfDeclaration(QString::fromUtf8(declared));
        } else {
            type = fieldTypeOfMetaType(record.field(c).metaType().id());
        }
        if (type != TFieldType::Unknown)
            continue;
        for (const auto& [name, declared] : statementTypes_)
            if (name.compare(record.fieldName(c), Qt::CaseInsensitive) == 0)
                type = declared;
    }
    return types;
}

namespace {

// The server's own words for a failure: its first line, without the
// severity PostgreSQL puts in front.
// A server that went away says so in several ways: a connection-exception
// state (class 08), an administrator's or a crash's shutdown (57P01-57P03),
// or no state at all when libpq only sees the socket close.
bool connectionLost(const QSqlError& error, const QString& text)
{
    const QString state = error.nativeErrorCode();
    if (state.startsWith(QLatin1String("08")) || state == QLatin1String("57P01") || state == QLatin1String("57P02")
        || state == QLatin1String("57P03"))
        return true;
    for (const char* words : {"server closed the connection unexpectedly", "no connection to the server",
                              "terminating connection due to administrator command", "could not receive data from server",
                              "could not send data to server", "connection to server was lost"})
        if (text.contains(QLatin1String(words), Qt::CaseInsensitive))
            return true;
    return false;
}

QString errorText(const QSqlError& error)
{
    QString text = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    text = text.section(QLatin1Char('\n'), 0, 0).trimmed();
    for (const char* severity : {"ERROR:", "FATAL:", "PANIC:"})
        if (text.startsWith(QLatin1String(severity))) {
            text = text.mid(static_cast<int>(qstrlen(severity))).trimmed();
            break;
        }
    // Whoever reads it must learn that the work was cut off, not that a
    // statement was wrong: nothing of it was finished.
    if (connectionLost(error, text))
        return QStringLiteral("The connection to the database server was lost (%1): the work was not finished; "
                              "open the database again.")
            .arg(text);
    return text;
}

// PostgreSQL numbers its parameters and infers their types from where they
// stand; a marker becomes its name's number, cast to the type it was bound as,
// so that "select :F + :F" means what it says. A text is left for the server
// to convert where it stands, as a quoted literal would be (a key given as
// text for a numeric column).
QString postgresPlaceholder(int number, const TParam* param)
{
    const QString n = QLatin1Char('$') + QString::number(number);
    if (!param)
        return n;
    switch (param->DataType()) {
    case TFieldType::Float: return QStringLiteral("CAST(%1 AS double precision)").arg(n);
    case TFieldType::Integer: return QStringLiteral("CAST(%1 AS bigint)").arg(n);
    case TFieldType::DateTime:
        if (!param->IsNull() && TDateTime(param->Value().toDouble()).hasTime())
            return QStringLiteral("CAST(%1 AS timestamp(3))").arg(n);
        return QStringLiteral("CAST(%1 AS date)").arg(n);
    case TFieldType::String: case TFieldType::Unknown: break;
    }
    return n;
}

// A server's driver prepares a statement, executes it and frees it: three
// round trips. One without values is sent as it stands instead, in one,
// when it is a single statement: a text with a ';' anywhere (in a literal or
// a comment, too) is still prepared, which runs one statement only.
bool sentAsItStands(SqlDialect dialect, const ParsedStatement& parsed)
{
    return dialect == SqlDialect::PostgreSQL && parsed.markers.isEmpty() && !parsed.sql.contains(QLatin1Char(';'));
}

} // namespace

void TQuery::run(bool expectRows)
{
    Close();
    TDatabase& db = resolveDatabase();
    const SqlDialect dialect = db.dialect();
    const QString statement = sql_.join(QLatin1Char('\n'));

    // Markers in order and the value each position takes.
    ParsedStatement parsed;
    QList<const TParam*> bound;
    if (dialect == SqlDialect::PostgreSQL) {
        QStringList names; // one number per name, without regard to case
        parsed = parseMarkers(statement, [&](const QString& name) {
            int index = -1;
            for (int i = 0; i < names.size(); ++i)
                if (names[i].compare(name, Qt::CaseInsensitive) == 0) { index = i; break; }
            if (index < 0) {
                names << name;
                bound << FindParam(name);
                index = static_cast<int>(names.size()) - 1;
            }
            return postgresPlaceholder(index + 1, bound[index]);
        });
    } else {
        parsed = parseMarkers(statement);
        for (const QString& name : parsed.markers)
            bound << FindParam(name);
    }

    // A driver closes a connection its server dropped; a statement on it
    // would fail without a word.
    if (!db.connection().isOpen())
        throw EDatabaseError(QStringLiteral("The connection to the database is no longer open (the server ended it or "
                                            "it was closed): the work was not finished; open the database again."));
    QSqlQuery query(db.connection());
    query.setForwardOnly(true);
    if (sentAsItStands(dialect, parsed)) {
        if (!query.exec(parsed.sql))
            throw EDatabaseError(errorText(query.lastError()));
    } else {
        if (!query.prepare(parsed.sql))
            throw EDatabaseError(errorText(query.lastError()));
        for (int i = 0; i < bound.size(); ++i)
            query.bindValue(i, bound[i] ? bindValue(*bound[i], dialect) : QVariant());
        if (!query.exec())
            throw EDatabaseError(errorText(query.lastError()));
    }
    if (!expectRows) {
        query.finish();
        return;
    }

    const QSqlRecord record = query.record();
    const int columns = record.count();
    const std::vector<TFieldType> declared = declaredTypes(query);
    fields_.clear();
    for (int c = 0; c < columns; ++c)
        fields_.push_back(std::make_unique<TField>(this, c, record.fieldName(c)));
    if (uniDirectional_) {
        typePending_.assign(static_cast<size_t>(columns), false);
        for (int c = 0; c < columns; ++c) {
            const TFieldType type = declared[static_cast<size_t>(c)];
            fields_[static_cast<size_t>(c)]->type_ = type == TFieldType::Unknown ? TFieldType::String : type;
            typePending_[static_cast<size_t>(c)] = type == TFieldType::Unknown;
        }
        currentRow_.assign(static_cast<size_t>(columns), QVariant());
        cursor_ = std::make_unique<QSqlQuery>(std::move(query));
        statement_ = sqliteStatementOf(*cursor_);
        lastDates_.assign(static_cast<size_t>(columns), {});
        oneWay_ = true;
        active_ = true;
        openOn_ = &db;
        db.attachDataSet(this);
        current_ = 0;
        bof_ = true;
        eof_ = !fetchOne();
        return;
    }
    rows_.reset(columns);
    fetchRows(query);
    if (query.lastError().isValid())
        throw EDatabaseError(errorText(query.lastError()));
    query.finish();
    typeFields(declared);

    active_ = true;
    openOn_ = &db;
    db.attachDataSet(this);
    First();
}

namespace {

// The text a QString variant holds, without a copy.
const QString& textOf(const QVariant& v)
{
    return *static_cast<const QString*>(v.constData());
}

// Whether a variant holds a text (not Null, which arrives as a text variant
// holding nothing) equal to this one: then its copy can be shared.
bool holdsText(const QVariant& v, QStringView text)
{
    return v.typeId() == QMetaType::QString && !v.isNull() && textOf(v) == text;
}

// The type a column nobody declared gets from one value's storage class:
// a number stays a number, anything else is a text.
TFieldType undeclaredTypeOf(const QVariant& v)
{
    const int t = v.typeId();
    if (t == QMetaType::Double)
        return TFieldType::Float;
    if (t == QMetaType::LongLong || t == QMetaType::Int || t == QMetaType::ULongLong)
        return TFieldType::Integer;
    return TFieldType::String;
}

} // namespace

void TQuery::fetchRows(QSqlQuery& query)
{
    // Report columns repeat the same texts row after row (company, notice
    // sentence, destination): equal texts of a column share one copy. The
    // row above is tried first, as equal texts mostly come together.
    constexpr int kMaxSharedTexts = 4096;
    const int columns = rows_.columns();
    std::vector<QSet<QString>> shared(static_cast<size_t>(columns));
    const QVariant* above = nullptr;
    while (query.next()) {
        QVariant* row = rows_.appendRow();
        for (int c = 0; c < columns; ++c) {
            QVariant v = query.value(c);
            // Null arrives as a text variant that holds nothing: it stays
            // Null, never an empty text shared from another row.
            if (v.typeId() == QMetaType::QString && !v.isNull()) {
                const QString& text = textOf(v);
                if (above && holdsText(above[c], text)) {
                    v = above[c];
                } else {
                    QSet<QString>& texts = shared[static_cast<size_t>(c)];
                    const auto it = texts.constFind(text);
                    if (it != texts.constEnd())
                        v = *it;
                    else if (texts.size() < kMaxSharedTexts)
                        texts.insert(text);
                }
            }
            row[c] = std::move(v);
        }
        above = row;
    }
}

bool TQuery::fetchOne()
{
    if (!cursor_)
        return false;
    // After the first row, a SQLite statement is read here directly: the
    // same values the driver makes, without its copy of every row. Only
    // while the driver still holds it: a connection closed underneath ends
    // its statements, and the driver then reports that itself.
    if (statement_ && readRows_ > 0 && sqliteStatementOf(*cursor_) == statement_) {
        if (!readStatementRow())
            return false;
        ++readRows_;
        return true;
    }
    if (!cursor_->next())
        return endOfRows(cursor_->lastError());
    const int columns = static_cast<int>(currentRow_.size());
    for (int c = 0; c < columns; ++c)
        acceptValue(c, cursor_->value(c));
    ++readRows_;
    return true;
}

bool TQuery::endOfRows(const QSqlError& error)
{
    cursor_.reset(); // the statement's end frees the connection for others
    statement_ = nullptr;
    if (error.isValid())
        throw EDatabaseError(errorText(error));
    return false;
}

bool TQuery::readStatementRow()
{
    const int step = sqlite3_step(statement_);
    if (step == SQLITE_DONE)
        return endOfRows(QSqlError());
    if (step != SQLITE_ROW) {
        // As the driver reports it: a generic error's own code and text come
        // with the statement's reset.
        int code = step;
        if (step == SQLITE_ERROR || step == SQLITE_CONSTRAINT)
            code = sqlite3_reset(statement_);
        return endOfRows(QSqlError(QCoreApplication::translate("QSQLiteResult", "Unable to fetch row"),
                                   QString(reinterpret_cast<const QChar*>(sqlite3_errmsg16(sqlite3_db_handle(statement_)))),
                                   QSqlError::ConnectionError, QString::number(code)));
    }
    const int columns = static_cast<int>(currentRow_.size());
    for (int c = 0; c < columns; ++c) {
        const QVariant& above = currentRow_[static_cast<size_t>(c)];
        switch (sqlite3_column_type(statement_, c)) {
        case SQLITE_INTEGER:
            acceptValue(c, QVariant(static_cast<qlonglong>(sqlite3_column_int64(statement_, c))));
            break;
        case SQLITE_FLOAT:
            acceptValue(c, QVariant(sqlite3_column_double(statement_, c)));
            break;
        case SQLITE_NULL:
            acceptValue(c, QVariant(QMetaType::fromType<QString>()));
            break;
        case SQLITE_BLOB:
            acceptValue(c, QByteArray(static_cast<const char*>(sqlite3_column_blob(statement_, c)),
                                      sqlite3_column_bytes(statement_, c)));
            break;
        default: {
            const auto* chars = static_cast<const QChar*>(sqlite3_column_text16(statement_, c));
            const qsizetype size = sqlite3_column_bytes16(statement_, c) / static_cast<int>(sizeof(QChar));
            // Report columns repeat the row above's text (company, notice
            // sentence, destination): it is shared, not copied again.
            if (holdsText(above, QStringView(chars, size)))
                acceptValue(c, above);
            else
                acceptValue(c, QString(chars, size));
        }
        }
    }
    return true;
}

void TQuery::acceptValue(int column, QVariant v)
{
    const auto c = static_cast<size_t>(column);
    TField& field = *fields_[c];
    if (typePending_[c] && !v.isNull()) {
        field.type_ = undeclaredTypeOf(v);
        typePending_[c] = false;
    }
    if (field.type_ == TFieldType::DateTime && !v.isNull() && v.typeId() != QMetaType::QDateTime) {
        if (v.typeId() == QMetaType::QDate) {
            v = QDateTime(v.toDate(), QTime(0, 0), Qt::UTC);
        } else {
            // Mostly the same date row after row: the last one is remembered.
            auto& [lastText, lastValue] = lastDates_[c];
            const QString text = v.toString();
            if (lastText.isNull() || text != lastText) {
                TDateTime parsedValue;
                if (!TDateTime::parseIso(text, &parsedValue)) {
                    currentRow_[c] = std::move(v);
                    return;
                }
                lastText = text;
                lastValue = parsedValue.toDateTime();
            }
            v = lastValue;
        }
    }
    currentRow_[c] = std::move(v);
}

void TQuery::refuseOneWay(const char* operation) const
{
    if (oneWay_)
        throw EDatabaseError(QStringLiteral("%1: operation not allowed on a unidirectional dataset.")
                                 .arg(QLatin1String(operation)));
}

void TQuery::typeFields(const std::vector<TFieldType>& declared)
{
    // A column's type is the one declared for it. A column nobody declared
    // (an expression on SQLite) is a number when the engine stored every
    // value as one, else a text: what a text holds never makes it a date.
    const int columns = rows_.columns();
    const int rows = rows_.rows();
    for (int c = 0; c < columns; ++c) {
        TFieldType type = declared[static_cast<size_t>(c)];
        if (type == TFieldType::Unknown) {
            bool anyValue = false, allNumber = true, anyFloat = false;
            for (int r = 0; r < rows && allNumber; ++r) {
                const QVariant& v = rows_.at(r, c);
                if (v.isNull())
                    continue;
                anyValue = true;
                const TFieldType valueType = undeclaredTypeOf(v);
                anyFloat = anyFloat || valueType == TFieldType::Float;
                allNumber = valueType != TFieldType::String;
            }
            type = !anyValue || !allNumber ? TFieldType::String : anyFloat ? TFieldType::Float : TFieldType::Integer;
        }
        fields_[static_cast<size_t>(c)]->type_ = type;
        if (type != TFieldType::DateTime)
            continue;
        // Dates arrive as ISO texts (SQLite) or as dates; a field holds them
        // as date-times. Equal texts mostly come together, so the last one
        // read is remembered. A text that is no date stays as it is.
        QString lastText;
        QVariant lastValue;
        for (int r = 0; r < rows; ++r) {
            QVariant& v = rows_.at(r, c);
            if (v.isNull() || v.typeId() == QMetaType::QDateTime)
                continue;
            if (v.typeId() == QMetaType::QDate) {
                v = QDateTime(v.toDate(), QTime(0, 0), Qt::UTC);
                continue;
            }
            const QString text = v.toString();
            if (lastText.isNull() || text != lastText) {
                TDateTime parsedValue;
                if (!TDateTime::parseIso(text, &parsedValue))
                    continue;
                lastText = text;
                lastValue = parsedValue.toDateTime();
            }
            v = lastValue;
        }
    }
}

void TQuery::Open() { run(true); }

void TQuery::ExecSQL() { run(false); }

void TQuery::Close()
{
    if (openOn_)
        openOn_->detachDataSet(this);
    openOn_ = nullptr;
    active_ = false;
    cursor_.reset();
    statement_ = nullptr;
    lastDates_.clear();
    oneWay_ = false;
    currentRow_.clear();
    typePending_.clear();
    readRows_ = 0;
    rows_.reset(0);
    fields_.clear();
    current_ = 0;
    eof_ = bof_ = true;
}

void TQuery::First()
{
    if (oneWay_) {
        if (readRows_ > 1)
            refuseOneWay("First");
        bof_ = true;
        return;
    }
    current_ = 0;
    bof_ = true;
    eof_ = rows_.empty();
}

void TQuery::Next()
{
    if (eof_)
        return;
    if (oneWay_) {
        if (fetchOne()) {
            ++current_;
            bof_ = false;
        } else {
            eof_ = true;
        }
        return;
    }
    if (current_ + 1 >= RecordCount()) {
        eof_ = true;
        return;
    }
    ++current_;
    bof_ = false;
}

void TQuery::Prior()
{
    refuseOneWay("Prior");
    eof_ = false;
    if (current_ == 0) {
        bof_ = true;
        return;
    }
    --current_;
}

void TQuery::Last()
{
    refuseOneWay("Last");
    current_ = rows_.empty() ? 0 : RecordCount() - 1;
    eof_ = true;
    bof_ = rows_.empty();
}

void TQuery::MoveTo(int index)
{
    refuseOneWay("MoveTo");
    if (rows_.empty()) return;
    current_ = std::clamp(index, 0, RecordCount() - 1);
    bof_ = current_ == 0;
    eof_ = false;
}

bool TQuery::Eof() const { return eof_; }
bool TQuery::Bof() const { return bof_; }

TField& TQuery::Fields(int index)
{
    if (index < 0 || index >= FieldCount())
        throw EDatabaseError(QStringLiteral("List index out of bounds (%1).").arg(index));
    return *fields_[index];
}

TField* TQuery::FindField(const QString& name)
{
    for (auto& f : fields_)
        if (f->FieldName().compare(name, Qt::CaseInsensitive) == 0)
            return f.get();
    return nullptr;
}

TField& TQuery::FieldByName(const QString& name)
{
    if (TField* f = FindField(name))
        return *f;
    throw EDatabaseError(QStringLiteral("Field '%1' not found.").arg(name));
}

const QVariant& TQuery::valueAt(int row, int field) const
{
    if (oneWay_) {
        if (row != current_ || field < 0 || field >= static_cast<int>(currentRow_.size()))
            throw std::out_of_range("TQuery: a unidirectional dataset holds its current row only");
        return currentRow_[static_cast<size_t>(field)];
    }
    return rows_.at(row, field);
}

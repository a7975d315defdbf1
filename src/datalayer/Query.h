#pragma once
// The query component: SQL as lines, typed named parameters, a result read
// into memory and walked with First / Next / Eof, fields by name and index;
// or, one way only, read from the database row by row as it is walked.
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

#include "DataLayerExport.h"
#include "DateTime.h"
#include "ResultRows.h"

class QSqlError;
class QSqlQuery;
class TDatabase;
struct sqlite3_stmt;
class TQuery;

enum class TFieldType { Unknown, String, Integer, Float, DateTime };

// The field type a declared column type stands for ("DATE", "INTEGER",
// "VARCHAR(40)", "NUMBER", ...); Unknown for an empty declaration.
DATALAYER_EXPORT TFieldType fieldTypeOfDeclaration(const QString& declaredType);

class DATALAYER_EXPORT TParam {
public:
    explicit TParam(const QString& name) : name_(name) {}
    const QString& Name() const { return name_; }
    TFieldType DataType() const { return type_; }

    void SetAsFloat(double value);
    void SetAsInteger(qint64 value);
    void SetAsString(const QString& value);
    void SetAsDate(const QDate& value);
    void SetAsDateTime(const TDateTime& value);
    void Clear(); // Null, keeping the type
    bool IsNull() const { return value_.isNull(); }
    const QVariant& Value() const { return value_; }

private:
    QString name_;
    TFieldType type_ = TFieldType::Unknown;
    QVariant value_;
};

class DATALAYER_EXPORT TField {
public:
    TField(TQuery* owner, int index, const QString& name) : owner_(owner), index_(index), name_(name) {}
    const QString& FieldName() const { return name_; }
    int Index() const { return index_; }
    TFieldType DataType() const { return type_; }

    bool IsNull() const;
    // Date-time fields give a QDateTime, numbers a double or qlonglong, texts a QString.
    QVariant Value() const;
    // Dates as "dd/mm/yyyy" (with " hh:mm:ss" when they carry a time),
    // numbers plainly, Null as an empty text.
    QString AsString() const;
    qint64 AsInteger() const;   // Null gives 0; a non-number raises
    double AsFloat() const;     // Null gives 0; a non-number raises
    TDateTime AsDateTime() const; // Null gives 0; a non-date raises

private:
    friend class TQuery;
    const QVariant& raw() const;
    TQuery* owner_;
    int index_;
    QString name_;
    TFieldType type_ = TFieldType::Unknown;
};

class DATALAYER_EXPORT TQuery : public QObject {
    Q_OBJECT
public:
    explicit TQuery(QObject* parent = nullptr);
    ~TQuery() override;

    QString DatabaseName() const { return databaseName_; }
    void SetDatabaseName(const QString& alias) { databaseName_ = alias; }

    // The statement as lines; changing it closes the query and rebuilds the
    // parameter list from the markers (":NAME") in the text, keeping values
    // of names that remain.
    const QStringList& SQL() const { return sql_; }
    void SetSQL(const QStringList& lines);
    void SetSQL(const QString& text);
    void AddSQL(const QString& line);
    void ClearSQL();

    // The type of a result column for which the engine gives none (SQLite
    // types only table columns, never an expression): the statement declares
    // it, the way a database engine would for the expression. Changing the
    // statement with SetSQL forgets the declarations.
    void DeclareFieldType(const QString& fieldName, TFieldType type);

    // One way only: Open reads the first row and each Next the next one from
    // the database, holding only the current row, so that a long result
    // never sits in memory whole. First is allowed until the first Next;
    // Prior, Last and MoveTo raise; RecordCount counts the rows read so far.
    // A column the statement leaves untyped takes the type of its first value
    // that is not Null. On a server the connection runs no other statement
    // until the last row is read or the query is closed (the server sends
    // the rows as they come). Takes effect at the next Open.
    void SetUniDirectional(bool value) { uniDirectional_ = value; }
    bool UniDirectional() const { return uniDirectional_; }

    int ParamCount() const { return static_cast<int>(params_.size()); }
    TParam& Params(int index);
    TParam& ParamByName(const QString& name); // raises when the text has no such marker
    TParam* FindParam(const QString& name);

    void Open();     // runs a statement that returns rows
    void ExecSQL();  // runs a statement for its effect
    void Close();
    bool Active() const { return active_; }

    void First();
    void Next();
    void Prior();
    void Last();
    bool Eof() const;
    bool Bof() const;
    bool IsEmpty() const { return oneWay_ ? readRows_ == 0 : rows_.empty(); }
    int RecordCount() const { return oneWay_ ? readRows_ : rows_.rows(); }
    int RecNo() const { return current_ + 1; } // 1-based, as a data set counts
    void MoveTo(int index);                     // 0-based

    int FieldCount() const { return static_cast<int>(fields_.size()); }
    TField& Fields(int index);
    TField& FieldByName(const QString& name); // raises for an unknown field
    TField* FindField(const QString& name);

    // Raw access to a row's value by field index (0-based row).
    const QVariant& valueAt(int row, int field) const;

private:
    friend class TField;
    TDatabase& resolveDatabase();
    void run(bool expectRows);
    void fetchRows(QSqlQuery& query);
    bool fetchOne();
    bool readStatementRow();
    bool endOfRows(const QSqlError& error);
    void acceptValue(int column, QVariant value);
    void refuseOneWay(const char* operation) const;
    std::vector<TFieldType> declaredTypes(const QSqlQuery& query) const;
    void typeFields(const std::vector<TFieldType>& declared);
    void rebuildParams();

    QString databaseName_;
    QStringList sql_;
    std::vector<std::unique_ptr<TParam>> params_;
    std::vector<std::pair<QString, TFieldType>> statementTypes_;
    std::vector<std::unique_ptr<TField>> fields_;
    ResultRows rows_;
    // One way only: the open statement (until its last row is read), the
    // current row and how many were read.
    bool uniDirectional_ = false;
    bool oneWay_ = false;
    std::unique_ptr<QSqlQuery> cursor_;
    // SQLite: the cursor's statement, stepped and read here after the first
    // row (which the driver reads when it runs the statement); the last date
    // text of each column and the date-time it made.
    sqlite3_stmt* statement_ = nullptr;
    std::vector<std::pair<QString, QVariant>> lastDates_;
    std::vector<QVariant> currentRow_;
    std::vector<bool> typePending_;
    int readRows_ = 0;
    int current_ = 0;
    bool eof_ = true;
    bool bof_ = true;
    bool active_ = false;
    QPointer<TDatabase> openOn_;
};

// Splits a statement into SQL with positional markers and the marker names in
// order of appearance; quoted texts, quoted identifiers, comments, "::" and
// ":=" are left alone.
struct DATALAYER_EXPORT ParsedStatement {
    QString sql;
    QStringList markers;
};
DATALAYER_EXPORT ParsedStatement parseMarkers(const QString& statement);
// The same, with each marker written as the placeholder the callback gives
// for its name (for servers that number their parameters).
DATALAYER_EXPORT ParsedStatement parseMarkers(const QString& statement,
                                              const std::function<QString(const QString& name)>& placeholder);

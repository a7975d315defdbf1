#pragma once
// The database component: reached by queries through its alias, it either
// takes over a connection handle given out by the engine (never owning it) or
// connects by itself through a driver with its own parameter list.
#include <QObject>
#include <QPointer>
#include <QSqlDatabase>
#include <QStringList>
#include <functional>
#include <vector>

#include "DataLayerExport.h"
#include "Engine.h"

class TQuery;

class DATALAYER_EXPORT TDatabase : public QObject {
    Q_OBJECT
public:
    using ConnectHandler = std::function<void(TDatabase& sender)>;

    explicit TDatabase(QObject* parent = nullptr);
    ~TDatabase() override;

    QString DatabaseName() const { return databaseName_; }
    void SetDatabaseName(const QString& alias);
    QString DriverName() const { return driverName_; }
    void SetDriverName(const QString& name) { driverName_ = name; }
    bool LoginPrompt() const { return loginPrompt_; }
    void SetLoginPrompt(bool value) { loginPrompt_ = value; }
    QString SessionName() const { return sessionName_; }
    void SetSessionName(const QString& name) { sessionName_ = name; }

    // Parameter list: "name=value" lines.
    const QStringList& Params() const { return params_; }
    void SetParams(const QStringList& lines) { params_ = lines; }
    // The value of a "name=value" line, name matched without regard to case;
    // the first line wins; empty when there is none.
    QString ParamValue(const QString& name) const;
    bool HasParam(const QString& name) const;

    void SetAfterConnect(ConnectHandler handler) { afterConnect_ = std::move(handler); }

    // The connection handle: null when closed. Setting a handle the engine
    // gave out in this component's session attaches to it (no log-in, no
    // after-connect); null detaches; an unknown or foreign handle is refused
    // and the component stays closed.
    hDBIDb Handle() const { return handle_; }
    void SetHandle(hDBIDb handle);

    bool Connected() const { return handle_ != nullptr; }
    // Connects by itself through the driver with the parameter list, then
    // runs the after-connect handler. An error there closes it again.
    void Open();
    // Closes every data set attached, then detaches or closes its own connection.
    void Close();
    void CloseDataSets();

    QSqlDatabase connection() const;
    SqlDialect dialect() const;

    // Data sets register while they are open on this database.
    void attachDataSet(TQuery* query);
    void detachDataSet(TQuery* query);
    int dataSetCount() const { return static_cast<int>(dataSets_.size()); }

private:
    QString databaseName_;
    QString driverName_;
    bool loginPrompt_ = true;
    QString sessionName_ = QString::fromLatin1(DbEngine::kDefaultSession);
    QStringList params_;
    ConnectHandler afterConnect_;
    hDBIDb handle_ = nullptr;
    bool ownsHandle_ = false;
    std::vector<QPointer<TQuery>> dataSets_;
};

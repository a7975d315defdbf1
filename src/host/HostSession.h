#pragma once
// The host program's database session: its connection to the host database
// folder, handed to the engine, with a company selected and the connection
// parameters it leaves for the module.
#include <QString>
#include <optional>
#include <utility>
#include <vector>

#include "datalayer/Engine.h"

namespace host {

class HostSession {
public:
    // Opens the folder (StartupError when it is missing or not a host
    // database) and registers the engine driver the module's own
    // connections use.
    explicit HostSession(const QString& databaseFolder);
    ~HostSession();
    HostSession(const HostSession&) = delete;
    HostSession& operator=(const HostSession&) = delete;

    // Throws StartupError unless the folder holds a host database.
    static void requireDatabaseFolder(const QString& databaseFolder);

    hDBIDb handle() const { return handle_; }
    QString connectionName() const { return connectionName_; }
    QString folder() const { return folder_; }

    // Selects the session's company: the given one, which must exist, or the
    // lowest company code of the database. Returns the code.
    qint64 selectCompany(std::optional<qint64> company);
    QString companyName(qint64 company) const;

    // Leaves the connection parameters for the module: one row per
    // parameter, named "*BDE*" + name, in this session only.
    void writeSessionParameters(const std::vector<std::pair<QString, QString>>& parameters);
    // Removes the parameter rows of this session the module did not consume.
    void discardSessionParameters();

private:
    QString folder_;
    QString connectionName_;
    hDBIDb handle_ = nullptr;
};

} // namespace host

/*
 * Loads the PostgreSQL client library at run time and fills a table of its functions, which
 * libpq() hands to callers. The first call does the loading and looks up each entry point; later
 * calls return the same table. A missing library or function raises EDatabaseError, so callers
 * never see a partly filled table.
 */
#include "LibPq.h"

#include "datalayer/Exceptions.h"
#include "platform/SharedLibrary.h"

namespace hostdb {

namespace {

// The 5 is the library's ABI version, which the declarations in libpq-fe.h have to match.
constexpr const char* kLibraryName = "libpq.so.5";

// The pointer type is deduced from the field passed in, so the compiler cannot notice a name that
// belongs to another function; field and name must be paired by hand.
template <typename Function>
void resolve(const platform::SharedLibrary& library, Function& function, const char* name)
{
    function = library.function<Function>(name);
    if (!function)
        throw EDatabaseError(QStringLiteral("The PostgreSQL client library %1 has no %2.")
                                 .arg(QLatin1String(kLibraryName), QLatin1String(name)));
}

struct LoadedLibPq {
    // Kept beside the table because the pointers in it are valid only while the library stays
    // loaded.
    platform::SharedLibrary library;
    LibPq api{};

    LoadedLibPq()
    {
        if (!library.load(kLibraryName))
            throw EDatabaseError(QStringLiteral("The PostgreSQL client library %1 cannot be loaded: %2")
                                     .arg(QLatin1String(kLibraryName), QString::fromStdString(library.errorString())));
        // A field added to LibPq needs its own line here, or it stays null from the initialisation
        // of api.
        resolve(library, api.conninfoParse, "PQconninfoParse");
        resolve(library, api.conninfoFree, "PQconninfoFree");
        resolve(library, api.freemem, "PQfreemem");
        resolve(library, api.connectdbParams, "PQconnectdbParams");
        resolve(library, api.status, "PQstatus");
        resolve(library, api.errorMessage, "PQerrorMessage");
        resolve(library, api.finish, "PQfinish");
        resolve(library, api.setClientEncoding, "PQsetClientEncoding");
        resolve(library, api.exec, "PQexec");
        resolve(library, api.resultStatus, "PQresultStatus");
        resolve(library, api.clear, "PQclear");
        resolve(library, api.ntuples, "PQntuples");
        resolve(library, api.getisnull, "PQgetisnull");
        resolve(library, api.getvalue, "PQgetvalue");
        resolve(library, api.putCopyData, "PQputCopyData");
        resolve(library, api.putCopyEnd, "PQputCopyEnd");
        resolve(library, api.getResult, "PQgetResult");
    }
};

} // namespace

const LibPq& libpq()
{
    // A failed load throws out of the initialisation, so the next use tries again.
    static const LoadedLibPq loaded;
    return loaded.api;
}

} // namespace hostdb

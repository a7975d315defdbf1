#include "LibPq.h"

#include <dlfcn.h>
#include <memory>

#include "datalayer/Exceptions.h"

namespace hostdb {

namespace {

struct LibraryCloser {
    void operator()(void* handle) const { dlclose(handle); }
};
using LibraryHandle = std::unique_ptr<void, LibraryCloser>;

constexpr const char* kLibraryName = "libpq.so.5";

template <typename Function>
void resolve(void* library, Function& function, const char* name)
{
    function = reinterpret_cast<Function>(dlsym(library, name));
    if (!function)
        throw EDatabaseError(QStringLiteral("The PostgreSQL client library %1 has no %2.")
                                 .arg(QLatin1String(kLibraryName), QLatin1String(name)));
}

struct LoadedLibPq {
    LibraryHandle handle;
    LibPq api{};

    LoadedLibPq() : handle(dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL))
    {
        if (!handle) {
            const char* why = dlerror();
            throw EDatabaseError(QStringLiteral("The PostgreSQL client library %1 cannot be loaded: %2")
                                     .arg(QLatin1String(kLibraryName), QString::fromLocal8Bit(why ? why : "")));
        }
        void* library = handle.get();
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

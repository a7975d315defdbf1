#pragma once
// The PostgreSQL client library, loaded the first time a server address is
// used. A run on an embedded database never loads it, nor the score of
// libraries it brings with it (Kerberos, LDAP, TLS), which would take about a
// fifth of the start-up of a short report. Qt's PostgreSQL driver loads the
// same library when it connects; both then share the one copy.
#include <libpq-fe.h>

namespace hostdb {

struct LibPq {
    decltype(&PQconninfoParse) conninfoParse;
    decltype(&PQconninfoFree) conninfoFree;
    decltype(&PQfreemem) freemem;
    decltype(&PQconnectdbParams) connectdbParams;
    decltype(&PQstatus) status;
    decltype(&PQerrorMessage) errorMessage;
    decltype(&PQfinish) finish;
    decltype(&PQsetClientEncoding) setClientEncoding;
    decltype(&PQexec) exec;
    decltype(&PQresultStatus) resultStatus;
    decltype(&PQclear) clear;
    decltype(&PQntuples) ntuples;
    decltype(&PQgetisnull) getisnull;
    decltype(&PQgetvalue) getvalue;
    decltype(&PQputCopyData) putCopyData;
    decltype(&PQputCopyEnd) putCopyEnd;
    decltype(&PQgetResult) getResult;
};

// The library's entry points, loaded on first use and kept for the life of
// the process; throws EDatabaseError when the library cannot be loaded.
const LibPq& libpq();

} // namespace hostdb

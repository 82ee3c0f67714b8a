#include "odbcdiag.h"

#include <sql.h>

#include <vector>

namespace brastow::odbc {

static_assert(kHandleEnv == SQL_HANDLE_ENV && kHandleDbc == SQL_HANDLE_DBC && kHandleStmt == SQL_HANDLE_STMT);
static_assert(kError == SQL_ERROR && kInvalidHandle == SQL_INVALID_HANDLE);

bool diagRecord(short handleType, void* handle, short number, DiagRecord& out) {
    if (!handle) return false;
    SQLCHAR state[6] = {};
    SQLINTEGER native = 0;
    std::vector<SQLCHAR> message(2048);
    SQLSMALLINT length = 0;
    SQLRETURN rc = SQLGetDiagRec(handleType, handle, number, state, &native, message.data(),
                                 static_cast<SQLSMALLINT>(message.size()), &length);
    if (rc == SQL_SUCCESS_WITH_INFO && length >= static_cast<SQLSMALLINT>(message.size())) {
        // A message longer than the buffer: read it again whole.
        message.resize(static_cast<size_t>(length) + 1);
        rc = SQLGetDiagRec(handleType, handle, number, state, &native, message.data(),
                           static_cast<SQLSMALLINT>(message.size()), &length);
    }
    if (!SQL_SUCCEEDED(rc)) return false;
    out.sqlState.assign(reinterpret_cast<const char*>(state));
    out.nativeError = native;
    out.message.assign(reinterpret_cast<const char*>(message.data()));
    return true;
}

}  // namespace brastow::odbc

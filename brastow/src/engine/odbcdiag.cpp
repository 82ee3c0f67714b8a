#include "odbcdiag.h"

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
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

namespace {
// The buffer realloc'ed to hold at least `need` bytes.
bool grow(char*& buffer, long& size, long need) {
    const long to = std::max({need, size * 2, 64L});
    char* grown = static_cast<char*>(std::realloc(buffer, static_cast<size_t>(to)));
    if (!grown) return false;
    buffer = grown;
    size = to;
    return true;
}
}  // namespace

long heldText(std::optional<std::string_view> text, char*& buffer, long& size) {
    const long length = text ? static_cast<long>(text->size()) : 0;
    if ((!buffer || size < length + 1) && !grow(buffer, size, length + 1)) return kReadFailed;
    if (!text) {
        buffer[0] = '\0';
        return kNullText;
    }
    std::memcpy(buffer, text->data(), text->size());
    buffer[length] = '\0';
    return length;
}

long readText(void* hstmt, int column, char*& buffer, long& size, short& rc) {
    rc = 0;
    if ((!buffer || size < 2) && !grow(buffer, size, 2)) return kReadFailed;
    long length = 0;
    for (;;) {
        const long room = size - length;  // with the NUL
        SQLLEN ind = 0;
        const SQLRETURN r =
            SQLGetData(hstmt, static_cast<SQLUSMALLINT>(column), SQL_C_CHAR, buffer + length, room, &ind);
        if (r == SQL_NO_DATA) {  // the rest of a long text was read by the call before
            buffer[length] = '\0';
            return length;
        }
        if (!SQL_SUCCEEDED(r)) {
            rc = r;
            return kReadFailed;
        }
        if (ind == SQL_NULL_DATA) {
            buffer[0] = '\0';
            return kNullText;
        }
        if (ind != SQL_NO_TOTAL && ind < room) return length + static_cast<long>(ind);
        // Cut to the buffer: it holds room - 1 bytes of the text and a NUL;
        // the driver gave what was left before this call, or no total.
        length += room - 1;
        const long left = ind == SQL_NO_TOTAL ? 0 : static_cast<long>(ind) - (room - 1);
        if (!grow(buffer, size, length + left + 1)) return kReadFailed;
    }
}

}  // namespace brastow::odbc

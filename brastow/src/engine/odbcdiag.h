// The ODBC diagnostic records of a handle, and a field read as text, kept
// apart from the platform's Win32 types (the ODBC headers declare their own).
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace brastow::odbc {

struct DiagRecord {
    std::string sqlState;  // five characters
    long nativeError = 0;
    std::string message;
};

// Record `number` (from 1) of the handle; false when there is none.
bool diagRecord(short handleType, void* handle, short number, DiagRecord& out);

// The current row's field `column` as text straight into `buffer` (NUL
// terminated; realloc'ed when the text is longer than its `size` bytes, so
// a field is read whole). Its length; kNullText for NULL; kReadFailed when
// the driver failed (its return code in `rc`) or the buffer could not grow
// (`rc` 0).
constexpr long kNullText = -1;
constexpr long kReadFailed = -2;
long readText(void* hstmt, int column, char*& buffer, long& size, short& rc);
// The same for a field held already (a statement's rows read ahead):
// nullopt is NULL; kReadFailed when the buffer could not grow.
long heldText(std::optional<std::string_view> text, char*& buffer, long& size);

constexpr short kHandleEnv = 1;   // SQL_HANDLE_ENV
constexpr short kHandleDbc = 2;   // SQL_HANDLE_DBC
constexpr short kHandleStmt = 3;  // SQL_HANDLE_STMT
constexpr short kError = -1;      // SQL_ERROR
constexpr short kInvalidHandle = -2;

}  // namespace brastow::odbc

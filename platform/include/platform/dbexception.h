// The platform's database exception: what the driver said about a failed call
// (SQLSTATE, native code, message), or the platform's own refusal. Thrown by
// value where the record sets and the database object report a failure.
#pragma once
#include <string>

#include "platform/exception.h"

class CDBException : public CException {
public:
    CDBException(short retCode, std::string sqlState, LONG nativeError, std::string message);

    short m_nRetCode;                // the ODBC return code, SQL_ERROR (-1) for our own refusals
    CString m_strError;              // the message, as shown to the user
    CString m_strSQLState;           // five characters, "HY000" for our own refusals
    LONG m_nNativeError;             // the database's own error code, 0 when none
    CString m_strStateNativeOrigin;  // "State:<sqlstate>,Native:<code>"
};

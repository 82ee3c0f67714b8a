/*
 * Builds the database exception, keeping its parts beside one combined text: SQLSTATE 08003 with
 * native error 0 gives "State:08003,Native:0".
 */
#include "platform/dbexception.h"

#include "platform/cstring.h"

CDBException::CDBException(short retCode, std::string sqlState, LONG nativeError, std::string message)
    : CException(message),
      m_nRetCode(retCode),
      m_strError(message),
      m_strSQLState(sqlState),
      m_nNativeError(nativeError),
      m_strStateNativeOrigin(plat::format("State:%s,Native:%d", sqlState.c_str(), nativeError)) {}

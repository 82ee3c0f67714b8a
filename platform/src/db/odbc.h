// The ODBC headers, made to live beside the platform's own Win32 types: they
// would otherwise declare BOOL, HWND and ULONG their own way; and what the
// database's sources share beside them.
#pragma once
#include <functional>

#include "platform/dbconnection.h"
#include "platform/handles.h"
#include "platform/types.h"

#define ALREADY_HAVE_WINDOWS_TYPE 1
#ifndef SQL_API
#define SQL_API
#endif
#ifndef FAR
#define FAR
#endif
#ifndef CALLBACK
#define CALLBACK
#endif
typedef unsigned short WCHAR;
typedef WCHAR* LPWSTR;
typedef const WCHAR* LPCWSTR;
typedef unsigned char UCHAR;
typedef signed char SCHAR;
typedef SCHAR SQLSCHAR;
typedef int SDWORD;
typedef unsigned int UDWORD;
typedef signed short int SWORD;
typedef unsigned short int UWORD;
typedef signed long SLONG;
typedef signed short SSHORT;
typedef double SDOUBLE;
typedef double LDOUBLE;
typedef float SFLOAT;
typedef void* PTR;
typedef signed short RETCODE;
typedef void* SQLHWND;
#include <sql.h>
#include <sqlext.h>

namespace plat::db {
// The process's one ODBC environment (ODBC 3).
SQLHENV environment();
// The diagnostics of a failed call on a handle.
struct DbError;
DbError readError(SQLSMALLINT handleType, SQLHANDLE handle, SQLRETURN rc);
// The watch of a unit's COMMIT, sent past its last look at this thread's run
// beat: it asks the beat (the run's windows answer while a long COMMIT
// stores) and never stops the statement, whatever the beat answers. Empty
// without a beat.
std::function<bool()> beatThroughCommit();
}  // namespace plat::db

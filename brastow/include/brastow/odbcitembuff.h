// The statement text buffer handed between the query engine's execution
// operations (MfcSQL::MfcSQLSetSQLBuff and MfcSQL::MfcSQLFreeSQLBuff).
#pragma once

struct _ODBCItemBuff {
    unsigned char* pText;  // owned: uSize + 1 bytes, zero-filled when made
    unsigned int uSize;    // usable size of the text in bytes
};

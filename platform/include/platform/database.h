// CDatabase: the database object's connection, as the record sets and the
// query objects use it. It holds a lease from the pool; while a unit of work
// is open on the same database, its statements run on the unit's connection.
#pragma once
#include <optional>

#include "platform/cstring.h"
#include "platform/ctime.h"
#include "platform/dbconnection.h"
#include "platform/dbexception.h"
#include "platform/types.h"

class CDatabase {
public:
    enum DbOpenOptions : DWORD {
        openExclusive = 0x0001,
        openReadOnly = 0x0002,
        useCursorLib = 0x0004,  // accepted and ignored: the cursor library is not used
        noOdbcDialog = 0x0008,
        forceOdbcDialog = 0x0010,
    };

    CDatabase() = default;
    virtual ~CDatabase();
    CDatabase(const CDatabase&) = delete;
    CDatabase& operator=(const CDatabase&) = delete;

    // Connects. FALSE when there is nothing to connect to (an empty connect
    // string: no data-source dialog here); CDBException when the database is
    // refused (a missing file, a driver this system does not know) or the
    // driver fails.
    virtual BOOL OpenEx(LPCTSTR connect, DWORD options = 0);
    // The older form: a data source name, or a connect string in `connect`.
    virtual BOOL Open(LPCTSTR dsn, BOOL exclusive = FALSE, BOOL readOnly = FALSE, LPCTSTR connect = "ODBC;",
                      BOOL useCursorLib = TRUE);
    virtual void Close();
    BOOL IsOpen() const { return lease_.has_value(); }

    // The connect string as stored (without the keys added at connect time).
    CString GetConnect() const { return m_strConnect; }
    // The database file in the form the connect string gave it.
    CString GetDatabaseName() const;
    // Runs one statement; CDBException when it fails.
    void ExecuteSQL(LPCTSTR sql);

    // The connection statements run on: the open unit's, or this object's.
    plat::db::Connection& connection();

protected:
    CString m_strConnect;

private:
    std::optional<plat::db::Lease> lease_;
};

namespace plat::db {
// The stored form of a date-time: local time as "YYYY-MM-DD HH:MM:SS".
std::string storedDateTime(const CTime& time);
// Reads "YYYY-MM-DD", "YYYY-MM-DD HH:MM" or "YYYY-MM-DD HH:MM:SS" (a fraction
// of a second and a "T" between date and time are taken too); false when the
// text is none of these.
bool parseDateTime(std::string_view text, CTime& out);
}  // namespace plat::db

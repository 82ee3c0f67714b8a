/*
 * Gives callers a database object over a pooled connection: opening takes a lease from the pool,
 * statements go through that lease, and Close hands it back. Below it, times are written as and
 * read from "YYYY-MM-DD hh:mm:ss" text.
 */
#include "platform/database.h"

#include <cstdio>

#include "platform/diaglog.h"

CDatabase::~CDatabase() { Close(); }

BOOL CDatabase::OpenEx(LPCTSTR connect, DWORD options) {
    Close();
    const std::string text = plat::db::storedForm(connect ? connect : "");
    if (text.empty()) {
        // There is no data-source dialog to ask the user: nothing was chosen.
        plat::diag::log("database: no connect string given, nothing opened");
        return FALSE;
    }
    lease_ = plat::db::Pool::checkout(connect);  // the pool notes a password it leaves out
    // Set only after the checkout, which may throw: a failed open leaves the object closed with an
    // empty connect string.
    m_strConnect = text;
    return TRUE;
}

// The data-source name counts only when the connect string comes out empty; the flags are ignored.
BOOL CDatabase::Open(LPCTSTR dsn, BOOL, BOOL, LPCTSTR connect, BOOL) {
    std::string text = plat::db::storedForm(connect ? connect : "");
    if (text.empty() && dsn && *dsn) text = std::string("DSN=") + dsn + ";";
    return OpenEx(text.c_str());
}

void CDatabase::Close() {
    lease_.reset();
    m_strConnect.Empty();
}

CString CDatabase::GetDatabaseName() const {
    return CString(plat::db::ConnectString(m_strConnect.str()).get("Database"));
}

void CDatabase::ExecuteSQL(LPCTSTR sql) { connection().execute(sql ? sql : ""); }

plat::db::Connection& CDatabase::connection() {
    if (!lease_) throw CDBException(-1, "08003", 0, "The database is not open.");
    return lease_->connection();
}

namespace plat::db {

std::string storedDateTime(const CTime& time) {
    std::tm t{};
    if (!time.GetLocalTm(&t)) return "1970-01-01 00:00:00";
    return plat::format("%04d-%02d-%02d %02d:%02d:%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min,
                        t.tm_sec);
}

// Takes a date alone (midnight) or with a time after a space or "T"; out is written only on
// success.
bool parseDateTime(std::string_view text, CTime& out) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    std::string buf(text.substr(0, 40));
    char sep = 0;
    int used = 0;
    if (std::sscanf(buf.c_str(), "%4d-%2d-%2d%n", &y, &mo, &d, &used) != 3) return false;
    if (static_cast<size_t>(used) < buf.size()) {
        sep = buf[used];
        if (sep != ' ' && sep != 'T') return false;
        int n = std::sscanf(buf.c_str() + used + 1, "%2d:%2d:%2d", &h, &mi, &s);
        // Seconds may be missing: "2024-05-01 10:30" reads two numbers and leaves s at 0.
        if (n < 2) return false;
    }
    if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 60) return false;
    out = CTime(y, mo, d, h, mi, s);
    return true;
}

}  // namespace plat::db

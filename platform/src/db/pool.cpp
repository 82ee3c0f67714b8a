// Connect strings, the drivers this system knows, the pool and units of work.
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <optional>

#include "odbc.h"
#include "platform/database.h"
#include "platform/dbconnection.h"

#include "platform/afterunit.h"
#include "platform/dbschema.h"
#include "platform/diaglog.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "sqlitefile.h"

namespace plat::db {

namespace {

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string trimmed(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return std::string(s.substr(b, e - b));
}

}  // namespace

// ---------------------------------------------------------------- connect strings

ConnectString::ConnectString(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        size_t eq = text.find('=', i);
        size_t semi = text.find(';', i);
        if (eq == std::string_view::npos || (semi != std::string_view::npos && semi < eq)) {
            // A part without "=": the "ODBC" prefix, or stray text.
            if (semi == std::string_view::npos) break;
            i = semi + 1;
            continue;
        }
        std::string key = trimmed(text.substr(i, eq - i));
        size_t v = eq + 1;
        while (v < text.size() && text[v] == ' ') ++v;
        std::string value;
        if (v < text.size() && text[v] == '{') {
            // Braced: up to the first "}" that is not doubled; "}}" stands for "}".
            size_t close = v + 1;
            for (; close < text.size(); ++close) {
                if (text[close] != '}') {
                    value += text[close];
                } else if (close + 1 < text.size() && text[close + 1] == '}') {
                    value += '}';
                    ++close;
                } else {
                    break;
                }
            }
            semi = text.find(';', close);
        } else {
            semi = text.find(';', v);
            value = trimmed(text.substr(v, (semi == std::string_view::npos ? text.size() : semi) - v));
        }
        if (!key.empty()) set(key, value);
        if (semi == std::string_view::npos) break;
        i = semi + 1;
    }
}

std::string ConnectString::get(std::string_view key) const {
    for (const auto& [k, v] : items_)
        if (plat::equalsNoCase(k, key)) return v;
    return {};
}

bool ConnectString::has(std::string_view key) const {
    return std::any_of(items_.begin(), items_.end(), [&](const auto& kv) { return plat::equalsNoCase(kv.first, key); });
}

void ConnectString::set(std::string_view key, std::string value) {
    for (auto& [k, v] : items_)
        if (plat::equalsNoCase(k, key)) {
            v = std::move(value);
            return;
        }
    items_.emplace_back(std::string(key), std::move(value));
}

void ConnectString::remove(std::string_view key) {
    std::erase_if(items_, [&](const auto& kv) { return plat::equalsNoCase(kv.first, key); });
}

std::string ConnectString::str() const {
    std::string out;
    for (const auto& [k, v] : items_) {
        // Braced as ODBC writes it, each "}" inside doubled, when the value
        // would not read back whole otherwise.
        auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
        const bool brace = v.find_first_of(";}") != std::string::npos ||
                           (!v.empty() && (blank(v.front()) || v.front() == '{' || blank(v.back())));
        if (!brace) {
            out += k + "=" + v + ";";
            continue;
        }
        out += k + "={";
        for (char c : v) out += c == '}' ? std::string("}}") : std::string(1, c);
        out += "};";
    }
    return out;
}

std::string ConnectString::redacted() const {
    ConnectString copy = *this;
    for (auto& [k, v] : copy.items_)
        if (plat::equalsNoCase(k, "PWD") || plat::equalsNoCase(k, "Password")) v = "***";
    return copy.str();
}

// ---------------------------------------------------------------- drivers

namespace {

constexpr int kBusyTimeoutMs = 5000;
constexpr size_t kMaxIdle = 8;
// The advisory lock units of work take on a PostgreSQL database ("kest").
constexpr long long kUnitLockKey = 0x6B657374;

// Errors after which the connection is gone: SQLSTATE class 08 (connection
// exception) and class 57P (the server ended the session: shut down,
// restarted, the backend terminated).
bool isConnectionError(const std::string& sqlState) {
    return sqlState.rfind("08", 0) == 0 || sqlState.rfind("57P", 0) == 0;
}

// Our SQLite extension with the Access functions, beside libplatform.so.
std::string sqliteExtension() {
    static const std::string path = [] {
        Dl_info info{};
        if (!dladdr(reinterpret_cast<void*>(&sqliteExtension), &info) || !info.dli_fname) return std::string();
        std::filesystem::path dir = std::filesystem::path(info.dli_fname).parent_path();
        for (const char* name : {"kestrane_sqlext.so", "libkestrane_sqlext.so"}) {
            std::error_code ec;
            if (std::filesystem::is_regular_file(dir / name, ec)) return (dir / name).string();
        }
        return std::string();
    }();
    return path;
}

// Whether the SQLite driver takes `path` as its LoadExt as it is: its
// connect string ends a value at ";" whatever braces it stands in, it splits
// the value at "," into a list of paths, and it copies each into a buffer of
// its own (of 512 bytes). Braces and blanks are kept out too.
bool driverTakesPath(const std::string& path) {
    constexpr size_t kDriverPathMax = 256;
    return path.size() < kDriverPathMax && path.find_first_of(",;{} \t\n\r") == std::string::npos;
}

// A folder of this user's own for the process: made with a name no one can
// guess (mode 0700), and checked to be a folder (not a link) owned by this
// user with no rights for others. Empty when none could be made under a base
// with a plain path. It is removed as the process ends.
std::string privateFolder() {
    std::vector<std::string> bases;
    for (const char* var : {"XDG_RUNTIME_DIR", "TMPDIR"})
        if (const char* v = std::getenv(var); v && *v == '/') bases.emplace_back(v);
    bases.emplace_back("/tmp");
    for (const std::string& base : bases) {
        if (!driverTakesPath(base + "/kestrane-XXXXXX/libkestrane_sqlext.so")) continue;
        std::string folder = base + "/kestrane-XXXXXX";
        if (!mkdtemp(folder.data())) continue;
        struct stat st {};
        if (lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid() ||
            (st.st_mode & 0777) != 0700) {
            rmdir(folder.c_str());
            continue;
        }
        return folder;
    }
    return std::string();
}

// The path of our extension as the SQLite driver is given it: its own
// when the driver takes it, else a link to it (under its own name, from
// which SQLite finds its entry point) in a folder of this user's own
// (privateFolder). Empty without the extension, or when no link could be
// made (then logged).
std::string driverExtension() {
    static const std::string path = [] {
        const std::string ext = sqliteExtension();
        if (ext.empty() || driverTakesPath(ext)) return ext;
        const std::string folder = privateFolder();
        const std::string link = folder + "/" + std::filesystem::path(ext).filename().string();
        if (folder.empty() || symlink(ext.c_str(), link.c_str()) != 0) {
            if (!folder.empty()) rmdir(folder.c_str());
            plat::diag::log("database: no link to the SQLite extension %s could be made for the driver", ext.c_str());
            return std::string();
        }
        static std::string made[2];  // removed at the end; a module loaded from the link stays loaded
        made[0] = link;
        made[1] = folder;
        std::atexit([] {
            unlink(made[0].c_str());
            rmdir(made[1].c_str());
        });
        return link;
    }();
    return path;
}

std::vector<std::pair<std::string, std::string>> sqliteKeys() {
    std::vector<std::pair<std::string, std::string>> keys;
    if (std::string ext = driverExtension(); !ext.empty()) keys.emplace_back("LoadExt", ext);
    keys.emplace_back("JournalMode", "WAL");
    keys.emplace_back("Timeout", std::to_string(kBusyTimeoutMs));
    keys.emplace_back("NoCreat", "1");
    return keys;
}

// psqlODBC: texts in Windows-1252 both ways (the ANSI driver would choose
// UTF8); the driver's own logs off whatever the system's driver configuration
// says (they would leave world-readable files in the temporary folder);
// statements prepared once (Connection::prepared) prepared on the server.
// The password never comes from here: libpq reads its password file.
std::vector<std::pair<std::string, std::string>> postgresKeys() {
    return {{"ConnSettings", "set client_encoding to 'WIN1252'"},
            {"CommLog", "0"},
            {"Debug", "0"},
            {"UseServerSidePrepare", "1"}};
}

// Keys that hold a password: never stored, shown, logged or given to a driver.
bool isSecretKey(std::string_view key) { return plat::equalsNoCase(key, "PWD") || plat::equalsNoCase(key, "Password"); }

}  // namespace

// What differs between the drivers the system runs on.
struct Driver {
    const char* name;  // the value of Driver=
    Dialect dialect;
    const char* fileKey;  // the key naming the database file; nullptr for a server
    std::vector<std::pair<std::string, std::string>> (*connectKeys)();
    std::vector<const char*> connectKeyNames;  // never stored, never taken from a stored string
    const char* begin;
    std::vector<std::string> unitStart;  // after begin, in a unit of work only
    const char* commit;
    const char* rollback;
    const char* lastInsertId;
    const char* probe;       // answers only when the Access functions are there
    const char* schemaLock;  // after begin, before the schema steps; nullptr: begin locks
    // File-based drivers: what keeps the file from being opened, read before
    // the driver touches it, and the damage the database finds on the first
    // connection of the process, before anything else runs. Empty: none.
    std::string (*fileProblem)(const std::string& file);
    std::string (*damage)(Connection& connection, const std::string& file);
    // Called once the process's last connection to a file that passed
    // `damage` has closed, with the device and inode it was opened as.
    void (*closedClean)(const std::string& file, uint64_t device, uint64_t inode);
    // What any write to the file changes, read without opening it; nullptr: none.
    std::string (*writtenState)(const std::string& file);
    // Settings of the driver's entry in the process's own driver list
    // (useOwnDriverList): those the driver reads only from there.
    std::vector<std::pair<std::string, std::string>> listSettings;
    // A read-only desk's connection: the statements that make the session
    // refuse every write, the connect keys left out because the driver
    // would write with them, and the begin of its units (a read transaction,
    // without the writer lock: it can write nothing).
    std::vector<std::string> readOnlySession;
    std::vector<const char*> writingKeys;
    const char* readOnlyBegin;
    // A server's: the begin of the transaction each call of a read-only
    // desk runs in, outside a unit, rolled back after it
    // (Connection::beginCall); nullptr: none. And the connect keys such a
    // connection is made with.
    const char* readOnlyCall;
    std::vector<std::pair<const char*, const char*>> readOnlyKeys;
    // What lets go of every lock a read-only desk's session holds for
    // itself (a server's session locks outlive the transaction that took
    // them), so the desk keeps no other desk waiting: sent at the end of each
    // call and as the connection comes back to the pool; nullptr: none.
    const char* readOnlyUnlock;
    // A server's: what a read-only desk's session holds besides its
    // settings' values, answered as one text after the unlock above (the
    // statements prepared by name, channels listened to, cursors, temporary
    // tables, the settings of the session): taken at connect and again as
    // the connection comes back to the pool, which keeps it only when the
    // two are the same. nullptr: none.
    const char* readOnlySessionState;
    // A server with rights of its own: a select answering true when the
    // login may change the database (a read-only desk logs in as one that
    // may not, so the server refuses whatever reaches it); nullptr: none.
    std::string loginMayWrite;
    // The connect key that makes selects hand their rows over as they are
    // read (streamingForm), and the statements such a connection starts
    // with; nullptr: none.
    const char* streamingKey;
    std::vector<std::string> streamingSession;
    // A select answering the connection's own handle of the database engine,
    // given the key as its parameter (Connection::cancel, which never calls
    // the driver's SQLCancel where this is set); nullptr: none.
    const char* engineHandle;
};

namespace {

const std::vector<Driver>& drivers() {
    static const std::vector<Driver> all = {
        {"SQLite3",
         Dialect::SQLite,
         "Database",
         &sqliteKeys,
         {"LoadExt", "JournalMode", "Timeout", "NoCreat"},
         // IMMEDIATE takes the write lock at once, so a unit never fails half
         // way for a writer that came between its read and its write.
         "BEGIN IMMEDIATE",
         {},
         "COMMIT",
         "ROLLBACK",
         "select last_insert_rowid()",
         "select CDate('1/1/2000')",
         nullptr,
         &sqliteFileProblem,
         &sqliteDamage,
         &sqliteClosedClean,
         &sqliteWrittenState,
         {},
         {"PRAGMA query_only = 1"},
         // Setting WAL on a database in another journal mode writes its header.
         {"JournalMode"},
         "BEGIN",
         nullptr,
         {},
         nullptr,
         nullptr,
         {},
         "StepAPI",
         // A streamed read (a long report, a print) looks up a holder and a
         // holding for each of millions of rows: a page cache of 32 MB
         // (SQLite's own is 2 MB) keeps those tables of 80,000 holders in
         // memory rather than reading their pages again for each row. The
         // sorter takes as much before it writes to its temporary files.
         {"PRAGMA cache_size = -32768"},
         "select kestrane_connection(?)"},
        // A server: no file; the keys' values name the database. Units take
        // the database's one writer lock (a transaction-level advisory lock,
        // released at commit or rollback, also when the process dies), waiting
        // for it as long as SQLite waits for its own. Two workstations
        // bringing one database up to date wait for each other.
        {"PostgreSQL ANSI",
         Dialect::PostgreSQL,
         nullptr,
         &postgresKeys,
         {"ConnSettings", "CommLog", "Debug", "UseServerSidePrepare", "Protocol"},
         "BEGIN",
         {"set local lock_timeout = " + std::to_string(kBusyTimeoutMs),
          "select pg_advisory_xact_lock(" + std::to_string(kUnitLockKey) + ")"},
         "COMMIT",
         "ROLLBACK",
         "select lastval()",
         "select CDate('1/1/2000')",
         "lock table schema_version in exclusive mode",
         nullptr,
         nullptr,
         nullptr,
         nullptr,
         // psqlODBC switches its logs for the whole process from its list
         // entry, whatever a connection asks, and at the last disconnect
         // writes under that switch.
         {{"CommLog", "0"}, {"Debug", "0"}},
         {"set default_transaction_read_only = on"},
         {},
         "START TRANSACTION READ ONLY",
         "START TRANSACTION READ ONLY",
         // A failed statement rolls back its transaction, not only itself:
         // psqlODBC's savepoint before each statement is one more round trip,
         // of no use in a transaction of one call.
         {{"Protocol", "7.4-1"}},
         "select pg_advisory_unlock_all()",
         // The driver's own statements (unnamed, or named by it over the
         // protocol) are not counted: it keeps them for the connection.
         "select (select count(*) from pg_prepared_statements where from_sql) || ' ' || "
         "(select count(*) from pg_listening_channels()) || ' ' || (select count(*) from pg_cursors) || ' ' || "
         "(select count(*) from pg_class where relnamespace = pg_my_temp_schema()) || ' ' || "
         "coalesce((select string_agg(name || '=' || setting, ',' order by name) from pg_settings "
         "where source = 'session'), '') from (select pg_advisory_unlock_all()) unlocked",
         postgresRoleMayWriteSql("current_user"),
         // A streamed read (a long report, a print) takes its rows from a
         // cursor, a block of them at a time (psqlODBC's declare and fetch),
         // rather than the driver reading the whole result at execute.
         "UseDeclareFetch",
         {},
         nullptr},
    };
    return all;
}

}  // namespace

std::string postgresRoleMayWriteSql(std::string_view role) {
    const std::string ours = "n.nspname not like 'pg\\_%' and n.nspname <> 'information_schema'";
    return "select case when r.rolsuper or has_database_privilege(r.oid, current_database(), 'CREATE') or "
           "exists (select 1 from pg_namespace n where " +
           ours +
           " and has_schema_privilege(r.oid, n.oid, 'CREATE')) or "
           "exists (select 1 from pg_class c join pg_namespace n on n.oid = c.relnamespace where " +
           ours +
           " and c.relkind in ('r', 'p', 'S') and (has_table_privilege(r.oid, c.oid, 'INSERT, UPDATE, DELETE, "
           "TRUNCATE') or pg_has_role(r.oid, c.relowner, 'MEMBER'))) then 1 else 0 end from pg_roles r where "
           "r.rolname = " +
           std::string(role);
}

namespace {

const Driver* driverOf(const ConnectString& cs) {
    std::string name = trimmed(cs.get("Driver"));
    if (name.size() >= 2 && name.front() == '{' && name.back() == '}') name = name.substr(1, name.size() - 2);
    for (const auto& d : drivers())
        if (plat::equalsNoCase(d.name, name)) return &d;
    return nullptr;
}

std::string fileOf(const ConnectString& cs, const Driver& d) {
    if (!d.fileKey) return {};
    std::string value = trimmed(cs.get(d.fileKey));
    if (value.empty()) return {};
    // Stored connect strings keep the Windows form; an absolute Linux path is
    // taken as it is.
    if (value.front() == '/') return value;
    return plat::paths::toLinux(value);
}

bool fileExists(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

}  // namespace

bool isOurDatabase(std::string_view connectStr) {
    ConnectString cs(connectStr);
    const Driver* d = driverOf(cs);
    if (!d) return false;
    if (d->fileKey) return fileExists(fileOf(cs, *d));
    return !trimmed(cs.get("Database")).empty();
}

std::string databaseFile(std::string_view connectStr) {
    ConnectString cs(connectStr);
    const Driver* d = driverOf(cs);
    return d ? fileOf(cs, *d) : std::string();
}

std::string storedForm(std::string_view connectStr) {
    ConnectString cs(connectStr);
    if (const Driver* d = driverOf(cs))
        for (const char* k : d->connectKeyNames) cs.remove(k);
    for (const char* k : {"PWD", "Password"}) cs.remove(k);
    return cs.str();
}

std::string streamingForm(std::string_view connectStr) {
    ConnectString cs(connectStr);
    const Driver* d = driverOf(cs);
    if (d && d->streamingKey) cs.set(d->streamingKey, "1");
    return cs.str();
}

std::string ownDriverList(std::string_view list) {
    std::string out;
    const Driver* section = nullptr;
    size_t at = 0;
    while (at < list.size()) {
        size_t end = list.find('\n', at);
        if (end == std::string_view::npos) end = list.size();
        std::string_view line = list.substr(at, end - at);
        at = end + 1;
        std::string text = trimmed(line);
        if (text.size() >= 2 && text.front() == '[' && text.back() == ']') {
            section = nullptr;
            for (const auto& d : drivers())
                if (!d.listSettings.empty() && plat::equalsNoCase(trimmed(text.substr(1, text.size() - 2)), d.name))
                    section = &d;
            out.append(line).append("\n");
            if (section)
                for (const auto& [k, v] : section->listSettings) out += k + "=" + v + "\n";
            continue;
        }
        if (section) {
            const std::string key = trimmed(text.substr(0, text.find('=')));
            if (std::any_of(section->listSettings.begin(), section->listSettings.end(),
                            [&](const auto& kv) { return plat::equalsNoCase(kv.first, key); }))
                continue;
        }
        out.append(line).append("\n");
    }
    return out;
}

namespace {
// Writes a file whole under a passing name and renames it into place:
// processes starting together never read half of it.
bool replaceWhole(const std::string& file, const std::function<bool(const std::string& part)>& write) {
    std::error_code ec;
    const std::string part = file + "." + std::to_string(getpid());
    std::filesystem::remove(part, ec);
    if (write(part)) {
        std::filesystem::rename(part, file, ec);
        if (!ec) return true;
    }
    std::filesystem::remove(part, ec);
    plat::diag::log("database: %s cannot be written", file.c_str());
    return false;
}
}  // namespace

bool ownDriverFolder(const std::string& folder, const std::string& systemFolder) {
    std::ifstream in(systemFolder + "/odbcinst.ini", std::ios::binary);
    if (!in) return false;
    const std::string list{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all, ec);
    const bool listWritten = replaceWhole(folder + "/odbcinst.ini", [&](const std::string& part) {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out << ownDriverList(list);
        return static_cast<bool>(out.flush());
    });
    // The manager reads the system's data sources from the same folder: a
    // link to them keeps a data source the office chose reachable.
    return listWritten && replaceWhole(folder + "/odbc.ini", [&](const std::string& part) {
               std::error_code linked;
               std::filesystem::create_symlink(systemFolder + "/odbc.ini", part, linked);
               return !linked;
           });
}

bool useOwnDriverList(const std::string& folder) {
    for (const char* chosen : {"ODBCSYSINI", "ODBCINSTINI"})
        if (const char* v = std::getenv(chosen); v && *v) return false;
    const std::string systemFolder = std::filesystem::path(plat::registry::odbcinstPath()).parent_path().string();
    if (!ownDriverFolder(folder, systemFolder)) return false;
    setenv("ODBCSYSINI", folder.c_str(), 1);
    setenv("ODBCINSTINI", "odbcinst.ini", 1);
    return true;
}

std::string normalise(std::string_view connectStr) {
    ConnectString cs(connectStr);
    const Driver* d = driverOf(cs);
    if (!d) return lower(cs.str());
    std::string key = lower(d->name) + ";";
    if (d->fileKey) {
        std::error_code ec;
        std::string file = fileOf(cs, *d);
        std::filesystem::path canon = std::filesystem::weakly_canonical(file, ec);
        key += "file=" + (ec ? file : canon.string()) + ";";
        cs.remove(d->fileKey);
    }
    cs.remove("Driver");
    for (const char* k : d->connectKeyNames) cs.remove(k);
    // The remaining keys in a fixed order, keys without case and under one
    // name where the driver takes two (psqlODBC: Server or Servername, UID or
    // Username).
    static const std::pair<const char*, const char*> kSynonyms[] = {
        {"server", "servername"}, {"uid", "username"}, {"user", "username"}};
    std::vector<std::string> rest;
    for (const auto& [k, v] : cs.items()) {
        if (isSecretKey(k)) continue;
        std::string key = lower(k);
        for (const auto& [from, to] : kSynonyms)
            if (key == from) key = to;
        rest.push_back(key + "=" + v);
    }
    std::sort(rest.begin(), rest.end());
    for (const auto& r : rest) key += r + ";";
    return key;
}

// ---------------------------------------------------------------- environment and errors

SQLHENV environment() {
    static SQLHENV env = [] {
        SQLHENV e = SQL_NULL_HENV;
        SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &e);
        SQLSetEnvAttr(e, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        return e;
    }();
    return env;
}

DbError readError(SQLSMALLINT handleType, SQLHANDLE handle, SQLRETURN rc) {
    DbError e;
    e.retCode = rc;
    SQLCHAR state[6] = {};
    SQLINTEGER native = 0;
    SQLCHAR msg[4096];
    SQLSMALLINT len = 0;
    for (SQLSMALLINT i = 1; handle; ++i) {
        SQLRETURN r = SQLGetDiagRec(handleType, handle, i, state, &native, msg, sizeof msg, &len);
        if (!SQL_SUCCEEDED(r)) break;
        if (i == 1) {
            e.sqlState = reinterpret_cast<const char*>(state);
            e.nativeError = native;
        }
        if (!e.message.empty()) e.message += "\n";
        e.message += reinterpret_cast<const char*>(msg);
    }
    if (e.sqlState.empty()) e.sqlState = "HY000";
    if (e.message.empty()) e.message = plat::format("The database call failed (return code %d).", rc);
    return e;
}

// ---------------------------------------------------------------- the pool

struct Entry {
    std::string key;
    std::string connectText;  // what the driver is given, with the added keys
    std::string shown;        // for the diagnostic log: passwords blanked
    std::string file;         // file-based drivers: the Linux path
    const Driver* driver = nullptr;
    std::vector<std::unique_ptr<Connection>> idle;
    std::unique_ptr<Connection> unit;
    int unitDepth = 0;
    std::vector<std::function<void()>> afterUnit;  // run once the open unit has ended
    bool schemaChecked = false;
    bool probeReported = false;
    // The login's rights, asked at the first connection on a server with
    // rights of its own: one that may change nothing opens read-only
    // connections whatever the desk's mode.
    bool loginAsked = false;
    bool loginReadsOnly = false;
    bool writeRightsReported = false;

    // Whether the connections of this database are read-only.
    bool readsOnly() const { return readOnly() || loginReadsOnly; }
    std::unique_ptr<Connection> take();
    std::unique_ptr<Connection> connect();
    std::unique_ptr<Connection> startUnit();
    void giveBack(std::unique_ptr<Connection> c);
    void drop(std::unique_ptr<Connection> c);
    void connectionLost();
    // The database as a refusal names it: its file, or the connect string shown.
    std::string named() const { return file.empty() ? shown : "\"" + file + "\""; }
};

namespace {

std::recursive_mutex& poolMutex() {
    static std::recursive_mutex m;
    return m;
}

std::map<std::string, std::shared_ptr<Entry>>& entries() {
    // Never destroyed: connections may still be lent out while the process
    // ends. The idle ones are closed then, so SQLite folds its WAL file back.
    static auto* all = [] {
        std::atexit([] { Pool::closeAllIdle(); });
        return new std::map<std::string, std::shared_ptr<Entry>>();
    }();
    return *all;
}

[[noreturn]] void refuse(const std::string& message) {
    plat::diag::log("database: %s", message.c_str());
    throw CDBException(SQL_ERROR, "HY000", 0, message);
}

std::atomic<bool> g_readOnly{false};

// The version in the database's schema_version; none when it has none.
std::optional<int> schemaVersion(Connection& c) {
    Statement st(c);
    std::string v;
    if (!st.execute("select version from schema_version") || !st.fetch() || !st.text(1, v)) return std::nullopt;
    return std::atoi(v.c_str());
}

std::shared_ptr<Entry> entryFor(std::string_view connectStr) {
    ConnectString cs(connectStr);
    const Driver* d = driverOf(cs);
    if (!d) refuse("The connect string names no database this system can open: " + cs.redacted());
    std::string key = normalise(connectStr);
    std::lock_guard lock(poolMutex());
    auto& e = entries()[key];
    if (!e) {
        e = std::make_shared<Entry>();
        e->key = key;
        e->driver = d;
        e->file = fileOf(cs, *d);
        if (std::any_of(cs.items().begin(), cs.items().end(), [](const auto& kv) { return isSecretKey(kv.first); }))
            plat::diag::log(
                "database: the password in the connect string is not used; the password file "
                "(~/.pgpass or PGPASSFILE, readable by its owner only) holds it");
        ConnectString given(storedForm(connectStr));
        if (d->fileKey) given.set(d->fileKey, e->file);
        for (auto& [k, v] : d->connectKeys()) given.set(k, v);
        e->connectText = given.str();
        e->shown = ConnectString(storedForm(connectStr)).redacted();
    }
    return e;
}

// The database files this process has connections open on, by device and
// inode, with how many. A lock on a file belongs to the process, and closing
// any descriptor of the file lets go of every lock the process holds on it,
// its connections' too, without SQLite knowing. Another program closing the
// file then finds it free, folds the WAL back and deletes it with its shared
// index, while our connections go on in the deleted ones: what they commit no
// other program sees (a killed process loses it), and a unit's write lock
// excludes nobody. So the file is read by hand only while none is open.
//
// A file found clean at the first connection is told clean to the driver as
// the last one closes, when nothing but our own statements wrote to it
// meanwhile: its state (Driver::writtenState) as each statement of ours that
// may write leaves it is what the next one, and the last close, must find.
// Another program's write (pages overwritten, a copy put over it, another
// process's commit) moves it between them; one made in the instant one of
// our writing statements runs is taken for ours.
}  // namespace

// The driver's functions are kept, not the driver: the last connections may
// close as the process ends, after the driver table has gone.
struct FileHold {
    using Id = std::pair<dev_t, ino_t>;
    Id id;  // device and inode as opened
    std::string file;
    decltype(Driver::closedClean) closedClean;
    decltype(Driver::writtenState) writtenState;
};

namespace {

class OpenFiles {
public:
    // Holds the file as open until the answer is let go; empty when the file
    // cannot be found. As the last hold of the file is let go (its connection
    // disconnected), a file found clean meanwhile and written by nothing else
    // is told to the driver, no other connection of the process opening it
    // meanwhile.
    std::shared_ptr<FileHold> hold(const std::string& file, const Driver& driver) {
        const std::optional<Id> id = idOf(file);
        if (!id) return nullptr;
        std::lock_guard lock(mutex_);
        ++open_[*id].connections;
        return std::shared_ptr<FileHold>(new FileHold{*id, file, driver.closedClean, driver.writtenState},
                                         [this](FileHold* h) {
                                             const std::unique_ptr<FileHold> held(h);
                                             std::lock_guard lock(mutex_);
                                             auto it = open_.find(h->id);
                                             if (it == open_.end() || --it->second.connections > 0) return;
                                             if (it->second.clean && !it->second.others && h->closedClean)
                                                 h->closedClean(h->file, h->id.first, h->id.second);
                                             open_.erase(it);
                                         });
    }
    // Whether a connection of this process has the file open, and whether
    // the driver's check found it clean as the first of them connected: one
    // look at the file's identity for both.
    struct OpenState {
        bool open = false;
        bool clean = false;
    };
    OpenState state(const std::string& file) {
        const std::optional<Id> id = idOf(file);
        std::lock_guard lock(mutex_);
        auto it = id ? open_.find(*id) : open_.end();
        if (it == open_.end()) return {};
        return {true, it->second.clean};
    }
    // The driver's check found the file clean at its first connection.
    void foundClean(const FileHold& h) {
        std::lock_guard lock(mutex_);
        if (auto it = open_.find(h.id); it != open_.end()) {
            it->second.clean = true;
            it->second.ours = writtenState(h);
        }
    }
    // Around a statement of ours that may write to the file: the file must
    // be as our last one left it, and is ours as this one leaves it.
    void writeBegins(const FileHold& h) {
        std::lock_guard lock(mutex_);
        if (Open* o = watched(h); o && o->writing++ == 0 && writtenState(h) != o->ours) o->others = true;
    }
    void writeEnds(const FileHold& h) {
        std::lock_guard lock(mutex_);
        if (Open* o = watched(h); o && --o->writing == 0) o->ours = writtenState(h);
    }
    // Before a connection disconnects: the last one finds the file as our
    // last statement left it (its close then folds the WAL back).
    void closing(const FileHold& h) {
        std::lock_guard lock(mutex_);
        if (Open* o = watched(h); o && o->connections == 1 && o->writing == 0 && writtenState(h) != o->ours)
            o->others = true;
    }

private:
    using Id = FileHold::Id;
    struct Open {
        int connections = 0;
        bool clean = false;
        bool others = false;  // something else wrote to the file while it was open
        int writing = 0;      // statements of ours that may write, running
        std::string ours;     // the file's state as they left it
    };
    static std::optional<Id> idOf(const std::string& file) {
        struct stat st {};
        if (file.empty() || ::stat(file.c_str(), &st) != 0) return std::nullopt;
        return Id{st.st_dev, st.st_ino};
    }
    static std::string writtenState(const FileHold& h) {
        return h.writtenState ? h.writtenState(h.file) : std::string();
    }
    // The file's record while it is still told clean at its close.
    Open* watched(const FileHold& h) {
        auto it = open_.find(h.id);
        return it != open_.end() && it->second.clean && !it->second.others ? &it->second : nullptr;
    }
    std::mutex mutex_;
    std::map<Id, Open> open_;
};

OpenFiles& openFiles() {
    static auto* files = new OpenFiles();  // connections may close while the process ends
    return *files;
}

void checkFile(Entry& e) {
    if (!e.driver->fileKey || fileExists(e.file)) return;
    e.idle.clear();
    if (e.file.empty()) refuse("The connect string names no database file: " + e.shown);
    refuse("The database file \"" + e.file + "\" does not exist.");
}

}  // namespace

namespace {

// What the SQLite extension gives for a cancel without the driver's close:
// the key its kestrane_connection() answers to, and its interrupt through
// the SQLite that loaded it. The module, once loaded by a connection, is
// held loaded from here on. Nothing where it is not loaded.
struct EngineInterrupt {
    const char* (*key)() = nullptr;
    void (*interrupt)(void* engine) = nullptr;
    // Lets the engine prepare reads only on the connection (an authorizer).
    int (*readsOnly)(void* engine) = nullptr;
    // Whether a transaction is open on the connection.
    int (*inTransaction)(void* engine) = nullptr;
    // How many statements the engine reads in a text.
    int (*statements)(void* engine, const char* sql) = nullptr;
};

const EngineInterrupt& engineInterrupt() {
    static const EngineInterrupt found = [] {
        EngineInterrupt e;
        const std::string path = driverExtension();
        void* module = path.empty() ? nullptr : dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (!module) return e;
        e.key = reinterpret_cast<const char* (*)()>(dlsym(module, "kestrane_sqlext_key"));
        e.interrupt = reinterpret_cast<void (*)(void*)>(dlsym(module, "kestrane_sqlext_interrupt"));
        e.readsOnly = reinterpret_cast<int (*)(void*)>(dlsym(module, "kestrane_sqlext_reads_only"));
        e.inTransaction = reinterpret_cast<int (*)(void*)>(dlsym(module, "kestrane_sqlext_in_transaction"));
        e.statements = reinterpret_cast<int (*)(void*, const char*)>(dlsym(module, "kestrane_sqlext_statements"));
        if (!e.key || !e.interrupt || !e.readsOnly || !e.inTransaction || !e.statements) e = {};
        return e;
    }();
    return found;
}

// The connection's own engine handle, asked with the key as a parameter
// (never in the text, so never in a log); null when it does not answer.
void* engineHandle(Connection& c, const char* sql) {
    const EngineInterrupt& e = engineInterrupt();
    if (!e.key) return nullptr;
    Statement st(c);
    st.bindText(1, e.key());
    std::string handle;
    if (!st.execute(sql) || !st.fetch() || !st.text(1, handle)) return nullptr;
    return reinterpret_cast<void*>(static_cast<uintptr_t>(std::strtoull(handle.c_str(), nullptr, 10)));
}

}  // namespace

namespace {
// The driver's connect, on this thread: a connection made during a run is
// made with the run's beat set aside (Entry::connect), which asking it from
// here would only read the clock, never answer the windows.
SQLRETURN driverConnect(SQLHDBC h, std::string text) {
    SQLCHAR out[1024];
    SQLSMALLINT outLen = 0;
    return SQLDriverConnect(h, nullptr, reinterpret_cast<SQLCHAR*>(text.data()), SQL_NTS, out, sizeof out, &outLen,
                            SQL_DRIVER_NOPROMPT);
}
}  // namespace

std::unique_ptr<Connection> Entry::connect() {
    // The pool's own statements are no run's: a connection made during a run
    // (also one its Cancel stopped) is made whole.
    const BeatSetAside aside;
    const Schema* schema = registeredSchema();
    if (!schema) refuse("No schema is registered with the database layer: the program registers it at start.");
    // A file this process has open passed this check when it was opened, and
    // reading it by hand now would let go of its connections' locks.
    const OpenFiles::OpenState already =
        driver->fileProblem || driver->fileKey ? openFiles().state(file) : OpenFiles::OpenState{};
    if (driver->fileProblem && !already.open)
        if (std::string problem = driver->fileProblem(file); !problem.empty()) refuse(problem);
    // The check of the process's first connection to the file holds for
    // the file while it is open: a connection of another form (a streaming
    // one, the first console query's) does not read every page again.
    const bool checkedOpen = driver->fileKey && already.clean;
    std::shared_ptr<FileHold> onFile = driver->fileKey ? openFiles().hold(file, *driver) : nullptr;
    SQLHDBC h = SQL_NULL_HDBC;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, environment(), &h)))
        refuse("No ODBC connection handle could be made.");
    SQLSetConnectAttr(h, SQL_ATTR_ODBC_CURSORS, reinterpret_cast<SQLPOINTER>(SQL_CUR_USE_DRIVER), 0);
    std::string text = connectText;
    if (readsOnly()) {
        ConnectString readOnlyText(text);
        for (const char* k : driver->writingKeys) readOnlyText.remove(k);
        for (const auto& [k, v] : driver->readOnlyKeys) readOnlyText.set(k, v);
        text = readOnlyText.str();
    }
    SQLRETURN rc = driverConnect(h, text);
    // SQL_SUCCESS_WITH_INFO is a connection like any other.
    if (!SQL_SUCCEEDED(rc)) {
        DbError err = readError(SQL_HANDLE_DBC, h, rc);
        SQLFreeHandle(SQL_HANDLE_DBC, h);
        if (!driver->fileKey && err.message.find("password") != std::string::npos)
            err.message += std::string("\n") + kPasswordFileHint;
        plat::diag::log("database: connect failed: %s: [%s] %s", shown.c_str(), err.sqlState.c_str(),
                        err.message.c_str());
        throw err.exception();
    }
    std::unique_ptr<Connection> c(new Connection(h, driver));
    c->onFile_ = std::move(onFile);
    c->streams_ = driver->streamingKey && ConnectString(text).get(driver->streamingKey) == "1";
    if (c->streams_)
        for (const auto& sql : driver->streamingSession) c->execute(sql);
    if (!loginAsked && !driver->loginMayWrite.empty()) {
        // A login that may change nothing (a read-only workstation's, also
        // started without the switch) gets a read-only session and the
        // statement check: its read rights do not keep it from changing
        // its own password or settings, or making large objects.
        loginAsked = true;
        Statement st(*c);
        std::string mayWrite;
        const bool known = st.execute(driver->loginMayWrite) && st.fetch() && st.text(1, mayWrite);
        loginReadsOnly = known && mayWrite == "0";
    }
    if (readOnly() && loginAsked && !loginReadsOnly && !writeRightsReported) {
        writeRightsReported = true;
        plat::diag::log(
            "database: this workstation is read-only, but its login on %s may change the database: the "
            "server will not hold the read-only mode. A read-only workstation logs in as a user with read "
            "rights only (kestrane-newdb --reader).",
            shown.c_str());
    }
    if (readsOnly()) {
        try {
            for (const auto& sql : driver->readOnlySession) c->execute(sql);
        } catch (const CDBException& e) {
            refuse("The database " + named() + " could not be opened read-only: " + e.m_strError.str());
        }
        c->readOnly_ = true;
    }
    if (!schemaChecked && driver->damage && !checkedOpen) {
        if (std::string problem = driver->damage(*c, file); !problem.empty()) refuse(problem);
        if (c->onFile_) openFiles().foundClean(*c->onFile_);
    }
    {
        Statement probe(*c);
        c->accessFunctions_ = probe.execute(driver->probe);
        if (!c->accessFunctions_ && !probeReported) {
            probeReported = true;
            const std::string where = !driver->fileKey            ? "the schema's first step installs them"
                                      : sqliteExtension().empty() ? "no extension beside libplatform.so"
                                      : driverExtension().empty() ? "the driver could not be given " + sqliteExtension()
                                                                  : driverExtension();
            plat::diag::log("database: the Access functions are missing on %s (%s): %s", shown.c_str(), where.c_str(),
                            probe.error().message.c_str());
        }
    }
    if (c->accessFunctions_ && driver->engineHandle) c->engine_ = engineHandle(*c, driver->engineHandle);
    // SQLite: the engine itself prepares nothing but reads on a read-only
    // connection; the driver already refuses a text of more than one statement.
    if (c->readOnly_ && driver->engineHandle) {
        if (!c->engine_ || engineInterrupt().readsOnly(c->engine_) != 0)
            refuse("The database " + named() + " could not be opened read-only: the engine's guard of reads " +
                   "could not be set (" + (sqliteExtension().empty() ? "no extension" : sqliteExtension()) + ").");
    }
    if (!schemaChecked) {
        // Bringing the schema up to date writes: a read-only desk refuses an
        // older one, and the desk that may write does it.
        auto currentForReading = [&]() {
            const std::optional<int> version = schemaVersion(*c);
            if (version && *version < schema->latestVersion)
                refuse("The database " + named() + " is at version " + std::to_string(*version) +
                       " of its schema, and this program needs version " + std::to_string(schema->latestVersion) +
                       ". This workstation is read-only and does not bring it up to date: start the program once on "
                       "a workstation that is not read-only.");
            return version.has_value();
        };
        if (!(c->readOnly_ ? currentForReading() : applyMissingSteps(*c, *schema)))
            plat::diag::log("database: %s has no schema version: not made by this system, left as it is",
                            shown.c_str());
        schemaChecked = true;
    }
    if (c->readOnly_ && driver->readOnlySessionState &&
        !c->ownQuery(driver->readOnlySessionState, c->sessionAtConnect_))
        refuse("The database " + named() + " could not be opened read-only: its session could not be read.");
    c->failed_ = false;
    return c;
}

std::unique_ptr<Connection> Entry::take() {
    checkFile(*this);
    while (!idle.empty()) {
        auto c = std::move(idle.back());
        idle.pop_back();
        if (c->readOnly_ == readsOnly()) return c;  // one of the other mode is closed
    }
    return connect();
}

void Entry::giveBack(std::unique_ptr<Connection> c) {
    const BeatSetAside aside;  // what a read-only session's end undoes is undone whole
    if (c && c->readOnly_ && !c->lost_) {
        // Not while a call left to its worker still runs, nor while its cancel
        // is still sent (one would reach the rollback), as the statements
        // after it wait.
        c->awaitClosing();
        // psqlODBC knows the server's transaction state: nothing is sent when none is open.
        SQLEndTran(SQL_HANDLE_DBC, c->hdbc_, SQL_ROLLBACK);
        c->callOpen_ = false;
        c->openReads_.clear();
        // SQLite's driver ends only the transactions it began: one a
        // statement began (BEGIN) would keep its snapshot, and the WAL
        // behind it, for the connection's next lease.
        if (c->engine_ && engineInterrupt().inTransaction(c->engine_)) c->ownStatement(driver->rollback);
        if (driver->readOnlySessionState) {
            // The next lease gets the session as it was made, or a new one:
            // what no rollback undoes (a statement prepared by name, a
            // cursor kept past its transaction, a channel listened to, a
            // setting a call committed) closes the connection. The
            // driver's own prepared statements stay, so its kept statements
            // still run.
            std::string state;
            if (!c->ownQuery(driver->readOnlySessionState, state) || state != c->sessionAtConnect_) {
                plat::diag::log(
                    "database: a read-only connection to %s came back holding what its session did "
                    "not hold when it was made (%s; then %s): it is closed",
                    shown.c_str(), state.c_str(), c->sessionAtConnect_.c_str());
                return;
            }
        } else if (driver->readOnlyUnlock) {
            c->ownStatement(driver->readOnlyUnlock);
        }
    }
    if (c && c->lost_) return drop(std::move(c));
    if (c && idle.size() < kMaxIdle) {
        c->failed_ = false;
        idle.push_back(std::move(c));
    }
}

// Closes a connection that is not lent again.
void Entry::drop(std::unique_ptr<Connection> c) {
    if (c && c->lost_) connectionLost();
}

// A lost connection says the server went away or restarted, so the idle ones
// are closed with it: the next checkout connects again.
void Entry::connectionLost() {
    plat::diag::log("database: the connection to %s was lost; the next use connects again", shown.c_str());
    idle.clear();
}

// A unit's connection inside its transaction. A pooled connection to a server
// that went away fails at BEGIN before anything ran, so the unit starts once
// more on a new connection.
std::unique_ptr<Connection> Entry::startUnit() {
    for (int attempt = 0;; ++attempt) {
        std::unique_ptr<Connection> c = take();
        try {
            c->inUnit_ = true;  // its statements run in the unit's transaction
            c->execute(c->readOnly_ ? driver->readOnlyBegin : driver->begin);
            if (!c->readOnly_)
                for (const auto& sql : driver->unitStart) c->execute(sql);
            c->failed_ = false;
            return c;
        } catch (const CDBException&) {
            const bool lost = c->lost_;
            drop(std::move(c));  // also one whose transaction began: it ends with the connection
            if (!lost || attempt > 0) throw;
        }
    }
}

Connection::~Connection() {
    prepared_.clear();  // their handles before the connection's
    awaitClosing();
    {
        // No cancel reaches the engine once it may be closed.
        std::lock_guard lock(engineMutex_);
        engine_ = nullptr;
    }
    if (onFile_) openFiles().closing(*onFile_);
    if (hdbc_) {
        SQLDisconnect(hdbc_);
        SQLFreeHandle(SQL_HANDLE_DBC, hdbc_);
    }
}

Dialect Connection::dialect() const { return driver_->dialect; }

bool Connection::cancelsByDriver() const { return !driver_->engineHandle; }

bool Connection::interruptEngine() {
    std::lock_guard lock(engineMutex_);
    if (!engine_) return false;
    engineInterrupt().interrupt(engine_);
    return true;
}

void Connection::writeBegins() {
    if (onFile_) openFiles().writeBegins(*onFile_);
}

void Connection::writeEnds() {
    if (onFile_) openFiles().writeEnds(*onFile_);
}

void Connection::noteFailure(const DbError& error) {
    failed_ = true;
    if (isConnectionError(error.sqlState)) lost_ = true;
}

void Connection::execute(std::string_view sql) {
    Statement st(*this);
    st.executeOrThrow(sql);
}

// The pool's own statements at a read-only desk (the begin and end of a
// call, a lease's end) go to the driver as they are, on a handle of their
// own: the desk's word check, which refuses what a user's text may not do,
// never sees them, nor do the statement count and the test faults.
bool Connection::ownStatement(std::string sql, DbError* error) {
    SQLHSTMT h = SQL_NULL_HSTMT;
    SQLRETURN rc = SQLAllocHandle(SQL_HANDLE_STMT, hdbc_, &h);
    DbError failure;
    if (SQL_SUCCEEDED(rc)) {
        rc = SQLExecDirect(h, reinterpret_cast<SQLCHAR*>(sql.data()), static_cast<SQLINTEGER>(sql.size()));
        if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA) failure = readError(SQL_HANDLE_STMT, h, rc);
        SQLFreeHandle(SQL_HANDLE_STMT, h);
    } else {
        failure = readError(SQL_HANDLE_DBC, hdbc_, rc);
    }
    if (SQL_SUCCEEDED(rc) || rc == SQL_NO_DATA) return true;
    if (isConnectionError(failure.sqlState)) lost_ = true;
    if (error) *error = std::move(failure);
    return false;
}

// The first text of the first row of a statement of the pool's own (as
// ownStatement); false when it failed or gave no row.
bool Connection::ownQuery(std::string sql, std::string& answer) {
    answer.clear();
    SQLHSTMT h = SQL_NULL_HSTMT;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, hdbc_, &h))) return false;
    SQLRETURN rc = SQLExecDirect(h, reinterpret_cast<SQLCHAR*>(sql.data()), static_cast<SQLINTEGER>(sql.size()));
    bool read = SQL_SUCCEEDED(rc) && SQL_SUCCEEDED(SQLFetch(h));
    while (read) {
        char piece[512];
        SQLLEN ind = 0;
        rc = SQLGetData(h, 1, SQL_C_CHAR, piece, sizeof piece, &ind);
        if (rc == SQL_NO_DATA) break;
        read = SQL_SUCCEEDED(rc) && ind != SQL_NULL_DATA;
        if (!read) break;
        const size_t got = ind == SQL_NO_TOTAL || ind >= static_cast<SQLLEN>(sizeof piece) ? sizeof piece - 1
                                                                                           : static_cast<size_t>(ind);
        answer.append(piece, got);
        if (rc == SQL_SUCCESS) break;
    }
    if (!read && !SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA) {
        const DbError failure = readError(SQL_HANDLE_STMT, h, rc);
        if (isConnectionError(failure.sqlState)) lost_ = true;
    }
    SQLFreeHandle(SQL_HANDLE_STMT, h);
    return read;
}

bool Connection::beginCall(DbError& error) {
    if (!readOnly_ || inUnit_ || !driver_->readOnlyCall) return true;
    // A streamed read keeps the transaction: this call runs in it.
    if (callOpen_ && !openReads_.empty()) return true;
    endCall();  // one a cancelled call left to its worker
    if (!ownStatement(driver_->readOnlyCall, &error)) {
        noteFailure(error);
        return false;
    }
    callOpen_ = true;
    return true;
}

bool Connection::callsPrepared() const { return readOnly_ && driver_->readOnlyCall; }

bool Connection::engineReadsMoreThanOne(const std::string& sql) const {
    // Only while no call of the connection is at the driver (bindAndArm).
    return readOnly_ && engine_ && engineInterrupt().statements(engine_, sql.c_str()) > 1;
}

void Connection::holdCall(const Statement& read) {
    if (callOpen_ && streams_) openReads_.insert(&read);
}

void Connection::letGoOfCall(const Statement& read) {
    if (openReads_.erase(&read) && openReads_.empty()) endCall();
}

void Connection::endCall() {
    // Not while a call left to its worker still runs (the next call ends
    // it), nor while a watched call of the connection is at its driver (its
    // own end ends it).
    if (closing_ || !readOnly_ || running_) return;
    if (callOpen_) {
        // What the call locked for its session goes in its transaction, then
        // the driver rolls the transaction back (psqlODBC knows the server's
        // state: nothing is sent when the statement itself ended it; it lets
        // go of the plans of statements freed meanwhile only as it ends a
        // transaction itself, so a ROLLBACK of ours would leave them). Where
        // the transaction was left aborted, the unlock follows the rollback.
        const bool unlocked = !driver_->readOnlyUnlock || ownStatement(driver_->readOnlyUnlock);
        // A streamed read still reading keeps the transaction (its cursor
        // lives in it), unless a call left it aborted.
        if (unlocked && !openReads_.empty()) return;
        SQLEndTran(SQL_HANDLE_DBC, hdbc_, SQL_ROLLBACK);
        if (!unlocked) ownStatement(driver_->readOnlyUnlock);
        callOpen_ = false;
        openReads_.clear();
    } else if (inUnit_ && driver_->readOnlyUnlock) {
        // A call in a read-only unit runs in the unit's transaction, which
        // goes on; its session's locks go now.
        ownStatement(driver_->readOnlyUnlock);
    }
}

LONG Connection::lastInsertId() {
    // Asked after every row a record set adds: prepared once.
    Statement& st = prepared(driver_->lastInsertId);
    if (!st.run()) throw st.error().exception();
    std::string text;
    const bool read = st.fetch() && st.text(1, text);
    const DbError error = st.error();
    st.closeResult();
    if (!read) throw error.exception();
    return static_cast<LONG>(std::strtoll(text.c_str(), nullptr, 10));
}

Lease::Lease(Lease&& o) noexcept
    : entry_(std::move(o.entry_)), own_(std::move(o.own_)), replaced_(std::move(o.replaced_)) {}

Lease& Lease::operator=(Lease&& o) noexcept {
    if (this != &o) {
        release();
        entry_ = std::move(o.entry_);
        own_ = std::move(o.own_);
        replaced_ = std::move(o.replaced_);
    }
    return *this;
}

Lease::~Lease() { release(); }

void Lease::release() {
    if (!entry_) return;
    std::lock_guard lock(poolMutex());
    entry_->giveBack(std::move(own_));
    replaced_.clear();
    entry_.reset();
}

const std::string& Lease::key() const {
    static const std::string none;
    return entry_ ? entry_->key : none;
}

Connection& Lease::connection() {
    if (!entry_) throw CDBException(SQL_ERROR, "08003", 0, "The database is not open.");
    std::lock_guard lock(poolMutex());
    if (entry_->unit) return *entry_->unit;
    if (own_ && own_->lost()) {
        entry_->connectionLost();
        replaced_.push_back(std::move(own_));
    }
    if (own_ && own_->readOnly() != entry_->readsOnly()) replaced_.push_back(std::move(own_));
    if (!own_) own_ = entry_->take();
    return *own_;
}

Lease Pool::checkout(std::string_view connectStr) {
    Lease lease;
    lease.entry_ = entryFor(connectStr);
    std::lock_guard lock(poolMutex());
    if (lease.entry_->unit)
        checkFile(*lease.entry_);
    else
        lease.own_ = lease.entry_->take();
    return lease;
}

void Pool::closeIdle(std::string_view connectStr) {
    std::lock_guard lock(poolMutex());
    auto it = entries().find(normalise(connectStr));
    if (it != entries().end()) it->second->idle.clear();
}

void Pool::closeAllIdle() {
    std::lock_guard lock(poolMutex());
    for (auto& [k, e] : entries()) e->idle.clear();
}

size_t Pool::idleCount(std::string_view connectStr) {
    std::lock_guard lock(poolMutex());
    auto it = entries().find(normalise(connectStr));
    return it == entries().end() ? 0 : it->second->idle.size();
}

// ---------------------------------------------------------------- schema steps

void setReadOnly(bool on) { g_readOnly = on; }

bool readOnly() { return g_readOnly; }

bool applyMissingSteps(Connection& c, const Schema& schema) {
    std::optional<int> version = schemaVersion(c);
    if (!version) return false;
    const int latest = schema.latestVersion;
    if (*version >= latest) return true;

    c.execute(c.driver_->begin);
    try {
        if (c.driver_->schemaLock) c.execute(c.driver_->schemaLock);
        version = schemaVersion(c);  // another connection may have done it meanwhile
        if (version)
            for (const auto& sql : schema.upgradeSql(c.dialect(), *version)) c.execute(sql);
        c.execute(c.driver_->commit);
    } catch (const CDBException& e) {
        Statement(c).execute(c.driver_->rollback);
        plat::diag::log("database: the schema could not be brought to version %d: %s", latest, e.what());
        throw;
    }
    plat::diag::log("database: schema brought from version %d to %d", version.value_or(0), latest);
    return true;
}

// ---------------------------------------------------------------- units of work

UnitOfWork::UnitOfWork(std::string_view connectStr) : entry_(entryFor(connectStr)) {
    std::lock_guard lock(poolMutex());
    if (entry_->unitDepth > 0) {
        checkFile(*entry_);
        ++entry_->unitDepth;
        return;
    }
    entry_->unit = entry_->startUnit();
    entry_->unitDepth = 1;
    outer_ = true;
}

UnitOfWork::UnitOfWork(CDatabase& database)
    : UnitOfWork(database.IsOpen() ? std::string_view(database.GetConnect().str())
                                   : throw CDBException(SQL_ERROR, "08003", 0, "The database is not open.")) {}

UnitOfWork::~UnitOfWork() {
    try {
        finish(false);
    } catch (...) {
        // A destructor reports nothing; finish() logs what went wrong.
    }
}

Connection& UnitOfWork::connection() {
    if (done_ || !entry_->unit) throw CDBException(SQL_ERROR, "25000", 0, "The unit of work has ended.");
    return *entry_->unit;
}

void UnitOfWork::fail() {
    std::lock_guard lock(poolMutex());
    if (!done_ && entry_->unit) entry_->unit->failed_ = true;
}

bool UnitOfWork::failed() const {
    std::lock_guard lock(poolMutex());
    return entry_->unit && entry_->unit->failed_;
}

bool UnitOfWork::commit() {
    bool wasFailed = failed();
    if (done_) return false;
    finish(true);
    if (!outer_) return !wasFailed;
    return lastCommitted_;
}

void UnitOfWork::rollback() { finish(false); }

void UnitOfWork::finish(bool wantCommit) {
    if (done_) return;
    // A run cancelled up to here changes nothing: the outermost unit asks the
    // run's beat before it commits and rolls back once it said stop.
    if (wantCommit && outer_ && !runBeatNow(!failed())) wantCommit = false;
    done_ = true;
    std::vector<std::function<void()>> later;
    [&] {
        std::lock_guard lock(poolMutex());
        Entry& e = *entry_;
        if (!e.unit) return;
        if (!outer_) {
            if (!wantCommit) e.unit->failed_ = true;
            --e.unitDepth;
            return;
        }
        std::unique_ptr<Connection> c = std::move(e.unit);
        e.unitDepth = 0;
        later.swap(e.afterUnit);
        const Driver& d = *c->driver_;
        const BeatSetAside decided;  // past the last look: the end goes through whole
        bool committed = false;
        if (wantCommit && !c->failed_) {
            // A read-only unit wrote nothing: it ends rolled back, so no
            // setting made in it outlives it.
            Statement st(*c);
            // Watched: a long COMMIT (a district's reset) keeps the run's
            // windows answering; nothing stops it.
            committed = st.execute(c->readOnly_ ? d.rollback : d.commit, beatThroughCommit());
            if (!committed)
                plat::diag::log("database: a unit of work could not commit on %s: %s", e.shown.c_str(),
                                st.error().message.c_str());
        }
        if (!committed) {
            bool rolledBack = false;
            {
                // The statement ends before its connection may be dropped.
                Statement st(*c);
                rolledBack = st.execute(d.rollback);
                if (!rolledBack)
                    plat::diag::log("database: a unit of work could not roll back on %s: %s", e.shown.c_str(),
                                    st.error().message.c_str());
            }
            if (!rolledBack) {
                // A connection whose transaction state is unknown is not lent again.
                lastCommitted_ = false;
                e.drop(std::move(c));
                return;
            }
        }
        lastCommitted_ = committed;
        c->inUnit_ = false;
        e.giveBack(std::move(c));
    }();
    // The write lock is given back: what waited for it may wait for the user.
    for (auto& f : later) f();
}

void afterUnit(std::string_view connectStr, std::function<void()> later) {
    if (!later) return;
    std::shared_ptr<Entry> e;
    try {
        if (!connectStr.empty()) e = entryFor(connectStr);
    } catch (const CDBException&) {
        // No database this system opens: no unit can be open on it.
    }
    if (e) {
        std::lock_guard lock(poolMutex());
        if (e->unitDepth > 0) {
            e->afterUnit.push_back(std::move(later));
            return;
        }
    }
    later();
}

}  // namespace plat::db

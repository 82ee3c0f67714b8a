// Connections to the database over ODBC: connect strings, the one pool of
// connections, units of work and statements.
//
//   Lease lease = Pool::checkout("Driver=SQLite3;Database=/data/Corlith40.db;");
//   Statement st(lease.connection());
//   st.execute("select name from state");      // rewritten for the database
//   std::string name;
//   while (st.fetch()) st.text(1, name);
//
// The stored connect string is "Driver=SQLite3;Database=<file>;". The keys the
// driver needs besides (our SQLite extension, WAL journal, busy timeout, never
// create a file) are added at connect time and never stored. A missing file is
// refused, never created. On a PostgreSQL server it is "Driver=PostgreSQL
// ANSI;Servername=<host>;Port=<port>;Database=<name>;Username=<user>;"; the
// client encoding WIN1252 is added at connect time, and the password comes
// from libpq's password file: a PWD= is never stored, shown or used.
// Driver-specific behaviour sits in one table in pool.cpp.
#pragma once
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/dbcolumns.h"
#include "platform/dbdialect.h"
#include "platform/dbexception.h"
#include "platform/dbfaults.h"

class CDatabase;

namespace plat::db {

struct Schema;

// Said with a refused connection that wanted a password.
inline constexpr const char* kPasswordFileHint =
    "The password is read from the password file: ~/.pgpass, or the file PGPASSFILE names, readable by its "
    "owner only (lines host:port:database:user:password).";

// "key=value;key=value;" text. Keys compare without case; a leading "ODBC;"
// is dropped; values may be braced ("{...}") to hold ";".
class ConnectString {
public:
    ConnectString() = default;
    explicit ConnectString(std::string_view text);

    std::string get(std::string_view key) const;  // empty when absent
    bool has(std::string_view key) const;
    void set(std::string_view key, std::string value);
    void remove(std::string_view key);
    std::string str() const;       // "Key=Value;" for each, in order
    std::string redacted() const;  // the same with passwords blanked, for logs
    const std::vector<std::pair<std::string, std::string>>& items() const { return items_; }

private:
    std::vector<std::pair<std::string, std::string>> items_;
};

// "Our database": for SQLite, Driver=SQLite3 with Database= naming an existing
// file, whatever its name; for PostgreSQL, its ANSI driver with Database=
// naming a database (the probe at connect confirms it).
bool isOurDatabase(std::string_view connectStr);
// The Linux path of the database file a connect string names (Windows form
// mapped, absolute Linux path as it is); empty when it names none.
std::string databaseFile(std::string_view connectStr);
// The form to store and show: without the keys added at connect time, any
// password and a leading "ODBC;".
std::string storedForm(std::string_view connectStr);
// The pool's key: one text for every spelling of the same database.
std::string normalise(std::string_view connectStr);
// The connect string of a connection to the same database whose selects hand
// their rows over as they are read, not read whole at execute (SQLite:
// StepAPI=1, so a select's snapshot is taken at its first fetch); for a
// driver that has no such switch, the string as it is. For a long read that
// runs alone, such as a print that runs its select again.
std::string streamingForm(std::string_view connectStr);

// The process's own copy of the driver manager's driver list, in `folder`:
// the same drivers, with the settings some drivers read only from their list
// entry put as this system needs them (psqlODBC's logs off: Debian's list
// turns its communication log on, a world-readable file in /tmp for every
// process). The manager reads the list's folder once per process, so a
// program calls this first, before any database work. A list the process was
// given (ODBCSYSINI or ODBCINSTINI set) is kept as it is: false then, and
// when the list cannot be read or written.
bool useOwnDriverList(const std::string& folder);
// Makes such a folder from the system's (the folder of its odbcinst.ini):
// the list's copy, and odbc.ini linked to the system's data sources, which
// the manager reads from the same folder. False when the list cannot be
// read or a file cannot be written.
bool ownDriverFolder(const std::string& folder, const std::string& systemFolder);
// The copy's text for a driver list's text.
std::string ownDriverList(std::string_view list);

// A read-only desk: every connection the pool opens from now on is one the
// database itself keeps from writing (SQLite: PRAGMA query_only, opened
// without changing its journal mode; PostgreSQL: the session's transactions
// read-only, and its login one with read rights only: the server refuses
// whatever SQL reaches it; a login that may write is named in the
// diagnostic log), so no path of the process (record sets, query objects,
// the shared query connection, units of work, the console) changes the
// database. A refused write answers SQLSTATE 25006 with kReadOnlyRefusal as
// its message; a statement that would make the session writable again
// (refusedWhenReadOnly) is refused the same way before the driver sees it. A
// database older than the registered schema is refused at
// connect (bringing it up to date would write). Idle connections of the
// other mode are closed at their next checkout, and a lease's connection is
// replaced at its next use. Off until the program sets it.
void setReadOnly(bool on);
bool readOnly();
inline constexpr const char* kReadOnlyRefusal =
    "This workstation is read-only: the database takes no change from it, and nothing was changed.";
// PostgreSQL: a select answering 1 when the role `role` names (an SQL
// expression: current_user, or a quoted name) may change the database it
// runs in (a superuser; a role that may make schemas, or anything in a
// schema; one that may change a table or sequence, or is a member of a
// table's owner), else 0.
std::string postgresRoleMayWriteSql(std::string_view role);

struct DbError {
    short retCode = 0;
    std::string sqlState;
    LONG nativeError = 0;
    std::string message;
    CDBException exception() const { return CDBException(retCode, sqlState, nativeError, message); }
};

struct Entry;  // the pool's record of one database
struct Driver;
class Statement;
// A statement's watched call, shared by the threads that run and cancel it (watchedcall.cpp).
struct WatchedCall;
struct FileHold;  // a connection's hold on its database file (pool.cpp)

// One open ODBC connection. Lent out by the pool; never shared between two
// leases except as the connection of an open unit of work.
class Connection {
public:
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void* handle() const { return hdbc_; }  // the HDBC
    Dialect dialect() const;
    // Whether the Access functions (CDate, Int, ...) answered the probe.
    bool hasAccessFunctions() const { return accessFunctions_; }
    // The key given to the last row inserted on this connection.
    LONG lastInsertId();
    // Runs one statement, throwing CDBException when it fails.
    void execute(std::string_view sql);
    // A failed statement on the connection of an open unit makes it roll back.
    // A connection error (SQLSTATE class 08, or the server ending the session)
    // marks the connection lost: the pool never lends it again.
    void noteFailure(const DbError& error);
    bool lost() const { return lost_; }
    // Whether the database keeps this connection from writing (setReadOnly).
    bool readOnly() const { return readOnly_; }
    // Whether its calls go through the server's prepare, which refuses a
    // text of more than one statement (a read-only desk on a server).
    bool callsPrepared() const;
    // Whether SQLite's engine reads more than one statement in `sql` on a
    // read-only connection (its driver finds statements by a reading of its
    // own, and runs some texts one statement after another).
    bool engineReadsMoreThanOne(const std::string& sql) const;
    // Whether a statement of this connection is running on a worker thread
    // (Statement::execute with a watch): no other statement may use it then.
    bool running() const { return running_; }
    // The statement of this connection for one SQL text (with "?" for its
    // parameters), prepared once by the driver at its first run() and kept
    // for the connection's life, so a read made once per row is parsed once
    // (PostgreSQL: a statement prepared on the server). Bind, run(), read its
    // rows, closeResult(); the same text asked again answers the same
    // statement, so read it whole before anything else may ask for it. At
    // most kPreparedKept texts are kept; past that the oldest are let go.
    static constexpr size_t kPreparedKept = 64;
    Statement& prepared(std::string_view sql);

    // A statement's close handed to a thread of its own (a cancelled read
    // whose driver is still in a step, Statement::handOverClose), or a
    // cancel sent until its call answered (Statement::cancel): the next
    // statement of the connection, and its end, wait for it; a statement
    // let go of meanwhile hands its free over after it (watchedcall.cpp).
    class Closing;

private:
    friend struct Entry;
    friend class Statement;
    friend class Pool;
    friend class UnitOfWork;
    friend bool applyMissingSteps(Connection&, const Schema&);
    Connection(void* hdbc, const Driver* driver) : hdbc_(hdbc), driver_(driver) {}
    void* hdbc_;
    const Driver* driver_;
    bool accessFunctions_ = false;
    bool failed_ = false;
    bool lost_ = false;
    bool readOnly_ = false;
    bool running_ = false;
    // A read-only desk on a server: each statement's call outside a unit
    // runs in a transaction begun read-only for it (beginCall, false with
    // `error` when it could not begin) and rolled back after it (endCall),
    // so no setting it made outlives it and the server refuses every write;
    // endCall lets go of the locks it took for the session too, also after
    // a call in a unit.
    // A streamed read (a select on a connection whose rows come from a
    // server-side cursor, streamingForm) keeps its call's transaction, and
    // with it the cursor, until its rows are read or its result is closed,
    // cancelled or let go of (letGoOfCall); a call made meanwhile on the
    // connection runs in that transaction, and the last read to end ends it.
    bool inUnit_ = false;
    bool callOpen_ = false;
    bool streams_ = false;
    std::set<const Statement*> openReads_;
    bool beginCall(DbError& error);
    void endCall();
    void holdCall(const Statement& read);
    void letGoOfCall(const Statement& read);
    // What the session was given at connect (its settings), to tell at a
    // lease's end whether it is still as new (Entry::giveBack).
    std::string sessionAtConnect_;
    // A statement of the pool's own, past the word check; false (with
    // `error`) when it failed.
    bool ownStatement(std::string sql, DbError* error = nullptr);
    bool ownQuery(std::string sql, std::string& answer);
    class Call {
    public:
        explicit Call(Connection& c) : c_(c) {}
        ~Call() { c_.endCall(); }
        bool begin(DbError& error) { return c_.beginCall(error); }
        Call(const Call&) = delete;
        Call& operator=(const Call&) = delete;

    private:
        Connection& c_;
    };
    // Around a statement that may write: the pool tells our writes to the
    // database file from another program's (pool.cpp, OpenFiles).
    void writeBegins();
    void writeEnds();
    class Writing {
    public:
        Writing(Connection& c, bool mayWrite) : c_(mayWrite ? &c : nullptr) {
            if (c_) c_->writeBegins();
        }
        ~Writing() {
            if (c_) c_->writeEnds();
        }
        Writing(const Writing&) = delete;
        Writing& operator=(const Writing&) = delete;

    private:
        Connection* c_;
    };
    // Counts the connection as open on its database file until it has
    // disconnected (pool.cpp: what may open the file meanwhile).
    std::shared_ptr<FileHold> onFile_;
    // Prepared statements by SQL text, and the texts from the oldest.
    std::map<std::string, std::unique_ptr<Statement>, std::less<>> prepared_;
    std::deque<std::string> preparedOrder_;
    std::shared_ptr<Closing> closing_;
    void awaitClosing();
    // How a statement's cancel reaches the database (Statement::cancel sends
    // it, and again until its call has answered). On PostgreSQL by the
    // driver's SQLCancel on the statement's handle (cancelsByDriver()). On
    // SQLite the connection's engine is interrupted (interruptEngine()), by
    // the handle its extension gave at connect: the driver's own cancel
    // would also close the statement's result while the worker reads it.
    // False when there is no such handle: nothing is sent (a read stops at
    // its next row).
    bool cancelsByDriver() const;
    bool interruptEngine();
    std::mutex engineMutex_;  // the cancel's hold on engine_; the disconnect takes it away
    void* engine_ = nullptr;  // SQLite's own handle of the connection; null: no cancel reaches SQLite
};

// A connection lent by the pool; it goes back to the pool's idle list when the
// lease ends. While a unit of work is open on the database, connection()
// answers the unit's connection, whenever the lease was taken. A connection
// found lost is replaced by a new one at the next connection().
class Lease {
public:
    Lease() = default;
    Lease(Lease&&) noexcept;
    Lease& operator=(Lease&&) noexcept;
    ~Lease();

    explicit operator bool() const { return entry_ != nullptr; }
    Connection& connection();
    void* hdbc() { return connection().handle(); }
    const std::string& key() const;

private:
    friend class Pool;
    void release();
    std::shared_ptr<Entry> entry_;
    std::unique_ptr<Connection> own_;
    // Lost connections this lease replaced, kept until it ends: statements
    // made on them may still refer to them.
    std::vector<std::unique_ptr<Connection>> replaced_;
};

// The one pool, keyed by the normalised connect string.
class Pool {
public:
    // Lends a connection to the database of the connect string: the open
    // unit's, an idle one, or a new one. A new connection is probed for the
    // Access functions and brings the schema up to date. Throws CDBException
    // when the database cannot be reached (a missing file is refused).
    static Lease checkout(std::string_view connectStr);
    // Closes the idle connections of one database, or of all.
    static void closeIdle(std::string_view connectStr);
    static void closeAllIdle();
    static size_t idleCount(std::string_view connectStr);
};

// Many statements that must not stop half way: one transaction, and one writer
// at a time on the database (SQLite: BEGIN IMMEDIATE; PostgreSQL: the
// database's advisory writer lock), so a unit's reads still hold when it
// writes. While it is open, every checkout for its database answers the
// unit's connection. It commits only when no statement on that connection
// failed and fail() was not called; otherwise, and when it ends without
// commit, it rolls back. A unit opened while another is open on the same
// database joins it: the outer one decides.
class UnitOfWork {
public:
    explicit UnitOfWork(std::string_view connectStr);
    explicit UnitOfWork(CDatabase& database);
    ~UnitOfWork();
    UnitOfWork(const UnitOfWork&) = delete;
    UnitOfWork& operator=(const UnitOfWork&) = delete;

    Connection& connection();
    // Marks a refused step: the unit will roll back.
    void fail();
    bool failed() const;
    // Commits (true) or rolls back (false). Nothing more may run in the unit.
    bool commit();
    void rollback();

private:
    void finish(bool wantCommit);
    std::shared_ptr<Entry> entry_;
    bool done_ = false;
    bool outer_ = false;
    bool lastCommitted_ = false;
};

// Applies the steps of the schema a database lacks (versions above its
// schema_version) in one transaction. A database without schema_version was
// not made by this system and is left alone (false). Throws CDBException when
// a step fails.
bool applyMissingSteps(Connection& connection, const Schema& schema);

// The test seams (faults::) are in platform/dbfaults.h.

// How many statements this process has sent to a database (every execute and
// run, the failed ones too): what a test counts to see how many statements a
// fill or a run takes.
long long statementsRun();

// The run beat: a long run (a report) sets one on its thread for its length,
// and that thread's statements with no watch of their own are watched by it.
// Their execute() and their rows go the watched way (Statement::execute with
// the beat for `goesOn`: the rows read ahead a block at a time); a prepared
// statement's run() (a keyed look-up made once per row) stays on this
// thread. Between blocks their fetches ask it about every kWatchMillis of
// the platform clock (the clock looked at every kRowsPerLook rows). Once it
// has answered false (the run was cancelled) a fetch in progress ends as a
// failure: error() HY008, cancelled() true, never a short complete result.
// The beat is not asked again from inside itself (while it pumps messages).
using RunBeat = std::function<bool()>;
RunBeat setRunBeat(RunBeat beat);  // this thread's; returns the one before
// For long loops of the run's own work: asks this thread's beat when it is
// due (the clock looked at every kRowsPerLook calls); true without a beat,
// false once it has answered false.
bool runBeat();
// Asks this thread's beat now, whenever it was last asked: a unit of work's
// last look before it commits, so a Cancel the beat has not yet seen is not
// lost. True without a beat. `deciding`: the unit commits when it answers
// true (beatDeciding() says so to the beat while it is asked).
bool runBeatNow(bool deciding = false);
// True while this thread's beat is asked as the last look of a unit that
// commits on a true answer: a run's window that answers true then offers its
// Cancel no longer, so a Cancel is either seen by that look or not offered.
bool beatDeciding();
// The rows fetched on this thread since its beat was set (what a beat shows).
long long runBeatRows();
// For the scope, this thread's statements run without asking its beat: a
// unit's COMMIT or ROLLBACK, sent after the unit's last look at the beat, is
// never stopped half-way (a Cancel then would be lost or fail the run).
class BeatSetAside {
public:
    BeatSetAside();
    ~BeatSetAside();
    BeatSetAside(const BeatSetAside&) = delete;
    BeatSetAside& operator=(const BeatSetAside&) = delete;

private:
    bool before_;
};
// Sets `beat` for the scope, putting back the one before at its end.
class ScopedRunBeat {
public:
    explicit ScopedRunBeat(RunBeat beat) : before_(setRunBeat(std::move(beat))) {}
    ~ScopedRunBeat() { setRunBeat(std::move(before_)); }
    ScopedRunBeat(const ScopedRunBeat&) = delete;
    ScopedRunBeat& operator=(const ScopedRunBeat&) = delete;

private:
    RunBeat before_;
};

// One statement handle on a connection. execute() runs the rewritten SQL;
// SQL_NO_DATA (an update or delete that matched nothing) is success with 0
// rows. Every failure is noted on the connection (see UnitOfWork).
class Statement {
public:
    explicit Statement(Connection& connection);
    explicit Statement(Lease& lease) : Statement(lease.connection()) {}
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Parameters, numbered from 1, bound before execute(). Texts go in as they
    // are (date-times as "YYYY-MM-DD HH:MM:SS" text).
    void bindText(int index, std::string value);
    void bindLong(int index, LONG value);
    void bindDouble(int index, double value);

    bool execute(std::string_view sql);  // false on failure: see error()
    // Runs the statement of Connection::prepared with the parameters bound
    // since its last run: prepared by the driver the first time, executed
    // again after. False on failure: see error().
    bool run();
    // The same, with the driver's work on a worker thread while this thread
    // asks `goesOn` about every kWatchMillis of real time until it ends (the
    // caller's windows keep answering meanwhile). Once `goesOn` answers false
    // the statement is cancelled (PostgreSQL's SQLCancel, sent from a worker;
    // SQLite's engine interrupt; never a call that closes the statement under
    // its worker), and the cancel is sent again while the call is still in
    // its driver (one that came before the statement began there is lost): a
    // run the driver stopped answers false with cancelled() true and error()
    // HY008; one still in its driver is left to the worker and answers so at
    // once. Until it ends nothing else may use the connection: another
    // statement on it is refused (HY010), and once it is left the
    // connection's next statement waits for it.
    // Its rows are read ahead the same way (readsAhead()): any fetch of a
    // streaming connection may do long work (the sort before the first row,
    // a merge of the sort's files now and then, freeing those files after
    // the last), so the driver's fetches run on the worker, up to kAheadRows
    // rows (kAheadBytes of text) a block, while this thread asks `goesOn`;
    // fetch() serves them one by one. Stopped, a fetch answers false with
    // cancelled() true, never a short result. A fetch the driver failed
    // answers false after the rows before it.
    static constexpr int kWatchMillis = 10;
    static constexpr int kRowsPerLook = 32;
    static constexpr int kLeaveAfterMillis = 10;    // a cancelled call's wait for its driver
    static constexpr int kCancelAgainMillis = 160;  // the longest pause before a cancel is sent again
    static constexpr size_t kAheadRows = 1024;
    static constexpr size_t kAheadBytes = 256 * 1024;
    bool execute(std::string_view sql, const std::function<bool()>& goesOn);
    bool cancelled() const { return cancelled_; }
    // Whether the rows come from the block read ahead: the current row's
    // fields are then read by text() or field(), never by the driver on
    // handle() (the driver is rows past it).
    bool readsAhead() const { return ahead_ != nullptr; }
    // The current row's field `column` (from 1 to columnCount()) of a read
    // ahead, as the driver gave it as text; nullopt for NULL.
    std::optional<std::string_view> field(int column) const;
    // Ends the result: the driver lets go of the rows it holds (a driver
    // that buffered a long result frees every row of it). With `meanwhile`,
    // on a worker thread while this thread calls it about every
    // kWatchMillis until the driver is done. Returns how often it was called.
    int closeResult(const std::function<void()>& meanwhile = {});
    // Ends the result and lets go of the driver's statement on a thread of
    // its own, returning at once: for a run that was cancelled, whose
    // driver may take a while to let go of a sort or a long result. The
    // connection's next statement waits for it; this one may execute again.
    void handOverClose();
    void executeOrThrow(std::string_view sql);       // CDBException on failure
    const std::string& sql() const { return sql_; }  // as executed, after the rewrite
    long long rowCount() const { return rowCount_; }

    int columnCount();
    const std::vector<ColumnDesc>& columns();  // normalised descriptions
    DriverColumn driverColumn(int column);     // as the driver describes it, from 1

    // Next row; false at the end or on failure (then error() is set).
    bool fetch();
    // The whole text of a column of the current row, from 1; false for NULL.
    // Throws CDBException when the driver fails to give it.
    bool text(int column, std::string& out);

    void* handle() const { return hstmt_; }  // the HSTMT
    const DbError& error() const { return error_; }

private:
    friend class Connection;
    void allocate();
    bool prepare(std::string_view sql);
    bool stoppedRead(std::string_view sql);
    int closeDriverResult(const std::function<void()>& meanwhile);
    bool bindAndArm();
    bool finish(short rc);
    bool beginFailed();
    void takeError(short rc);
    DbError errorOf(short rc) const;
    // Stopped by a cancel: a failure (HY008), never a short result.
    void noteCancelled();
    Connection& connection_;
    void* hstmt_ = nullptr;
    std::string given_;  // as the caller wrote it
    std::string sql_;
    // Whether given_ would make a read-only session writable again: read
    // with the rewrite on a read-only connection (refusedWhenReadOnly).
    bool changesMode_ = false;
    long long rowCount_ = 0;
    int columnCount_ = -1;
    std::optional<std::vector<ColumnDesc>> columns_;
    struct Param {
        short cType;
        short sqlType;
        std::string text;
        long indicator;  // SQLLEN
        union {
            LONG l;
            double d;
        };
    };
    std::deque<Param> params_;  // stable addresses until execute()
    DbError error_;
    bool cancelled_ = false;
    bool preparedByDriver_ = false;  // SQLPrepare done for sql_
    // Executed with a goesOn of its own: the run beat stays out, and the
    // goesOn watches the rows read ahead too.
    std::function<bool()> ownGoesOn_;
    bool watchedRows_ = false;  // executed the watched way: its rows are read ahead
    long long fetched_ = 0;     // fetches since the execute
    // The rows of a watched read, read ahead on the worker (statement.cpp).
    struct Ahead;
    std::shared_ptr<Ahead> ahead_;                  // shared with a worker that outlives a cancelled read
    static short readAhead(void* hstmt, Ahead& a);  // on the worker: the next block
    bool fetchAhead();                              // the next row of the block, reading the next block when it is done
    // Runs `call` (the driver's work) on a worker thread while this one asks
    // `goesOn` every kWatchMillis, cancelling it on a "no"; `then` takes
    // what the driver answered when it was not cancelled. The turns a call
    // takes, and which thread makes each, are at the head of watchedcall.cpp.
    bool watched(const std::function<short()>& call, const std::function<bool()>& goesOn,
                 const std::function<bool(short)>& then);
    // Cancels the watched call, and again until it has answered.
    void cancel(const std::shared_ptr<WatchedCall>& call);
    // The cancel's word to a worker reading rows ahead: no further row.
    void stopReadingAhead();
    std::function<bool(short)> finishing() {
        return [this](short rc) { return finish(rc); };
    }
};

}  // namespace plat::db

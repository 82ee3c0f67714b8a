/*
 * Reads the result of a select into memory as rows of optional text and moves a cursor over them,
 * copying the current row into member variables that a derived class has bound by column. Opening
 * collects the bindings, builds the statement and fetches the rows; the move calls then work on
 * that snapshot without going back to the database. Changes go through a mode: AddNew or Edit
 * saves the members and sets it, the caller assigns new values, and Update compares them with
 * markers or saved values to build an insert or update. The order of the bindings ties everything
 * together, since the same index serves members, cells and saved values, and the first binding is
 * the key used to find a row.
 */
#include "platform/recordset.h"

#include <bit>
#include <cmath>
#include <cstdlib>
#include <functional>

#include "platform/dbconnection.h"
#include "platform/diaglog.h"
#include "platform/sqlrewrite.h"

using plat::db::Binding;
using plat::db::FieldKind;

namespace {

// The values AddNew leaves in the members, so that Update can tell which ones
// the caller assigned. A text is assigned when it is not empty.
constexpr LONG kNullLong = INT32_MIN;
// Compared by bit pattern, because a NaN is unequal even to itself and an ordinary comparison
// could not recognise the marker.
constexpr uint64_t kNullDoubleBits = 0x7FF8'0000'0000'4E55ull;  // a quiet NaN of our own
constexpr int64_t kNullTime = INT64_MIN;

[[noreturn]] void throwDbError(const std::string& message) { throw CDBException(-1, "HY000", 0, message); }

// Bool members are reached through this accessor too, so Long and Bool share one representation in
// the saved values and in the null marker.
LONG& asLong(const Binding& b) { return *static_cast<LONG*>(b.member); }
double& asDouble(const Binding& b) { return *static_cast<double*>(b.member); }
CString& asText(const Binding& b) { return *static_cast<CString*>(b.member); }
CTime& asTime(const Binding& b) { return *static_cast<CTime*>(b.member); }

LONG parseLong(const std::string& s) {
    // Text with a point or an exponent goes through strtod and is cut toward zero: "12.7" gives 12
    // and "1e3" gives 1000, where strtoll would stop at the "e" and give 1.
    if (s.find_first_of(".eE") != std::string::npos) return static_cast<LONG>(std::strtod(s.c_str(), nullptr));
    return static_cast<LONG>(std::strtoll(s.c_str(), nullptr, 10));
}

// A member's value as the text a snapshot row keeps.
std::optional<std::string> cellOf(const Binding& b) {
    // The text must be readable by load, which parses it back into the member when the cursor
    // returns to the row.
    switch (b.kind) {
        case FieldKind::Long:
            return std::to_string(asLong(b));
        case FieldKind::Bool:
            return std::string(asLong(b) ? "1" : "0");
        case FieldKind::Double:
            // Seventeen significant digits are enough for a double to come back from its text
            // unchanged.
            return plat::format("%.17g", asDouble(b));
        case FieldKind::Text:
            return asText(b).str();
        case FieldKind::Date:
            return plat::db::storedDateTime(asTime(b));
    }
    return std::nullopt;
}

// Markers are numbered from 1. A Bool is sent as 1 or 0 whatever nonzero value the member holds,
// and a date goes out in the same text form that cellOf keeps in the snapshot.
void bindParam(plat::db::Statement& st, int index, const Binding& b) {
    switch (b.kind) {
        case FieldKind::Long:
            st.bindLong(index, asLong(b));
            break;
        case FieldKind::Bool:
            st.bindLong(index, asLong(b) ? 1 : 0);
            break;
        case FieldKind::Double:
            st.bindDouble(index, asDouble(b));
            break;
        case FieldKind::Text:
            st.bindText(index, asText(b).str());
            break;
        case FieldKind::Date:
            st.bindText(index, plat::db::storedDateTime(asTime(b)));
            break;
    }
}

// Runs a write of the record set with the values `bind` binds: its text is
// the same for every row of a table, so it is prepared once on the
// connection and run again after. The rows it changed.
long long runWrite(plat::db::Connection& connection, const std::string& sql,
                   const std::function<void(plat::db::Statement&)>& bind) {
    plat::db::Statement& st = connection.prepared(sql);
    bind(st);
    // A failed run becomes an exception here, so callers see a row count only for a statement that
    // succeeded; zero then means that no row was changed.
    if (!st.run()) throw st.error().exception();
    return st.rowCount();
}

// The first token that is neither space nor comment decides, so a select behind a leading comment
// is still recognised. Text without such a token gives false.
bool startsWithWord(const CString& text, const char* word) {
    auto tokens = plat::db::tokenize(text.str());
    for (const auto& t : tokens) {
        if (t.kind == plat::db::TokenKind::Space || t.kind == plat::db::TokenKind::Comment) continue;
        return t.kind == plat::db::TokenKind::Word && plat::equalsNoCase(t.text, word);
    }
    return false;
}

}  // namespace

// ---------------------------------------------------------------- field exchange

void CFieldExchange::bind(const char* name, FieldKind kind, void* member) {
    // Fields exchanged while another field type is set are skipped, which keeps them out of the
    // select list and the column count.
    if (fieldType_ == outputColumn) out_.push_back({name ? name : "", kind, member});
}

// These calls move no data: they record the address of the member, which load and the write
// functions later use. The member must therefore stay at that address as long as the bindings are
// in use.
void RFX_Long(CFieldExchange* fx, LPCTSTR name, LONG& value) { fx->bind(name, FieldKind::Long, &value); }
void RFX_Double(CFieldExchange* fx, LPCTSTR name, double& value) { fx->bind(name, FieldKind::Double, &value); }
void RFX_Text(CFieldExchange* fx, LPCTSTR name, CString& value, int, int, short) {
    fx->bind(name, FieldKind::Text, &value);
}
void RFX_Date(CFieldExchange* fx, LPCTSTR name, CTime& value) { fx->bind(name, FieldKind::Date, &value); }
void RFX_Bool(CFieldExchange* fx, LPCTSTR name, BOOL& value) { fx->bind(name, FieldKind::Bool, &value); }

// ---------------------------------------------------------------- open and close

CRecordset::CRecordset(CDatabase* database) : m_pDatabase(database) {}

CRecordset::~CRecordset() { Close(); }

CDatabase& CRecordset::database() {
    if (!m_pDatabase) throwDbError("The record set has no database.");
    return *m_pDatabase;
}

// Rebuilds the list from scratch, so repeated opens do not add the columns twice. A declared field
// count of zero turns the count check off; otherwise a mismatch is refused before a statement is
// built.
void CRecordset::collectBindings() {
    bindings_.clear();
    CFieldExchange fx(bindings_);
    DoFieldExchange(&fx);
    if (bindings_.empty()) throwDbError("The record set binds no column.");
    if (m_nFields && m_nFields != bindings_.size())
        throwDbError(plat::format("The record set binds %zu columns but counts %u.", bindings_.size(), m_nFields));
}

// Returns FALSE only when the set's own connection cannot be opened; binding and statement errors
// are thrown. The set is closed first, so after either outcome it does not show rows of an earlier
// open.
BOOL CRecordset::Open(UINT, LPCTSTR sql, DWORD options) {
    Close();
    if (!m_pDatabase) {
        // A set made without a database connects through its default data source.
        ownDatabase_ = std::make_unique<CDatabase>();
        // An exception and a FALSE result from OpenEx end the same way, with the half-made
        // database discarded and m_pDatabase still null, so a later Open tries again.
        BOOL opened = FALSE;
        try {
            opened = ownDatabase_->OpenEx(GetDefaultConnect());
        } catch (const CDBException& e) {
            plat::diag::log("database: a record set could not open its own connection: %s", e.what());
        }
        if (!opened) {
            ownDatabase_.reset();
            return FALSE;
        }
        // Close leaves this connection in place, so opening the set again reuses it.
        m_pDatabase = ownDatabase_.get();
    }
    // The bindings must be known before the select list is built from their names.
    collectBindings();
    options_ = options;

    CString base = sql && *sql ? CString(sql) : GetDefaultSQL();
    // With columns id and name bound, the text "orders" becomes "select id, name from orders". A
    // text that is already a select is taken as it stands, and its columns must then follow the
    // binding order.
    if (!startsWithWord(base, "select")) {
        // A table name: select the bound columns by their names.
        CString list;
        for (const auto& b : bindings_) {
            if (!list.IsEmpty()) list += ", ";
            list += b.name.c_str();
        }
        base = "select " + list + " from " + base;
    }
    baseSQL_ = base;
    if (options & appendOnly) {
        // A set that only adds rows reads none: the select is not sent.
        m_strSQL = base;
        rows_.clear();
        open_ = true;
        mode_ = Mode::None;
        pos_ = 0;
        // Both flags set mean no current record, so Edit and Delete are refused while AddNew does
        // not look at them.
        bof_ = eof_ = true;
        return TRUE;
    }
    run();
    return TRUE;
}

// Starts from baseSQL_ each time, so a Requery picks up a changed filter or sort without piling
// new clauses on the old ones. Rows are gathered in a local vector and swapped in at the end: if
// the statement fails, the previous rows, position and members remain.
void CRecordset::run() {
    CString sql = baseSQL_;
    if (!m_strFilter.IsEmpty() || !m_strSort.IsEmpty()) {
        // A closing ";" would leave the added clauses outside the statement.
        sql.TrimRight();
        sql.TrimRight(';');
        if (!m_strFilter.IsEmpty()) sql += " WHERE " + m_strFilter;
        if (!m_strSort.IsEmpty()) sql += " ORDER BY " + m_strSort;
    }
    m_strSQL = sql;

    plat::db::Statement st(database().connection());
    st.executeOrThrow(sql.str());
    const int columns = st.columnCount();
    // Columns are matched by position, not by name. Extra columns at the end are accepted and
    // ignored.
    if (columns < static_cast<int>(bindings_.size()))
        throwDbError(
            plat::format("The statement returns %d columns; the record set binds %zu.", columns, bindings_.size()));
    std::vector<Row> rows;
    while (st.fetch()) {
        Row row;
        row.cells.resize(bindings_.size());
        std::string text;
        // Result columns count from 1 and bindings from 0. A cell for which no text is returned
        // stays an empty optional, which load reads as zero or empty text.
        for (size_t i = 0; i < bindings_.size(); ++i)
            if (st.text(static_cast<int>(i + 1), text)) row.cells[i] = text;
        rows.push_back(std::move(row));
    }
    // The loop ends on any false from fetch, so the error text is what separates a failure from
    // the end of the rows; without this check a broken read would pass for a short result.
    if (!st.error().message.empty()) throw st.error().exception();

    rows_ = std::move(rows);
    open_ = true;
    mode_ = Mode::None;
    pos_ = 0;
    bof_ = eof_ = rows_.empty();
    if (!rows_.empty()) load();
}

BOOL CRecordset::Requery() {
    if (!open_) throwDbError("The record set is not open.");
    run();
    return TRUE;
}

void CRecordset::Close() {
    open_ = false;
    rows_.clear();
    mode_ = Mode::None;
    bof_ = eof_ = true;
    pos_ = 0;
}

// ---------------------------------------------------------------- moving

void CRecordset::load() {
    // Copies the snapshot row at pos_ into the members, overwriting whatever the caller left
    // there. A position before the first or after the last row leaves them untouched.
    if (pos_ < 0 || pos_ >= static_cast<long>(rows_.size())) return;
    const Row& row = rows_[pos_];
    for (size_t i = 0; i < bindings_.size(); ++i) {
        const Binding& b = bindings_[i];
        const Cell& cell = row.cells[i];
        switch (b.kind) {
            case FieldKind::Long:
                asLong(b) = cell ? parseLong(*cell) : 0;
                break;
            case FieldKind::Bool:
                asLong(b) = cell && parseLong(*cell) != 0 ? TRUE : FALSE;
                break;
            case FieldKind::Double:
                asDouble(b) = cell ? std::strtod(cell->c_str(), nullptr) : 0.0;
                break;
            case FieldKind::Text:
                asText(b) = cell ? CString(*cell) : CString();
                break;
            case FieldKind::Date: {
                CTime t(0);
                if (cell && !plat::db::parseDateTime(*cell, t)) {
                    plat::diag::log("database: %s holds \"%s\", not a date-time; read as the zero time", b.name.c_str(),
                                    cell->c_str());
                    t = CTime(0);
                }
                asTime(b) = t;
                break;
            }
        }
    }
}

// Moves from pos by step (+1 or -1), past deleted rows when asked to; stops
// before the first row or after the last.
void CRecordset::moveTo(long pos, int step) {
    // With three rows, moving on from position 2 sets pos_ to 3 and eof_, and a following MovePrev
    // lands on 2 again. Past an end load is not called, so the members keep what they held.
    const long n = static_cast<long>(rows_.size());
    while (pos >= 0 && pos < n && (options_ & skipDeletedRecords) && rows_[pos].deleted) pos += step;
    if (pos >= n) {
        pos_ = n;
        eof_ = true;
        if (step < 0 || n == 0) bof_ = true;
    } else if (pos < 0) {
        pos_ = -1;
        bof_ = true;
        if (step > 0 || n == 0) eof_ = true;
    } else {
        pos_ = pos;
        bof_ = eof_ = false;
        load();
    }
    // A move drops a pending AddNew or Edit without writing it.
    mode_ = Mode::None;
}

void CRecordset::MoveNext() {
    // Before the first row pos_ is -1 and only bof_ blocks MovePrev, so MoveNext from there is
    // allowed and reaches row 0.
    if (!open_ || eof_) throwDbError("Attempt to move past the end of the records.");
    moveTo(pos_ + 1, +1);
}

void CRecordset::MovePrev() {
    if (!open_ || bof_) throwDbError("Attempt to move before the beginning of the records.");
    moveTo(pos_ - 1, -1);
}

void CRecordset::MoveFirst() {
    if (!open_ || rows_.empty()) throwDbError("There are no records to move to.");
    moveTo(0, +1);
    if (eof_) bof_ = true;  // every row deleted
}

void CRecordset::MoveLast() {
    if (!open_ || rows_.empty()) throwDbError("There are no records to move to.");
    moveTo(static_cast<long>(rows_.size()) - 1, -1);
    // Mirror of MoveFirst: the walk back passed the first row without finding one to stop on, so
    // both flags are set and the set looks empty.
    if (bof_) eof_ = true;
}

// Past either end the answer is false, not an error. The current row can be a deleted one right
// after Delete, or after a move when skipDeletedRecords is off.
BOOL CRecordset::IsDeleted() const {
    return open_ && pos_ >= 0 && pos_ < static_cast<long>(rows_.size()) && rows_[pos_].deleted;
}

void CRecordset::requireCurrent(const char* what) const {
    if (!open_) throwDbError(std::string("The record set is not open: cannot ") + what + ".");
    if (bof_ || eof_ || IsDeleted()) throwDbError(std::string("There is no current record to ") + what + ".");
}

// ---------------------------------------------------------------- changes

std::vector<CRecordset::Value> CRecordset::values() const {
    // Copies the members in binding order. restore and the comparison in Update rely on that order
    // and on Long and Bool both being stored as LONG.
    std::vector<Value> v;
    v.reserve(bindings_.size());
    for (const auto& b : bindings_) {
        switch (b.kind) {
            case FieldKind::Long:
            case FieldKind::Bool:
                v.emplace_back(asLong(b));
                break;
            case FieldKind::Double:
                v.emplace_back(asDouble(b));
                break;
            case FieldKind::Text:
                v.emplace_back(asText(b));
                break;
            case FieldKind::Date:
                v.emplace_back(asTime(b));
                break;
        }
    }
    return v;
}

void CRecordset::restore(const std::vector<Value>& v) {
    for (size_t i = 0; i < bindings_.size() && i < v.size(); ++i) {
        const Binding& b = bindings_[i];
        // The type held in the saved value selects the accessor, so the bindings must have the
        // same kinds and order as when the values were taken.
        std::visit(
            [&](const auto& x) {
                using T = std::decay_t<decltype(x)>;
                if constexpr (std::is_same_v<T, LONG>) asLong(b) = x;
                if constexpr (std::is_same_v<T, double>) asDouble(b) = x;
                if constexpr (std::is_same_v<T, CString>) asText(b) = x;
                if constexpr (std::is_same_v<T, CTime>) asTime(b) = x;
            },
            v[i]);
    }
}

void CRecordset::setNull(const Binding& b) {
    switch (b.kind) {
        case FieldKind::Long:
        case FieldKind::Bool:
            asLong(b) = kNullLong;
            break;
        case FieldKind::Double:
            asDouble(b) = std::bit_cast<double>(kNullDoubleBits);
            break;
        case FieldKind::Text:
            asText(b).Empty();
            break;
        case FieldKind::Date:
            asTime(b) = CTime(kNullTime);
            break;
    }
}

// Tells an untouched member from one the caller set after AddNew. A number set to 0 counts as
// assigned, since it differs from the marker.
bool CRecordset::assigned(const Binding& b) const {
    switch (b.kind) {
        case FieldKind::Long:
        case FieldKind::Bool:
            return asLong(b) != kNullLong;
        case FieldKind::Double:
            return std::bit_cast<uint64_t>(asDouble(b)) != kNullDoubleBits;
        case FieldKind::Text:
            return !asText(b).IsEmpty();
        case FieldKind::Date:
            return asTime(b).GetTime() != kNullTime;
    }
    return false;
}

// Works from the default SQL, not from the text passed to Open, so writes go to the table of the
// class. For "select a from T where b = 1" it returns T.
std::string CRecordset::tableName() {
    const CString def = GetDefaultSQL();
    if (!startsWithWord(def, "select")) {
        CString t = def;
        t.Trim();
        return t.str();
    }
    // "select ... from T ...": the first name after the first "from".
    auto tokens = plat::db::tokenize(def.str());
    bool from = false;
    for (const auto& t : tokens) {
        if (t.kind == plat::db::TokenKind::Space || t.kind == plat::db::TokenKind::Comment) continue;
        if (from && (t.kind == plat::db::TokenKind::Word || t.kind == plat::db::TokenKind::Name))
            return std::string(t.text);
        // The flag holds for just the next significant token. After "from (" it is cleared again,
        // and the search goes on to a later "from" inside the parentheses.
        from = t.kind == plat::db::TokenKind::Word && plat::equalsNoCase(t.text, "from");
    }
    throwDbError("The record set names no table to write to.");
}

// The key of the current row as read, whatever the caller did to the member.
LONG CRecordset::currentKey() const {
    // Needs pos_ on a row, which requireCurrent checks in Edit and Delete before this is used.
    const Cell& cell = rows_[pos_].cells[0];
    return cell ? parseLong(*cell) : 0;
}

void CRecordset::AddNew() {
    if (!CanAppend()) throwDbError("The record set cannot take a new row.");
    // A pending change is undone first; otherwise the values saved next would be half-edited ones
    // or null markers, and CancelUpdate could not bring back the real row.
    if (mode_ != Mode::None) CancelUpdate();
    saved_ = values();
    for (const auto& b : bindings_) setNull(b);
    mode_ = Mode::Add;
}

void CRecordset::Edit() {
    if (!CanUpdate()) throwDbError("The record set cannot be changed.");
    requireCurrent("edit");
    if (mode_ != Mode::None) CancelUpdate();
    saved_ = values();
    mode_ = Mode::Edit;
}

void CRecordset::CancelUpdate() {
    if (mode_ != Mode::None) restore(saved_);
    mode_ = Mode::None;
}

// Returns FALSE when there was nothing to write or the edited row was not found. If the statement
// throws, the mode and members stay as they are, so the caller can correct a value and call again
// or cancel.
BOOL CRecordset::Update() {
    if (mode_ == Mode::None) throwDbError("Update called without AddNew or Edit.");
    plat::db::Connection& connection = database().connection();
    const std::string table = tableName();

    if (mode_ == Mode::Add) {
        std::vector<const Binding*> written;
        // Columns left unassigned are kept out of the statement, which lets the database apply its
        // defaults and hand out the key. With just name and qty set, the text is "insert into T
        // (name, qty) values (?, ?)".
        for (const auto& b : bindings_)
            if (assigned(b)) written.push_back(&b);
        if (written.empty()) {
            CancelUpdate();
            return FALSE;
        }
        std::string cols, marks;
        for (size_t i = 0; i < written.size(); ++i) {
            cols += (i ? ", " : "") + written[i]->name;
            marks += i ? ", ?" : "?";
        }
        runWrite(connection, "insert into " + table + " (" + cols + ") values (" + marks + ")",
                 [&](plat::db::Statement& st) {
                     for (size_t i = 0; i < written.size(); ++i) bindParam(st, static_cast<int>(i + 1), *written[i]);
                 });
        // The members now describe the new row: what was not written reads as
        // NULL does, and the key is the one the database gave.
        const LONG key = connection.lastInsertId();
        for (const auto& b : bindings_) {
            // The null markers are still in the untouched members at this point, so the same test
            // that chose the columns also finds those to reset. An unassigned text is already
            // empty.
            if (assigned(b)) continue;
            switch (b.kind) {
                case FieldKind::Long:
                case FieldKind::Bool:
                    asLong(b) = 0;
                    break;
                case FieldKind::Double:
                    asDouble(b) = 0.0;
                    break;
                case FieldKind::Text:
                    break;
                case FieldKind::Date:
                    asTime(b) = CTime(0);
                    break;
            }
        }
        if (bindings_[0].kind == FieldKind::Long) asLong(bindings_[0]) = key;
        // The new row is not added to rows_ and pos_ still points at the old one, so moving away
        // and back loads the old row again.
        mode_ = Mode::None;
        return TRUE;
    }

    // Edit: write the changed members to the row with the current key.
    const std::vector<Value> now = values();
    std::vector<size_t> changed;
    for (size_t i = 0; i < bindings_.size(); ++i) {
        bool same = std::visit(
            [&](const auto& a) {
                using T = std::decay_t<decltype(a)>;
                // Both lists come from the same bindings, so the types agree at each index.
                // Doubles are compared by bits so that an unchanged NaN is not taken for a change.
                const T& b = std::get<T>(saved_[i]);
                if constexpr (std::is_same_v<T, double>)
                    return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b);
                else
                    return a == b;
            },
            now[i]);
        if (!same) changed.push_back(i);
    }
    if (changed.empty()) {
        mode_ = Mode::None;
        return FALSE;
    }
    if (bindings_[0].kind != FieldKind::Long) throwDbError("The record set has no key column to find the row by.");
    std::string set;
    for (size_t i : changed) set += (set.empty() ? "" : ", ") + bindings_[i].name + " = ?";
    const long long rows =
        runWrite(connection, "update " + table + " set " + set + " where " + bindings_[0].name + " = ?",
                 [&](plat::db::Statement& st) {
                     int index = 1;
                     for (size_t i : changed) bindParam(st, index++, bindings_[i]);
                     // After the loop the index stands on the last marker, the one in the where
                     // clause. If the key itself was changed from 7 to 9, 9 is bound in the set
                     // list and 7 here, so the stored row is still found.
                     st.bindLong(index, currentKey());
                 });
    mode_ = Mode::None;
    // The snapshot keeps its old cells when no row matched.
    if (rows == 0) return FALSE;
    Row& row = rows_[pos_];
    // Keeps the snapshot in step with the table. A changed key is stored as well, so the next Edit
    // or Delete looks for the row under its new key.
    for (size_t i : changed) row.cells[i] = cellOf(bindings_[i]);
    return TRUE;
}

// Acts at once, without Update. Unlike Update, it throws when the row is not found.
void CRecordset::Delete() {
    if (!CanUpdate()) throwDbError("The record set cannot be changed.");
    requireCurrent("delete");
    if (mode_ != Mode::None) throwDbError("Delete called while a row is being added or edited.");
    if (bindings_[0].kind != FieldKind::Long) throwDbError("The record set has no key column to find the row by.");
    const long long rows =
        runWrite(database().connection(), "delete from " + tableName() + " where " + bindings_[0].name + " = ?",
                 [&](plat::db::Statement& st) { st.bindLong(1, currentKey()); });
    if (rows == 0) throwDbError("The record to delete is no longer in the table.");
    // The row is marked and not erased, so positions of the other rows stay valid and the cursor
    // can move on from here. The members keep the deleted values until a move loads another row.
    rows_[pos_].deleted = true;
}

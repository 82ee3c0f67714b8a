// Rows added one at a time, or kept and written many a statement while rows
// are added together (see kestraneCDatabase::RowsAddedTogether).
#include <string>
#include <utility>
#include <vector>

#include "detail.h"

using namespace quillard::detail;

// What waits: rows of one insert text, in the order they came.
struct kestraneCDatabase::RowsAddedTogether::Waiting {
    kestraneCDatabase& d;
    Waiting* outer;
    std::string head, what;
    size_t columns = 0;
    std::vector<Value> values;  // row after row
    bool written = true;
};

namespace {

// The rows one statement writes at most: few enough parameters for every
// database (SQLite takes 999 at the least).
constexpr size_t kRowsAtOnce = 100;

using Waiting = kestraneCDatabase::RowsAddedTogether::Waiting;
// The rows kept on this thread, when rows are added together.
thread_local Waiting* t_waiting = nullptr;

void bindValue(plat::db::Statement& st, int index, const Value& value) {
    if (const auto* number = std::get_if<LONG>(&value))
        st.bindLong(index, *number);
    else if (const auto* figure = std::get_if<double>(&value))
        st.bindDouble(index, *figure);
    else
        st.bindText(index, std::get<std::string>(value));
}

// One insert of every row of `values` (rows of `columns` values).
bool insertRows(kestraneCDatabase& d, const std::string& head, size_t columns, const std::vector<Value>& values,
                const char* what) {
    if (values.empty() || columns == 0) return true;
    std::string row = "(";
    for (size_t i = 0; i < columns; ++i) row += i ? ", ?" : "?";
    row += ")";
    std::string sql = head + " values " + row;
    for (size_t i = columns; i < values.size(); i += columns) sql += ", " + row;
    return writePrepared(
        d, sql.c_str(),
        [&](plat::db::Statement& st) {
            for (size_t i = 0; i < values.size(); ++i) bindValue(st, static_cast<int>(i + 1), values[i]);
        },
        what);
}

// Writes what waits.
bool writeWaiting(Waiting& w) {
    if (!insertRows(w.d, w.head, w.columns, w.values, w.what.c_str())) w.written = false;
    w.values.clear();
    return w.written;
}

}  // namespace

kestraneCDatabase::RowsAddedTogether::RowsAddedTogether(kestraneCDatabase& d)
    : waiting_(new Waiting{d, t_waiting, {}, {}}) {
    // The rows an outer one keeps go first.
    if (waiting_->outer) writeWaiting(*waiting_->outer);
    t_waiting = waiting_.get();
}

kestraneCDatabase::RowsAddedTogether::~RowsAddedTogether() {
    write();
    t_waiting = waiting_->outer;
}

bool kestraneCDatabase::RowsAddedTogether::write() { return writeWaiting(*waiting_); }

namespace quillard::detail {

bool addValues(kestraneCDatabase& d, const char* head, std::vector<Value> values, const char* what) {
    Waiting* kept = t_waiting;
    while (kept && &kept->d != &d) kept = kept->outer;
    if (!kept) return insertRows(d, head, values.size(), values, what);
    Waiting& w = *kept;
    // A row of another insert: what waits is written first, so the rows keep
    // their order.
    if (w.head != head || w.columns != values.size()) {
        writeWaiting(w);
        w.head = head;
        w.what = what;
        w.columns = values.size();
    }
    for (Value& v : values) w.values.push_back(std::move(v));
    if (w.values.size() >= kRowsAtOnce * w.columns) writeWaiting(w);
    return true;
}

}  // namespace quillard::detail

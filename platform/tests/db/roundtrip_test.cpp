// Every table of the schema, through a record set that binds all its columns:
// one row written, read back, changed and deleted.
#include <gtest/gtest.h>

#include <deque>

#include "kdb/schema.h"
#include "platform/recordset.h"
#include "testsupport/eachdatabase.h"

using testsupport::TestDatabase;

namespace {

// A record set made from a table's columns, as each record-set class is.
class TableSet : public CRecordset {
public:
    // Each vector gets a slot for every column, so one index serves for the column and its value
    // whatever its kind. The sizes are fixed here because the exchange takes references to the
    // elements. The table is held by reference and must outlive the set.
    TableSet(CDatabase* db, const kdb::Table& table) : CRecordset(db), table_(table) {
        const size_t n = table.columns.size();
        longs_.resize(n);
        doubles_.resize(n);
        texts_.resize(n);
        times_.resize(n);
        m_nFields = static_cast<UINT>(n);
    }
    CString GetDefaultSQL() override { return ("[" + table_.name + "]").c_str(); }
    void DoFieldExchange(CFieldExchange* fx) override {
        fx->SetFieldType(CFieldExchange::outputColumn);
        // Goes in the table's column order, which is what "select *" returns.
        for (size_t i = 0; i < table_.columns.size(); ++i) {
            const auto& c = table_.columns[i];
            const std::string name = "[" + c.name + "]";
            switch (c.kind) {
                case kdb::Kind::Key:
                case kdb::Kind::Long:
                    RFX_Long(fx, name.c_str(), longs_[i]);
                    break;
                case kdb::Kind::Bool:
                    // Bools share longs_ with the numbers and keys; a column has one kind, so the
                    // slots never clash.
                    RFX_Bool(fx, name.c_str(), longs_[i]);
                    break;
                case kdb::Kind::Double:
                    RFX_Double(fx, name.c_str(), doubles_[i]);
                    break;
                case kdb::Kind::Text:
                    RFX_Text(fx, name.c_str(), texts_[i], 255, SQL_VARCHAR, 0);
                    break;
                case kdb::Kind::DateTime:
                    RFX_Date(fx, name.c_str(), times_[i]);
                    break;
            }
        }
    }

    // Gives every column but the key a value of its own, different for each `round`.
    void assign(int round) {
        // Column 0 is the key, which the database gives, so it is left alone.
        for (size_t i = 1; i < table_.columns.size(); ++i) {
            // Column 3 gets 103 in round 1 and 203 in round 2, so neighbouring columns and the two
            // rounds differ.
            const int v = static_cast<int>(i) + 100 * round;
            switch (table_.columns[i].kind) {
                case kdb::Kind::Key:
                    break;
                case kdb::Kind::Long:
                    // Odd values turn negative: 103 becomes -103, while 104 stays.
                    longs_[i] = v % 2 ? -v : v;
                    break;
                case kdb::Kind::Bool:
                    longs_[i] = round % 2 ? TRUE : FALSE;
                    break;
                case kdb::Kind::Double:
                    // 103 gives -103.375, which is exact in binary, and 104 gives 104.1, which is
                    // not; both must come back equal.
                    doubles_[i] = v % 2 ? -(v + 0.375) : v + 0.1;
                    break;
                case kdb::Kind::Text:
                    // The quote and the semicolon test that the text is passed whole.
                    texts_[i] = ("it's; " + table_.columns[i].name + " " + std::to_string(v)).c_str();
                    break;
                case kdb::Kind::DateTime:
                    // The remainders keep each part in range, and days stop at 28 so that every
                    // month has them. 103 gives 2026-08-20 07:43:01.
                    times_[i] = CTime(2026, 1 + v % 12, 1 + v % 28, v % 24, v % 60, (v * 7) % 60);
                    break;
            }
        }
    }

    // The columns that differ from what assign(round) gives.
    std::vector<std::string> differences(int round) {
        // Needs no database, as it is never opened; it just holds the expected values.
        TableSet expected(nullptr, table_);
        expected.assign(round);
        std::vector<std::string> out;
        for (size_t i = 1; i < table_.columns.size(); ++i) {
            // All four slots can be compared whatever the kind: those the column does not use keep
            // the same initial value in both sets.
            bool same = longs_[i] == expected.longs_[i] && doubles_[i] == expected.doubles_[i] &&
                        texts_[i] == expected.texts_[i] && times_[i] == expected.times_[i];
            if (!same) out.push_back(table_.columns[i].name);
        }
        return out;
    }

    // After AddNew and Update this is the key of the new row.
    LONG key() const { return longs_[0]; }
    const kdb::Table& table() const { return table_; }

private:
    const kdb::Table& table_;
    std::vector<LONG> longs_;
    std::vector<double> doubles_;
    std::vector<CString> texts_;
    std::vector<CTime> times_;
};

std::vector<const kdb::Table*> allTables() {
    std::vector<const kdb::Table*> out;
    for (const auto& s : kdb::steps())
        for (const auto& t : s.tables) out.push_back(kdb::findTable(t.name));
    return out;
}

class RoundTrip : public testsupport::EachDatabase {};

}  // namespace

TEST_P(RoundTrip, EveryTableWritesReadsChangesAndDeletesOneRow) {
    TestDatabase db = fresh();
    CDatabase database;
    ASSERT_TRUE(database.OpenEx(db.connectStr().c_str()));
    const auto tables = allTables();
    ASSERT_FALSE(tables.empty());
    for (const kdb::Table* t : tables) {
        // Names the table in each failure, since all tables share this one loop.
        SCOPED_TRACE(t->name);
        const std::string key = t->columns[0].name;
        TableSet set(&database, *t);
        ASSERT_TRUE(set.Open(CRecordset::snapshot, ("select * from " + t->name).c_str()));
        set.AddNew();
        set.assign(1);
        ASSERT_TRUE(set.Update());
        const LONG id = set.key();
        ASSERT_GT(id, 0);

        const std::string one = "select * from " + t->name + " where " + key + " = " + std::to_string(id);
        // Reads the row back by its key, so the comparison is with stored values and not with
        // those assign left in the members.
        ASSERT_TRUE(set.Open(CRecordset::snapshot, one.c_str()));
        ASSERT_EQ(set.GetRecordCount(), 1);
        EXPECT_EQ(set.differences(1), std::vector<std::string>{});

        // Date-times are stored in exactly the stored form: as text on
        // SQLite, as a timestamp to the second on PostgreSQL.
        for (const auto& c : t->columns)
            if (c.kind == kdb::Kind::DateTime) {
                const std::string type = either("typeof(", "pg_typeof(") + c.name + ")";
                // Needs no where clause, as the row just added is the only one in the table.
                auto stored = db.scalarText("select " + c.name + " || '|' || " + type + " from " + t->name);
                ASSERT_TRUE(stored.has_value());
                // For "2026-08-20 07:43:01|text" the characters at 4, 7, 10, 13 and 16 are the
                // separators, and position 19 starts "|text", giving "-- ::|text". A fraction of a
                // second or a missing time would move them and fail.
                EXPECT_EQ(stored->substr(4, 1) + stored->substr(7, 1) + stored->substr(10, 1) + stored->substr(13, 1) +
                              stored->substr(16, 1) + stored->substr(19),
                          std::string("-- ::|") + either("text", "timestamp without time zone"))
                    << c.name << ": " << *stored;
            }

        set.Edit();
        // Round 2 changes every column but the key, so the update has to carry all of them.
        set.assign(2);
        ASSERT_TRUE(set.Update());
        ASSERT_TRUE(set.Open(CRecordset::snapshot, one.c_str()));
        EXPECT_EQ(set.differences(2), std::vector<std::string>{});

        set.Delete();
        // The table was empty before, so 0 shows that the row was deleted at once, without an
        // Update.
        EXPECT_EQ(db.count(t->name), 0);
    }
}

KESTRANE_ON_EACH_DATABASE(RoundTrip);

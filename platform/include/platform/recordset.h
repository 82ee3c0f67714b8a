// CRecordset: a table's rows bound to the data members of a derived class.
//
// A derived class binds one member per column in DoFieldExchange (RFX_Long,
// RFX_Double, RFX_Text, RFX_Date, RFX_Bool), or from a table of its members
// with plat::db::exchangeFields. Binding is by position: the n-th column of
// the result goes to the n-th bound member. Opening reads every row (a
// snapshot); moves fill the members from it. The first bound column is the
// table's key, numbered by the database: updates and deletes find the row by
// it, and an insert leaves the new key in it.
//
// NULL reads as 0, 0.0, empty text, the zero time or FALSE; texts are read
// whole; date-times are written as "YYYY-MM-DD HH:MM:SS" text. Failures throw
// CDBException.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "platform/cstring.h"
#include "platform/ctime.h"
#include "platform/database.h"

#ifndef SQL_VARCHAR
#define SQL_VARCHAR 12
#endif

#ifndef AFX_DB_USE_DEFAULT_TYPE
#define AFX_DB_USE_DEFAULT_TYPE (0xFFFFFFFFu)
#endif

namespace plat::db {

enum class FieldKind { Long, Double, Text, Date, Bool };

struct Binding {
    std::string name;  // as given, e.g. "[cityID]"
    FieldKind kind;
    void* member;
};

}  // namespace plat::db

class CFieldExchange {
public:
    enum FieldType : UINT { noFieldType = 0xFFFFFFFFu, outputColumn = 0, param = 1 };
    void SetFieldType(UINT type) { fieldType_ = type; }

    // Used by the RFX_ routines.
    void bind(const char* name, plat::db::FieldKind kind, void* member);

private:
    friend class CRecordset;
    explicit CFieldExchange(std::vector<plat::db::Binding>& out) : out_(out) {}
    std::vector<plat::db::Binding>& out_;
    UINT fieldType_ = noFieldType;
};

void RFX_Long(CFieldExchange* fx, LPCTSTR name, LONG& value);
void RFX_Double(CFieldExchange* fx, LPCTSTR name, double& value);
// The length, type and scale are accepted as callers give them; texts are
// read and written whole.
void RFX_Text(CFieldExchange* fx, LPCTSTR name, CString& value, int maxLength = 255, int columnType = SQL_VARCHAR,
              short scale = 0);
void RFX_Date(CFieldExchange* fx, LPCTSTR name, CTime& value);
void RFX_Bool(CFieldExchange* fx, LPCTSTR name, BOOL& value);

class CRecordset {
public:
    enum OpenType : UINT { dynaset = 0, snapshot = 1, forwardOnly = 2, dynamic = 3 };
    enum OpenOptions : DWORD {
        none = 0x0,
        readOnly = 0x0004,
        appendOnly = 0x0008,
        skipDeletedRecords = 0x0010,
        noDirtyFieldCheck = 0x0020,
        executeDirect = 0x2000,
    };

    explicit CRecordset(CDatabase* database = nullptr);
    virtual ~CRecordset();
    CRecordset(const CRecordset&) = delete;
    CRecordset& operator=(const CRecordset&) = delete;

    // Opens on the statement, or on GetDefaultSQL() when there is none. A
    // statement that is not a select names a table: the bound columns are
    // then selected by name. m_strFilter adds " WHERE ", m_strSort " ORDER BY ".
    // FALSE when a set without a database cannot open its own connection.
    virtual BOOL Open(UINT openType = AFX_DB_USE_DEFAULT_TYPE, LPCTSTR sql = nullptr, DWORD options = none);
    virtual void Close();
    BOOL IsOpen() const { return open_; }
    // Reads the rows again with the statement of the last Open.
    virtual BOOL Requery();
    const CString& GetSQL() const { return m_strSQL; }

    BOOL IsBOF() const { return bof_; }
    BOOL IsEOF() const { return eof_; }
    BOOL IsDeleted() const;
    void MoveNext();
    void MovePrev();
    void MoveFirst();
    void MoveLast();
    LONG GetRecordCount() const { return static_cast<LONG>(rows_.size()); }

    BOOL CanAppend() const { return open_ && !(options_ & readOnly); }
    BOOL CanUpdate() const { return open_ && !(options_ & (readOnly | appendOnly)); }
    // A new row with every field null: Update writes only the members
    // assigned after AddNew, and leaves the new key in the key member.
    virtual void AddNew();
    virtual void Edit();
    // Writes the new or edited row. FALSE when nothing was assigned or
    // changed, or when the edited row is no longer in the table.
    virtual BOOL Update();
    virtual void CancelUpdate();
    // Whether an AddNew or Edit is waiting for its Update.
    BOOL IsUpdatePending() const { return mode_ != Mode::None; }
    // Deletes the current row at once.
    virtual void Delete();

    virtual CString GetDefaultConnect() { return "ODBC;"; }
    virtual CString GetDefaultSQL() { return CString(); }
    virtual void DoFieldExchange(CFieldExchange* fx) {}

    CDatabase* m_pDatabase;
    UINT m_nFields = 0;
    UINT m_nParams = 0;
    UINT m_nDefaultType = snapshot;
    CString m_strFilter;
    CString m_strSort;

protected:
    CString m_strSQL;  // the statement as last opened

private:
    using Value = std::variant<LONG, double, CString, CTime>;
    using Cell = std::optional<std::string>;
    struct Row {
        std::vector<Cell> cells;
        bool deleted = false;
    };
    enum class Mode { None, Add, Edit };

    CDatabase& database();
    void collectBindings();
    void run();
    void load();
    void moveTo(long pos, int step);
    void requireCurrent(const char* what) const;
    std::vector<Value> values() const;
    void restore(const std::vector<Value>& v);
    std::string tableName();
    void setNull(const plat::db::Binding& b);
    bool assigned(const plat::db::Binding& b) const;
    LONG currentKey() const;

    std::unique_ptr<CDatabase> ownDatabase_;
    std::vector<plat::db::Binding> bindings_;
    std::vector<Row> rows_;
    long pos_ = 0;
    bool open_ = false;
    bool bof_ = true;
    bool eof_ = true;
    DWORD options_ = none;
    Mode mode_ = Mode::None;
    std::vector<Value> saved_;  // values before AddNew or Edit
    CString baseSQL_;           // before filter and sort
};

namespace plat::db {

// A record-set class as a table of its members, so that one table gives the
// constructor's values, m_nFields and the field exchange:
//
//   class kestraneCity : public CRecordset {
//   public:
//       LONG cityID; CString name; LONG stateID;
//       static constexpr Field<kestraneCity> kFields[] = {
//           longField("cityID", &kestraneCity::cityID), textField("name", &kestraneCity::name),
//           longField("stateID", &kestraneCity::stateID)};
//       explicit kestraneCity(CDatabase* db = nullptr) : CRecordset(db) { initFields(*this, kFields); }
//       CString GetDefaultSQL() override { return "[city]"; }
//       void DoFieldExchange(CFieldExchange* fx) override { exchangeFields(fx, *this, kFields); }
//   };
enum class DateInit { Zero, Now };

template <class Set>
struct Field {
    const char* name;  // without brackets
    FieldKind kind;
    std::variant<LONG Set::*, double Set::*, CString Set::*, CTime Set::*> member;
    DateInit init = DateInit::Zero;
};

template <class Set>
constexpr Field<Set> longField(const char* name, LONG Set::*m) {
    return {name, FieldKind::Long, m};
}
template <class Set>
constexpr Field<Set> boolField(const char* name, BOOL Set::*m) {
    return {name, FieldKind::Bool, m};
}
template <class Set>
constexpr Field<Set> doubleField(const char* name, double Set::*m) {
    return {name, FieldKind::Double, m};
}
template <class Set>
constexpr Field<Set> textField(const char* name, CString Set::*m) {
    return {name, FieldKind::Text, m};
}
template <class Set>
constexpr Field<Set> dateField(const char* name, CTime Set::*m, DateInit init) {
    return {name, FieldKind::Date, m, init};
}

// The constructor's values: 0, 0.0, empty text, FALSE, and each date-time the
// current time (read separately for each) or the zero time; the field count
// and the snapshot type.
template <class Set>
void initFields(Set& set, std::span<const Field<Set>> fields) {
    for (const auto& f : fields) {
        std::visit(
            [&](auto m) {
                using T = std::remove_reference_t<decltype(set.*m)>;
                if constexpr (std::is_same_v<T, CTime>)
                    set.*m = f.init == DateInit::Now ? CTime::GetCurrentTime() : CTime(0);
                else
                    set.*m = T{};
            },
            f.member);
    }
    set.m_nFields = static_cast<UINT>(fields.size());
    set.m_nDefaultType = CRecordset::snapshot;
}

template <class Set>
void exchangeFields(CFieldExchange* fx, Set& set, std::span<const Field<Set>> fields) {
    fx->SetFieldType(CFieldExchange::outputColumn);
    for (const auto& f : fields) {
        std::string name = std::string("[") + f.name + "]";
        std::visit([&](auto m) { fx->bind(name.c_str(), f.kind, &(set.*m)); }, f.member);
    }
}

template <class Set, size_t N>
void initFields(Set& set, const Field<Set> (&fields)[N]) {
    initFields(set, std::span<const Field<Set>>(fields));
}
template <class Set, size_t N>
void exchangeFields(CFieldExchange* fx, Set& set, const Field<Set> (&fields)[N]) {
    exchangeFields(fx, set, std::span<const Field<Set>>(fields));
}

}  // namespace plat::db

// The pattern of every record-set class. A table's columns are a plain struct
// of public members with one table of them (name, kind, starting value):
//
//   struct CityTable {
//       LONG cityID; CString name; LONG stateID;
//       static constexpr const char* kTable = "city";
//       static constexpr plat::db::Field<CityTable> kFields[] = {...};
//   };
//
// TableSet<CityTable> is the CRecordset that binds them: its constructor gives
// the starting values (0, 0.0, empty texts, FALSE, each date-time now or zero),
// m_nFields and the snapshot type; its field exchange binds the members in the
// table's order. A table's plain class and its list twin both derive from it
// and differ only in what they hand its constructor (sort text, default data
// source).
#pragma once
#include <iterator>
#include <variant>

#include "platform/recordset.h"

namespace quillard {

// The data sources a set constructed without a database would open.
inline constexpr const char* kDefaultConnect = "ODBC;DSN=Corlith 4.0";
inline constexpr const char* kLeaseConnect = "ODBC;DSN=BaseClassVantorel40";

using plat::db::boolField;
using plat::db::dateField;
using plat::db::DateInit;
using plat::db::doubleField;
using plat::db::longField;
using plat::db::textField;

template <class Columns>
class TableSet : public CRecordset, public Columns {
public:
    using Table = Columns;

    CString GetDefaultConnect() override { return connect_; }
    CString GetDefaultSQL() override { return CString("[") + Columns::kTable + "]"; }
    void DoFieldExchange(CFieldExchange* fx) override {
        plat::db::exchangeFields(fx, static_cast<Columns&>(*this), Columns::kFields);
    }

protected:
    // Columns() zeroes every member; the date-times marked now read the clock,
    // each for itself.
    explicit TableSet(CDatabase* db, const char* sort = "", const char* connect = kDefaultConnect)
        : CRecordset(db), Columns(), connect_(connect) {
        for (const auto& f : Columns::kFields)
            if (f.kind == plat::db::FieldKind::Date && f.init == DateInit::Now)
                this->*std::get<CTime Columns::*>(f.member) = CTime::GetCurrentTime();
        m_nFields = static_cast<UINT>(std::size(Columns::kFields));
        m_nDefaultType = snapshot;
        m_strSort = sort;
    }

private:
    const char* connect_;
};

}  // namespace quillard

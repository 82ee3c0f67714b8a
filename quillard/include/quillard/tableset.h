// The pattern of every record-set class: a table's columns as public members
// and one table of them (name, kind, starting value) from which the
// constructor's values, m_nFields and the field exchange are made. A table's
// plain class and its list twin both derive from the table's columns class and
// differ only in what they hand its constructor (sort text, default data
// source).
#pragma once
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

// Columns: the table's columns class, with kTable (the table's name) and
// kFields (its columns in binding order, which is the table's order).
template <class Columns>
class TableSet : public CRecordset {
public:
    using Table = Columns;

    CString GetDefaultConnect() override { return connect_; }
    CString GetDefaultSQL() override { return CString("[") + Columns::kTable + "]"; }
    void DoFieldExchange(CFieldExchange* fx) override {
        plat::db::exchangeFields(fx, static_cast<Columns&>(*this), Columns::kFields);
    }

protected:
    TableSet(CDatabase* db, const char* sort, const char* connect) : CRecordset(db), connect_(connect) {
        m_strSort = sort;
    }
    // Run by the columns class's constructor, once its members exist.
    void initColumns() { plat::db::initFields(static_cast<Columns&>(*this), Columns::kFields); }

private:
    const char* connect_;
};

}  // namespace quillard

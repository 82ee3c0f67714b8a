// The record set over the state table that the database tests write and
// read through: its id, name and abbreviation.
#pragma once
#include "platform/cstring.h"
#include "platform/recordset.h"
#include "platform/types.h"

namespace dbtest {

class StateSet : public CRecordset {
public:
    LONG stateID = 0;
    CString name, abbrv;
    explicit StateSet(CDatabase* db) : CRecordset(db) { m_nFields = 3; }
    CString GetDefaultSQL() override { return "[state]"; }
    void DoFieldExchange(CFieldExchange* fx) override {
        fx->SetFieldType(CFieldExchange::outputColumn);
        RFX_Long(fx, "[stateID]", stateID);
        RFX_Text(fx, "[name]", name);
        RFX_Text(fx, "[abbrv]", abbrv);
    }
};

}  // namespace dbtest

// The database object on a fresh database of each kind with the dialog
// whose combo box (kCombo) and list box (kList) the fills write into (the
// family's FillTest). Rows are made through the district builder; the helpers
// give the new row's key.
#pragma once
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "district.h"
#include "filltest.h"
#include "platform/diaglog.h"
#include "quillard/inventorylistitem.h"
#include "quillard/watersourcetypelistitem.h"

// The records entries carry, compared and printed field by field.
inline bool operator==(const _WaterSourceTypeListItem& a, const _WaterSourceTypeListItem& b) {
    return a.watertypeuserID == b.watertypeuserID && a.watersourcetypeID == b.watersourcetypeID &&
           a.watersharecategoryID == b.watersharecategoryID;
}
inline bool operator==(const _InventoryListItemCb& a, const _InventoryListItemCb& b) {
    return a.watersourcetypeID == b.watersourcetypeID && a.watersharecategoryID == b.watersharecategoryID;
}
inline std::ostream& operator<<(std::ostream& os, const _WaterSourceTypeListItem& i) {
    return os << "{" << i.watertypeuserID << ", " << i.watersourcetypeID << ", " << i.watersharecategoryID << "}";
}
inline std::ostream& operator<<(std::ostream& os, const _InventoryListItemCb& i) {
    return os << "{" << i.watersourcetypeID << ", " << i.watersharecategoryID << "}";
}

namespace datatest {

using quillardtest::District;
using quillardtest::Entries;
using quillardtest::kCombo;
using quillardtest::kList;
using testsupport::Items;

class DataTest : public quillardtest::FillTest {
protected:
    HWND control(int id) const { return dialog().control(id); }

    District builder() { return District(db(), District::kEmpty); }
    LONG insert(const std::string& table, const std::string& key, const std::string& columns,
                const std::string& values) {
        return builder().insert(table, key, columns, values);
    }
    LONG source(const std::string& name) { return builder().source(name); }
    LONG type(const std::string& name) { return builder().type(name); }
    LONG sourceType(LONG source, LONG type) { return builder().sourceType(source, type); }
    LONG category(const std::string& name, const std::string& abbrv) { return builder().category(name, abbrv); }
    LONG user(const std::string& last, const std::string& first) { return builder().user(last, first, std::nullopt); }
    LONG holding(LONG user, LONG sourceType, double shares, LONG category = 0) {
        return builder().holding(user, sourceType, District::Holding{.shares = shares, .category = category});
    }
    // A certificate inventory of a holding with its state.
    void certificate(LONG holding, int bValid) {
        insert("watercertificateinventory", "watercertificateinventoryID", "watertypeuserID, bValid",
               n(holding) + ", " + n(bValid));
    }

    // The record an entry carries.
    template <class Record>
    Record record(int id, int index) const {
        const LRESULT data = SendDlgItemMessage(hwnd(), id, id == kList ? LB_GETITEMDATA : CB_GETITEMDATA, index, 0);
        return *reinterpret_cast<const Record*>(data);
    }

    // The diagnostic log of this test so far.
    static std::string diagnosticLog() {
        std::ifstream in(plat::diag::path());
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    static std::string q(const std::string& text) { return District::q(text); }
    static std::string n(long value) { return District::n(value); }
    static std::string num(double value) { return District::d(value); }
};

}  // namespace datatest

// The database object on a fresh database of each kind, each test in a fresh
// temporary home (profile, diagnostic log) with the clock at its starting
// time, and a dialog whose combo box (10) and list box (20) the fills write
// into, in the order they add. Rows are made with plain SQL; the helpers
// give the new row's key.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "databook.h"
#include "platform/diaglog.h"
#include "platform/winapi.h"
#include "quillard/inventorylistitem.h"
#include "quillard/kestranecdatabase.h"
#include "quillard/watersourcetypelistitem.h"
#include "testsupport/desktop.h"
#include "testsupport/eachdatabase.h"
#include "testsupport/testdatabase.h"
#include "testsupport/testhome.h"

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

using testsupport::Items;
using Entries = std::vector<std::pair<std::string, LONG_PTR>>;
constexpr int kCombo = 10, kList = 20;

class DataTest : public testsupport::EachDatabase {
protected:
    void SetUp() override {
        freshHome();
        EachDatabase::SetUp();
        if (IsSkipped()) return;
        db_.emplace(quillardtest::freshDatabase(GetParam()));
        LONG hr = 0;
        d_ = std::make_unique<kestraneCDatabase>(nullptr, &hr);
        ASSERT_EQ(hr, 0);
        dialog_ = CreateDialogParam(GetModuleHandle("datatests"), MAKEINTRESOURCE(100), nullptr, proc, 0);
        ASSERT_NE(dialog_, nullptr);
    }
    void TearDown() override {
        if (dialog_) DestroyWindow(dialog_);
        d_.reset();
    }

    kestraneCDatabase& d() { return *d_; }
    testsupport::TestDatabase& db() { return *db_; }
    HWND hwnd() const { return dialog_; }
    HWND control(int id) const { return GetDlgItem(dialog_, id); }
    testsupport::Dialog dialog() const { return testsupport::Dialog(dialog_); }
    void exec(const std::string& sql) { db_->exec(sql); }

    // Inserts a row and gives its key (the table's first column).
    LONG insert(const std::string& table, const std::string& key, const std::string& columns,
                const std::string& values) {
        exec("insert into " + table + " (" + columns + ") values (" + values + ")");
        return db_->scalarLong("select max(" + key + ") from " + table);
    }
    LONG source(const std::string& name) { return insert("WaterSource", "watersourceID", "name", q(name)); }
    LONG type(const std::string& name) { return insert("WaterType", "waterTypeID", "name", q(name)); }
    LONG sourceType(LONG source, LONG type) {
        return insert("WaterSourceType", "watersourcetypeID", "watersourceID, watertypeID", n(source) + ", " + n(type));
    }
    LONG category(const std::string& name, const std::string& abbrv) {
        return insert("WaterShareCategory", "watersharecategoryID", "name, abbrv", q(name) + ", " + q(abbrv));
    }
    LONG user(const std::string& last, const std::string& first) {
        return insert("users", "userID", "nameL, nameF", q(last) + ", " + q(first));
    }
    LONG holding(LONG user, LONG sourceType, double shares, LONG category = 0) {
        return insert("WaterTypeUser", "watertypeuserID",
                      "userID, watersourcetypeID, waterShares, watersharecategoryID",
                      n(user) + ", " + n(sourceType) + ", " + num(shares) + ", " + n(category));
    }
    // A certificate inventory of a holding with its state.
    void certificate(LONG holding, int bValid) {
        insert("watercertificateinventory", "watercertificateinventoryID", "watertypeuserID, bValid",
               n(holding) + ", " + n(bValid));
    }

    // The entries of a control with their item data.
    Entries entries(int id) const {
        const bool list = id == kList;
        Entries out;
        const Items texts = dialog().items(id);
        for (size_t i = 0; i < texts.size(); ++i)
            out.emplace_back(texts[i], SendDlgItemMessage(dialog_, id, list ? LB_GETITEMDATA : CB_GETITEMDATA, i, 0));
        return out;
    }
    // The record an entry carries.
    template <class Record>
    Record record(int id, int index) const {
        const LRESULT data = SendDlgItemMessage(dialog_, id, id == kList ? LB_GETITEMDATA : CB_GETITEMDATA, index, 0);
        return *reinterpret_cast<const Record*>(data);
    }

    // The diagnostic log of this test so far.
    static std::string diagnosticLog() {
        std::ifstream in(plat::diag::path());
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    static std::string q(const std::string& text) { return "'" + text + "'"; }
    static std::string n(long value) { return std::to_string(value); }
    static std::string num(double value) {
        std::ostringstream s;
        s << value;
        return s.str();
    }

    testsupport::TestDesktop desk;

private:
    // Each test its own profile and log, and the clock at its start, so that
    // the tests of one program also pass when they run in one process.
    static void freshHome() {
        static int tests = 0;
        const std::string home = testsupport::tempDir() + "/test-" + std::to_string(++tests);
        for (const char* v : {"XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
            const std::string folder = home + "/" + v;
            std::filesystem::create_directories(folder);
            setenv(v, folder.c_str(), 1);
        }
        testsupport::setNow(2026, 1, 7, 9, 0, 0);
    }
    static INT_PTR proc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
    std::optional<testsupport::TestDatabase> db_;
    std::unique_ptr<kestraneCDatabase> d_;
    HWND dialog_ = nullptr;
};

}  // namespace datatest

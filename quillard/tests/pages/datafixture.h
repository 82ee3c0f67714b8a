// The database object on a fresh test database of each kind, with a dialog whose combo box
// (10) and list box (20) the fills write into, in the order they add.
#pragma once
#include "pagebook.h"

namespace pagetest {

constexpr int kCombo = 10, kList = 20;

class DataFixture : public testsupport::EachDatabase {
protected:
    void SetUp() override {
        EachDatabase::SetUp();
        if (IsSkipped()) return;
        db_.emplace(quillardtest::freshDatabase(GetParam()));
        LONG hr = 0;
        d_ = std::make_unique<kestraneCDatabase>(nullptr, &hr);
        ASSERT_EQ(hr, 0);
        dialog_ = CreateDialogParam(GetModuleHandle("pagetests"), MAKEINTRESOURCE(100), nullptr, proc, 0);
        ASSERT_NE(dialog_, nullptr);
    }
    void TearDown() override {
        if (dialog_) DestroyWindow(dialog_);
        d_.reset();
    }

    TestDatabase& db() { return *db_; }
    kestraneCDatabase& d() { return *d_; }
    Dialog dialog() const { return Dialog(dialog_); }
    HWND hwnd() const { return dialog_; }
    void exec(const std::string& sql) { db_->exec(sql); }

    // The entries of a control with their item data.
    std::vector<std::pair<std::string, LONG_PTR>> entries(int id) const {
        const bool list = id == kList;
        std::vector<std::pair<std::string, LONG_PTR>> out;
        const Items texts = dialog().items(id);
        for (size_t i = 0; i < texts.size(); ++i)
            out.emplace_back(texts[i], SendDlgItemMessage(dialog_, id, list ? LB_GETITEMDATA : CB_GETITEMDATA, i, 0));
        return out;
    }

    testsupport::TestDesktop desk;

private:
    static INT_PTR proc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
    std::optional<TestDatabase> db_;
    std::unique_ptr<kestraneCDatabase> d_;
    HWND dialog_ = nullptr;
};

using Entries = std::vector<std::pair<std::string, LONG_PTR>>;

}  // namespace pagetest

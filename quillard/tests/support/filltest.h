// The database object with a dialog for its fills: a combo box (kCombo) and a
// list box (kList) that the fills write into, in the order they add.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "databaseobjecttest.h"

namespace quillardtest {

constexpr int kCombo = 10, kList = 20;

// The entries of a combo or list box with their item data.
using Entries = std::vector<std::pair<std::string, LONG_PTR>>;

class FillTest : public DatabaseObjectTest {
protected:
    void open() override;
    void TearDown() override;

    // The window whose controls the fills write into.
    virtual Dialog dialog() const { return Dialog(dialog_); }
    HWND hwnd() const { return dialog().hwnd(); }
    Entries entries(int id) const;

private:
    HWND dialog_ = nullptr;
};

}  // namespace quillardtest

// The remote exchange's fixture: the report book on the data book of a fresh
// database of each kind, in a frame that hands commands to the book, with a
// small district of users, holdings, a lease and gates; and the definition
// and export files as bytes.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "brastow/bookpagesqlrslt.h"
#include "brastow/bookrichedit.h"
#include "databaseobjecttest.h"
#include "databook.h"
#include "district.h"
#include "platform/paths.h"
#include "quillard/quillardreport.h"
#include "quillard/remotedef.h"
#include "testsupport/desktop.h"

namespace remotetest {

namespace rd = quillard::remote;

class Frame : public CWnd {
public:
    book* pBook = nullptr;
    std::vector<UINT> commands;  // what reached the frame and no book took
    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) override {
        if (pBook && pBook->OnCmdMsg(id, code, extra, info)) return TRUE;
        if (code == 0 && !info) commands.push_back(id);
        return CWnd::OnCmdMsg(id, code, extra, info);
    }
};

inline std::string linuxPath(const std::string& windowsPath) { return plat::paths::toLinux(windowsPath); }

inline std::string readBytes(const std::string& windowsPath) {
    std::ifstream in(linuxPath(windowsPath), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void writeBytes(const std::string& windowsPath, const std::string& bytes) {
    const std::filesystem::path p = linuxPath(windowsPath);
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
}

// A text as the rich-text view of "Result" gives it back: CR for each CR LF.
inline std::string asShown(std::string text) {
    for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 1))
        text.erase(at + 1, 1);
    return text;
}

inline bool exists(const std::string& windowsPath) { return std::filesystem::exists(linuxPath(windowsPath)); }

// A header with these fields used at these columns.
inline _RemoteDef definitionWith(std::initializer_list<std::pair<int, int>> used) {
    _RemoteDef d;
    rd::defInit(&d);
    for (auto [field, column] : used) d.fields[field] = {1, column};
    return d;
}

// Every field of the dialog's list at its place in that list.
inline _RemoteDef allFields() {
    _RemoteDef d;
    rd::defInit(&d);
    for (int i = 0; i < rd::kFieldCount; ++i) d.fields[rd::kListOrder[i]] = {1, i};
    d.kind = 1;
    return d;
}

class RemoteTest : public quillardtest::DatabaseObjectTest {
protected:
    void SetUp() override {
        DatabaseObjectTest::SetUp();
        if (IsSkipped()) return;
        std::filesystem::create_directories(linuxPath("C:\\kestrane\\Remote"));
        std::filesystem::create_directories(linuxPath("C:\\out"));
        ASSERT_TRUE(frame.CreateEx(0, "#32770", "Kestrane", WS_POPUP | WS_VISIBLE, CRect(0, 0, 1120, 760), nullptr, 0));
    }
    // The book opens once the test's rows are in: openBook.
    void open() override {}
    void TearDown() override {
        frame.pBook = nullptr;
        report.reset();
        d_ = nullptr;
        data.reset();
        if (frame.GetSafeHwnd()) frame.DestroyWindow();
        DatabaseObjectTest::TearDown();
    }
    // Three users (Adams and Smith with holdings, Brown without), two source
    // types of one source, a category, Adams's lease of Smith's first holding,
    // and Smith's gates North (12) and South (15).
    void district() {
        quillardtest::District d(db(), quillardtest::District::kEmpty);
        const LONG smith = d.user("Smith", "Jo", std::nullopt), adams = d.user("Adams", "Ann", std::nullopt);
        d.user("Brown", "Bo", std::nullopt);
        const LONG creek = d.source("Bear Creek");
        const LONG irrigation = d.sourceType(creek, d.type("Irrigation")), stock = d.sourceType(creek, d.type("Stock"));
        const LONG upper = d.category("Upper", "UP");
        const LONG first = d.holding(smith, irrigation, {.shares = 10, .units = 5, .category = upper});
        d.holding(smith, stock, {.shares = 4, .units = 2, .category = upper});
        d.holding(adams, irrigation, {.shares = 2, .units = 1, .category = upper});
        d.lease(first, adams, {.shares = 3, .units = 1.5});
        d.gateUser(d.gate("North", 12), smith);
        d.gateUser(d.gate("South", 15), smith);
    }
    // The report book on the data book; its result.
    LONG openBook() {
        data = std::make_unique<quillardtest::DataBook>(db());
        if (data->result() != 0) return data->result();
        d_ = &data->database();
        LONG hr = S_OK;
        report = std::make_unique<quillardReport>(&frame, 501, &data->book(), &hr);
        frame.pBook = report.get();
        desk.pump();
        return hr;
    }
    // Writes a definition file with this header (and no source types) under
    // the remote folder; its path.
    std::string saveDefinition(const std::string& name, const _RemoteDef& header,
                               std::vector<_RemoteDefSourceType> sourceTypes = {}) {
        const std::string path = "C:\\kestrane\\Remote\\" + name;
        rd::Definition def{header, std::move(sourceTypes)};
        EXPECT_TRUE(rd::writeDefinition(path.c_str(), def));
        return path;
    }
    static void setExport(_RemoteDef& d, const char* path) { std::strcpy(d.exportFile, path); }
    std::string resultText() const {
        CString text;
        report->pPageRslt->pRichEdit->GetRichEditCtrl().GetWindowText(text);
        return text.str();
    }

    std::unique_ptr<quillardtest::DataBook> data;
    Frame frame;
    std::unique_ptr<quillardReport> report;
};

}  // namespace remotetest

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
#include "databook.h"
#include "platform/paths.h"
#include "quillard/quillardreport.h"
#include "quillard/remotedef.h"
#include "testsupport/desktop.h"
#include "testsupport/eachdatabase.h"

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

class RemoteTest : public testsupport::EachDatabase {
protected:
    void SetUp() override {
        EachDatabase::SetUp();
        if (IsSkipped()) return;
        db.emplace(quillardtest::freshDatabase(GetParam()));
        std::filesystem::create_directories(linuxPath("C:\\kestrane\\Remote"));
        std::filesystem::create_directories(linuxPath("C:\\out"));
        ASSERT_TRUE(frame.CreateEx(0, "#32770", "Kestrane", WS_POPUP | WS_VISIBLE, CRect(0, 0, 1120, 760), nullptr, 0));
    }
    void TearDown() override {
        frame.pBook = nullptr;
        report.reset();
        data.reset();
        if (frame.GetSafeHwnd()) frame.DestroyWindow();
    }
    void exec(const std::string& sql) { db->exec(sql); }
    // Three users (Adams and Smith with holdings, Brown without), two source
    // types of one source, a category, Adams's lease of Smith's first holding,
    // and Smith's gates North (12) and South (15).
    void district() {
        exec("insert into users (nameL, nameF) values ('Smith', 'Jo'), ('Adams', 'Ann'), ('Brown', 'Bo')");
        exec("insert into WaterSource (name) values ('Bear Creek')");
        exec("insert into WaterType (name) values ('Irrigation'), ('Stock')");
        exec("insert into WaterSourceType (watersourceID, watertypeID) values (1, 1), (1, 2)");
        exec("insert into WaterShareCategory (name, abbrv) values ('Upper', 'UP')");
        exec(
            "insert into WaterTypeUser (userID, watersourcetypeID, waterShares, waterAcreFt, watersharecategoryID) "
            "values (1, 1, 10, 5, 1), (1, 2, 4, 2, 1), (2, 1, 2, 1, 1)");
        exec(
            "insert into WaterLease (watertypeuserID, userID, waterShares, waterAcreFt, bValid) "
            "values (1, 2, 3, 1.5, 1)");
        exec("insert into WaterGate (watergateID, name) values (12, 'North'), (15, 'South')");
        exec("insert into WaterGateUser (watergateID, userID) values (12, 1), (15, 1)");
    }
    // The report book on the data book; its result.
    LONG open() {
        data = std::make_unique<quillardtest::DataBook>(*db);
        if (data->result() != 0) return data->result();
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

    testsupport::TestDesktop desk;
    std::optional<testsupport::TestDatabase> db;
    std::unique_ptr<quillardtest::DataBook> data;
    Frame frame;
    std::unique_ptr<quillardReport> report;
};

}  // namespace remotetest

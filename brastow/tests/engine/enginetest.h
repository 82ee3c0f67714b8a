// Helpers of the engine's tests: running text through an engine, a recording
// rich-text output, and blanks for the expected layouts.
#pragma once
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <regex>

#include "brastow/mfcsql.h"
#include "brastow/mfcsqlrichoutput.h"
#include "brastow/mfcsqltextsink.h"
#include "testsupport/eachdatabase.h"
#include "testsupport/testdatabase.h"

namespace enginetest {

// Runs SQL text through MfcSQLExecStr with a buffer of its length.
inline LONG run(MfcSQL& engine, const char* sql, LONG* rows = nullptr) {
    _ODBCItemBuff* buffer = engine.MfcSQLSetSQLBuff(static_cast<unsigned int>(std::strlen(sql)));
    LONG hr = engine.MfcSQLExecStr(sql, rows, buffer);
    engine.MfcSQLFreeSQLBuff(buffer);
    return hr;
}

// A fresh database of the test's kind: each test runs on SQLite and, when the
// tests are given a PostgreSQL cluster, on PostgreSQL.
class OnEachDatabase : public testsupport::EachDatabase {
protected:
    void SetUp() override {
        EachDatabase::SetUp();
        if (!IsSkipped()) db.emplace(fresh());
    }
    std::optional<testsupport::TestDatabase> db;
};

// And an engine connected to it.
class EngineTest : public OnEachDatabase {
protected:
    void SetUp() override {
        OnEachDatabase::SetUp();
        if (IsSkipped()) return;
        LONG hr = S_OK;
        engine = std::make_unique<MfcSQL>(db->connectStr().c_str(), &hr);
        ASSERT_EQ(hr, S_OK);
    }
    std::unique_ptr<MfcSQL> engine;
};

// The diagnostic lines "[SQLSTATE] message (native code)\n" in a text.
inline std::vector<std::string> diagnosticLines(const std::string& text) {
    static const std::regex line(R"(\[[0-9A-Z]{5}\] [^\n]* \(-?\d+\)\n)");
    std::vector<std::string> lines;
    for (std::sregex_iterator it(text.begin(), text.end(), line), end; it != end; ++it) lines.push_back(it->str());
    return lines;
}

inline std::string blanks(size_t n) { return std::string(n, ' '); }
inline std::string left(const std::string& s, size_t width) { return s + blanks(width - s.size()); }
inline std::string right(const std::string& s, size_t width) { return blanks(width - s.size()) + s; }

// A rich-text output that records what the engine asks of it.
class RichRecorder : public MfcSQLRichOutput {
public:
    struct Block {
        LONG id;
        std::string titles;
    };
    void outputAppend(const CString& text, BOOL caretAfter) override {
        text_ += text.str();
        caretAfter_.push_back(caretAfter);
    }
    void outputClear() override { text_.clear(); }
    void bookEditOutputTitleString(CString title) override { title_ = title.str(); }
    CString outputTitle() override { return title_; }
    void outputAppendEmphasised(const CString& text) override { emphasised_ += text.str(); }
    CString ReportIDInsert(LONG id, CString titles) override {
        blocks_.push_back({id, titles.str()});
        return CString("[-[" + std::to_string(id) + "]-]");
    }
    void ReportIDDelete() override {}
    void ReportIDFree() override { blocks_.clear(); }
    CString ReportIDSupplyTitles(LONG id) override {
        for (const Block& b : blocks_)
            if (b.id == id) return b.titles;
        return CString();
    }

    std::string text_, title_, emphasised_;
    std::vector<BOOL> caretAfter_;
    std::vector<Block> blocks_;
};

}  // namespace enginetest

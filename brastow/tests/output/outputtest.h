// Helpers of the query output's tests: a fresh database with a few water
// orders, a query output on it, a text output with a letterhead, and a
// rich-text output that records the formatting it is asked for.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "enginetest.h"
#include "brastow/bookmfcsql.h"
#include "brastow/mfcsqlrichoutput.h"
#include "brastow/mfcsqltextsink.h"
#include "testsupport/eachdatabase.h"
#include "testsupport/testdatabase.h"

namespace outputtest {

// Running text and the blanks of the expected layouts, as in the engine's tests.
using enginetest::blanks;
using enginetest::left;
using enginetest::right;
using enginetest::run;

// The test programs' clock stands at Wed 2026-01-07 09:00:00.
inline const std::string kDateLine = "January 7,2026\r\n\r\n";

// A text output whose view's owner keeps a letterhead.
class LetterHeadSink : public MfcSQLTextSink {
public:
    void bookEditSupplyLetterHead(CString* text, CPrintInfo*) override { *text = letterHead; }
    CString letterHead;
};

// A rich-text output recording every piece with the format asked for.
class RichRecorder : public MfcSQLRichOutput {
public:
    enum Kind { Plain, Emphasised, Bold, BoldStays, Totals, TotalsEnd, LetterHead };
    struct Piece {
        Kind kind;
        std::string text;
    };
    void outputAppend(const CString& text, BOOL) override { add(Plain, text); }
    void outputClear() override {
        pieces.clear();
        text_.Empty();
    }
    void bookEditOutputTitleString(CString title) override { title_ = title.str(); }
    CString outputTitle() override { return title_; }
    void outputAppendEmphasised(const CString& text) override { add(Emphasised, text); }
    void outputAppendBold(const CString& text, BOOL stays) override { add(stays ? BoldStays : Bold, text); }
    void outputAppendTotals(const CString& text, BOOL end) override { add(end ? TotalsEnd : Totals, text); }
    void outputAppendLetterHead(const CString& text, WORD alignment, const CHARFORMAT& format) override {
        add(LetterHead, text);
        letterHeadAlignment = alignment;
        letterHeadFormat = format;
    }
    CString outputText() override { return text_; }
    CString ReportIDInsert(LONG id, CString titles) override {
        blockIds.push_back(id);
        const std::string marker = "[-[" + std::to_string(id) + "]-]";
        add(Emphasised, CString(marker + "\r\n" + titles.str() + "\r\n"));
        return CString(marker);
    }
    void ReportIDDelete() override {}
    void ReportIDFree() override { blockIds.clear(); }
    CString ReportIDSupplyTitles(LONG) override { return CString(); }
    void bookEditSupplyLetterHead(CString* text, CPrintInfo*) override { *text = letterHead; }
    void bookEditSupplyAlignment(UINT* alignment) override {
        if (alignmentChosen) *alignment = *alignmentChosen;
    }
    void bookEditSupplyLetterHeadFont(LOGFONT* font, LONG* pitch) override {
        *font = this->font;
        *pitch = this->pitch;
    }

    // The pieces of one kind, one after the other.
    std::string of(Kind kind) const {
        std::string s;
        for (const Piece& p : pieces)
            if (p.kind == kind) s += p.text;
        return s;
    }

    std::vector<Piece> pieces;
    std::vector<LONG> blockIds;
    CString letterHead;
    std::optional<UINT> alignmentChosen;
    LOGFONT font{};
    LONG pitch = 0;
    WORD letterHeadAlignment = 0xFFFF;
    CHARFORMAT letterHeadFormat{};

private:
    void add(Kind kind, const CString& text) {
        pieces.push_back({kind, text.str()});
        text_ += text;
    }
    std::string title_;
    CString text_;
};

// A fresh database of the test's kind holding three water orders, and a
// query output on it.
class OutputTest : public testsupport::EachDatabase {
protected:
    void SetUp() override {
        EachDatabase::SetUp();
        if (IsSkipped()) return;
        db.emplace(fresh());
        db->exec(
            "insert into WaterOrder (userID, waterOrder, strt_dt, ActionCD) values "
            "(5, 1000.25, '2006-04-01 13:05:00', 'North ditch')");
        db->exec(
            "insert into WaterOrder (userID, waterOrder, strt_dt, ActionCD) values "
            "(NULL, 200, '2006-12-25 00:00:00', NULL)");
        db->exec(
            "insert into WaterOrder (userID, waterOrder, strt_dt, ActionCD) values "
            "(7, 34.25, NULL, 'South')");
        LONG hr = S_OK;
        output = std::make_unique<bookMfcSQL>(db->connectStr().c_str(), &hr);
        ASSERT_EQ(hr, S_OK);
    }
    std::optional<testsupport::TestDatabase> db;
    std::unique_ptr<bookMfcSQL> output;
};

}  // namespace outputtest

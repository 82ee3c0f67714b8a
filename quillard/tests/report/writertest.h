// The report writer on a console book, as the report pages run it: the
// console connected to a fresh database of each kind, its "Result" page
// showing the rich-text view, a writer without a page attached to the
// console's engine. A run sets the report id and the record, runs the SQL
// through the "Query" page and answers the view's text (line ends are CR
// there).
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "brastow/bookmfcsqlbooksql.h"
#include "brastow/bookpagesqlrslt.h"
#include "brastow/bookpagesqlset.h"
#include "brastow/bookrichedit.h"
#include "brastow/booksql.h"
#include "databaseobjecttest.h"
#include "quillard/quillardbookreport.h"
#include "quillard/reportparms.h"

namespace writertest {

// What the writer's hooks saw, besides what they did.
class Recorder : public quillardbookReport {
public:
    using quillardbookReport::quillardbookReport;

    struct Field {
        LONG row, column, firstField;
        std::string text;  // "NULL" for a NULL cell
    };
    LONG reportSupplyTitle(STR_BINDING* first, void* hstmt) override {
        firstBinding = first;
        statement = hstmt;
        return quillardbookReport::reportSupplyTitle(first, hstmt);
    }
    LONG reportOutput(char* text, STR_BINDING* binding, LONG* row, LONG column, void* hstmt) override {
        const LONG taken = quillardbookReport::reportOutput(text, binding, row, column, hstmt);
        fields.push_back({*row, column, bReportFirstField,
                          binding->lIndicator == STR_BINDING_NULL_DATA ? "NULL" : std::string(binding->pBuffer)});
        // What a block does at a field; the cells it writes come back here
        // without calling it again.
        if (onField && !inHook) {
            inHook = true;
            const LONG wrote = onField(binding, row, column, hstmt);
            inHook = false;
            if (wrote) return wrote;
        }
        return taken;
    }
    LONG reportSupplyTitleGeneral(_ReportTitle& t, ULONG columns) override {
        const LONG r = quillardbookReport::reportSupplyTitleGeneral(t, columns);
        adjust = t.adjust;
        afterGeneral.assign(std::begin(reportColumns), std::end(reportColumns));
        return r;
    }
    LONG reportSupplyTitleAdjustCol(_ReportTitle& t, ULONG columns, LONG excess, LONG column) override {
        ++adjustColumnCalls;
        return quillardbookReport::reportSupplyTitleAdjustCol(t, columns, excess, column);
    }

    std::function<LONG(STR_BINDING*, LONG*, LONG, void*)> onField;
    bool inHook = false;
    std::vector<Field> fields;
    STR_BINDING* firstBinding = nullptr;
    void* statement = nullptr;
    int adjust = -1;
    int adjustColumnCalls = 0;
    std::vector<_bookReportColumn> afterGeneral;
};

class WriterTest : public quillardtest::DatabaseObjectTest {
protected:
    void SetUp() override {
        DatabaseObjectTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(frame.CreateEx(0, "#32770", "Kestrane", WS_POPUP | WS_VISIBLE, CRect(0, 0, 1000, 700), nullptr, 0));
        LONG hr = S_OK;
        console = std::make_unique<BookSQL>(&frame, 600, &hr);
        ASSERT_EQ(hr, S_OK);
        desk.pump();
        // No date line of the console's own above the reports.
        CheckDlgButton(console->pPageSet->hDialog, 1020, BST_UNCHECKED);
        writer = std::make_unique<Recorder>(console.get(), console->pMfcSQL, &d(),
                                            static_cast<bookpageSQLReport*>(nullptr), &hr);
        ASSERT_EQ(hr, S_OK);
        // The rows most reports here run over.
        if (states >= 1) exec("insert into state (name, abbrv) values ('Utah', 'UT')");
        if (states >= 2) exec("insert into state (name, abbrv) values ('Idaho', 'ID')");
        // What a report page does before its reports; one view takes them all.
        engine().MfcSQLSetBookReport(writer.get());
        engine().MfcSQLWantDate(FALSE);
        engine().bResultRecreate = FALSE;
    }
    void TearDown() override {
        writer.reset();
        console.reset();
        DatabaseObjectTest::TearDown();
    }

    bookMfcSQLBookSQL& engine() const { return *console->pMfcSQL; }
    bookRichEdit& view() const { return *console->pPageRslt->pRichEdit; }
    std::string text() const { return console->pPageRslt->pRichEdit ? view().outputText().str() : std::string(); }
    // Runs a report as a page does; the text it added to the view.
    std::string run(LONG id, const std::string& sql, void* record = nullptr) {
        writer->reportSetCurrReportID(id);
        writer->reportSetParm(record);
        writer->fields.clear();
        start = static_cast<long>(text().size());
        EXPECT_EQ(writer->reportExecFromSQL(sql.c_str(), nullptr), S_OK) << sql;
        return text().substr(static_cast<size_t>(start));
    }
    // Bold, underlined: the effects of the character at cp.
    DWORD effectsAt(long cp) const {
        CRichEditCtrl& edit = view().GetRichEditCtrl();
        edit.SetSel(cp, cp + 1);
        CHARFORMAT2 cf{};
        cf.cbSize = sizeof cf;
        edit.GetSelectionCharFormat(cf);
        return cf.dwEffects & (CFE_BOLD | CFE_UNDERLINE);
    }
    // Texts of the cells handed to the writer from `from` on, a line each.
    std::vector<std::vector<std::string>> lines(size_t from) const {
        std::vector<std::vector<std::string>> out;
        for (size_t i = from; i < writer->fields.size(); ++i) {
            if (writer->fields[i].column == 0) out.emplace_back();
            if (!out.empty()) out.back().push_back(writer->fields[i].text);
        }
        return out;
    }
    // Widths of the first n column records.
    std::vector<LONG> widths(LONG n) const {
        std::vector<LONG> out;
        for (LONG c = 0; c < n; ++c) out.push_back(writer->reportColumns[c].lWidth);
        return out;
    }
    // The paper's margins, so a line holds `characters` 8-point characters of
    // 107 twips on a 12240-twip sheet.
    void marginsFor(LONG characters) {
        const double sideTwips = (12240 - characters * 107 - 53) / 2;
        view().bookEditSetMargins(0.5, 0.5, sideTwips / 1440.0, sideTwips / 1440.0);
    }

    int states = 0;  // states in the fixture: Utah, then Idaho
    CWnd frame;
    long start = 0;  // where the last run's text begins
    std::unique_ptr<BookSQL> console;
    std::unique_ptr<Recorder> writer;
};

}  // namespace writertest

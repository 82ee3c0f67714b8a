// BookPageSQLRslt: a result the rich-text view cut at its limit, printed
// whole by running it again into a view that prints its pages as they fill.
#include <cstdint>
#include <functional>
#include <string>
#include <strings.h>

#include "brastow/book.h"
#include "brastow/booklistsql.h"
#include "brastow/bookmfcsqlbooksql.h"
#include "brastow/bookpagesqlrslt.h"
#include "brastow/bookrichedit.h"
#include "brastow/mfcsqlreportrunner.h"
#include "platform/clock.h"
#include "platform/sqlrewrite.h"
#include "runwatch.h"

namespace {

// Every statement of the text only reads: it begins with SELECT (or WITH)
// and names none of the words that write (SELECT ... INTO makes a table,
// FOR UPDATE locks rows, a WITH may hold a change), so running it again
// changes nothing.
bool onlyReads(const std::string& text) {
    bool statementStarts = true, any = false;
    for (const plat::db::Token& t : plat::db::tokenize(text)) {
        if (t.kind == plat::db::TokenKind::Punct && t.text == ";") {
            statementStarts = true;
            continue;
        }
        if (t.kind != plat::db::TokenKind::Word) continue;
        const std::string word(t.text);
        auto is = [&word](const char* w) { return strcasecmp(word.c_str(), w) == 0; };
        if (statementStarts && !is("select") && !is("with")) return false;
        statementStarts = false;
        any = true;
        for (const char* w : {"into", "insert", "update", "delete", "replace", "merge", "create", "drop", "alter"})
            if (is(w)) return false;
    }
    return any;
}

// Puts the engine's outputs and switches back as they were when it goes.
class EngineLent {
public:
    EngineLent(bookMfcSQL& engine, MfcSQLRichOutput* into, const bookMfcSQL::Switches& switches)
        : engine_(engine),
          list_(engine.pOutputList),
          edit_(engine.pOutputEdit),
          rich_(engine.pOutputRichEdit),
          switches_(engine, switches) {
        engine.MfcSQLSetOutput(static_cast<MfcSQLListOutput*>(nullptr));
        engine.MfcSQLSetOutput(static_cast<MfcSQLEditOutput*>(nullptr));
        engine.MfcSQLSetOutput(into);
    }
    ~EngineLent() {
        engine_.MfcSQLSetOutput(list_);
        engine_.MfcSQLSetOutput(edit_);
        engine_.MfcSQLSetOutput(rich_);
    }
    EngineLent(const EngineLent&) = delete;
    EngineLent& operator=(const EngineLent&) = delete;

private:
    bookMfcSQL& engine_;
    MfcSQLListOutput* list_;
    MfcSQLEditOutput* edit_;
    MfcSQLRichOutput* rich_;
    bookMfcSQL::SwitchesKept switches_;
};

// The console's watch as a print asks it: the engine asks every 10 ms of
// the clock, but painting the desktop that often costs a long print more
// than its pages; the windows are kept answering (painted, Cancel taken) at
// most every kEveryMillis, the first ask at once.
class PrintWatch : public MfcSQLRunWatch {
public:
    static constexpr int64_t kEveryMillis = 100;

    explicit PrintWatch(HWND owner) : console_(owner) {}
    bool runGoesOn(LONG rows) override {
        const int64_t now = plat::clock::nowMillis();
        if (asked_ && now - last_ < kEveryMillis) return !console_.cancelled();
        asked_ = true;
        last_ = now;
        return console_.runGoesOn(rows);
    }

private:
    ConsoleRunWatch console_;
    bool asked_ = false;
    int64_t last_ = 0;
};

// The print's view as the page's rich-text view while a run is made again
// into it; the shown view back after.
class ViewLent {
public:
    ViewLent(bookRichEdit*& slot, bool& reprinting, bookRichEdit& fed)
        : slot_(slot), reprinting_(reprinting), shown_(slot) {
        slot_ = &fed;
        reprinting_ = true;
    }
    ~ViewLent() {
        slot_ = shown_;
        reprinting_ = false;
    }
    ViewLent(const ViewLent&) = delete;
    ViewLent& operator=(const ViewLent&) = delete;

private:
    bookRichEdit*& slot_;
    bool& reprinting_;
    bookRichEdit* shown_;
};

}  // namespace

void BookPageSQLRslt::bookpageRunEnds() {
    bookMfcSQLBookSQL* e = engine();
    if (m_bReprinting || m_run.text.IsEmpty() || !e) return;
    // A cancelled run shows the rows it had: it is not the text's result,
    // so a print of it cut is refused rather than made whole.
    if (e->MfcSQLCancelled()) return bookpageRunForget();
    m_run.widths = e->MfcSQLMeasuredWidths();
}

void BookPageSQLRslt::bookpageRunIs(std::function<LONG()> again, const bookMfcSQL::Switches& switches) {
    m_run.text.Empty();
    m_run.again = std::move(again);
    m_run.switches = switches;
    m_run.viewSwitches = m_viewSwitches;
}

void BookPageSQLRslt::bookpageReprintRunBegins(bool viewRemade) {
    if (!m_bReprinting) return;
    if (m_reprintRuns++ == 0 || viewRemade) takeSwitches(m_run.viewSwitches);
}

void BookPageSQLRslt::bookpageRunBegins(const CString& text) {
    if (m_bReprinting) return;
    bookpageRunForget();
    m_run.widths.clear();
    bookMfcSQLBookSQL* e = engine();
    if (!e || e->MfcSQLGetBookReport()) return;
    const bool empty = pRichEdit ? pRichEdit->GetRichEditCtrl().GetTextLength() == 0
                                 : pList && !pEdit && pList->GetListCtrl().GetItemCount() == 0;
    if (!empty) return;
    if (!onlyReads(text.str())) return;
    m_run.text = text;
    m_run.switches = e->MfcSQLSwitches();
}

LONG BookPageSQLRslt::bookpagePrintWhole() {
    bookMfcSQLBookSQL* e = engine();
    bookRichEdit* const shown = pRichEdit;
    if (!shown && !pList) return E_FAIL;
    // Which refuses it with its box.
    if (!e || m_bReprinting || (m_run.text.IsEmpty() && !m_run.again))
        return shown ? shown->bookpagePrint() : pList->bookpagePrint();
    CWnd* owner = m_pBook ? m_pBook->bookGetOwner() : nullptr;
    bookRichEdit fed(owner, this);
    if (!fed.Create(nullptr, "", WS_CHILD | ES_MULTILINE, viewRect(), m_pBook, 0)) return E_FAIL;
    fed.GetRichEditCtrl().LimitText(0x7FFFFFFE);  // it prints long before
    fed.GetRichEditCtrl().SetEventMask(ENM_PROTECTED);
    if (shown) {
        fed.bookEditPrintLike(*shown);
    } else {
        // A list's print: as a new rich-text view prints.
        fed.bookEditSetFont();
        fed.bookEditSetMargins(0.5, 0.5, 0.5, 0.5);
    }
    BOOL printed = FALSE;
    if (fed.printFedBegin()) {
        LONG hr = S_OK;
        {
            EngineLent lent(*e, &fed, m_run.switches);
            const CString text = m_run.text;
            const std::function<LONG()> again = m_run.again;
            ViewLent view(pRichEdit, m_bReprinting, fed);
            if (!shown) {
                // The "Settings" page's print options, on the run's switches.
                bookpageSetSettings();
                e->MfcSQLSetSwitches(m_run.switches);
            }
            m_reprintRuns = 0;
            if (again) {
                // The report's press, whose runs keep the window answering as
                // any run from the "Query" page does.
                hr = again();
            } else {
                PrintWatch watch(owner ? owner->GetSafeHwnd() : fed.GetSafeHwnd());
                MfcSQLRunWatch* outer = e->MfcSQLGetRunWatch();
                e->MfcSQLSetRunWatch(&watch);
                // The text only reads: its rows stream from the database into
                // the pages at the widths the screen's run measured, so the
                // print holds a few pages, whatever the result's length.
                e->MfcSQLStreamRows(&m_run.widths);
                // The text as Execute ran it: what follows its last ";" did not run.
                _ODBCItemBuff* buffer = e->MfcSQLSetSQLBuff(static_cast<unsigned int>(text.GetLength()));
                LONG rows = 0;
                hr = buffer && buffer->pText ? e->MfcSQLExecStr(text, &rows, buffer) : E_OUTOFMEMORY;
                e->MfcSQLFreeSQLBuff(buffer);
                e->MfcSQLStreamRows(nullptr);
                e->MfcSQLSetRunWatch(outer);
            }
        }
        // A stopped run prints nothing; a statement the database refused
        // prints its line, as the view showed it.
        printed = fed.printFedEnd(hr != E_ABORT && hr != E_OUTOFMEMORY && !e->MfcSQLCancelled());
    }
    if (shown) shown->bookEditPrintCancelled(!printed);
    fed.DestroyWindow();
    return printed ? S_OK : E_FAIL;
}

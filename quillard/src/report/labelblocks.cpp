// quillardbookReport: the mailing labels of reports 1 and 152 to 155. The
// rows give a user's id, names and address; each complete row becomes a
// label (and a second one in care of the user's care-of user) written
// straight into the report view as a grid of fixed-width text, three labels
// across and ten row blocks down a page.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "brastow/bookmfcsql.h"
#include "brastow/bookpagesql.h"
#include "brastow/bookrichedit.h"
#include "brastow/booksql.h"
#include "brastow/mfcsql.h"
#include "platform/memory.h"
#include "quillard/quillardbookreport.h"
#include "layoutstate.h"
#include "reportcells.h"
#include "reportcolumns.h"
#include "reportview.h"

namespace cells = quillard::reportcells;
namespace labelcolumns = quillard::reportcolumns::labels;

namespace {

// What each field of a label row keeps at most.
constexpr size_t kFieldRoom[labelcolumns::Count] = {49, 49, 49, 49, 54, 24, 24, 19};

std::string trimmedLabel(const CString& text) {
    std::string s = text.str();
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

}  // namespace

namespace quillard::labels {

// "City, ST, Zip" of the parts that are there.
CString cityLine(const CString& city, const CString& state, const CString& zip) {
    CString line = city;
    if (!state.IsEmpty()) line += ", " + state;
    if (!zip.IsEmpty()) line += ", " + zip;
    return line;
}

}  // namespace quillard::labels

BOOL quillardbookReport::reportAllOutput() {
    if (pPageReportMeter) return TRUE;
    BookPageSQL* query = pBookSQL ? pBookSQL->pPageQuery : nullptr;
    if (!query || !query->m_allOutput.GetSafeHwnd()) return TRUE;
    return query->m_allOutput.GetCheck() == BST_CHECKED;
}

void quillardbookReport::reportSetLabel(LONG kind) {
    freeLabelBlock();
    if (kind != 0) return;
    auto* block = static_cast<_ReportIDLabel*>(CoTaskMemAlloc(sizeof(_ReportIDLabel)));
    if (!block) return;
    std::memset(block, 0, sizeof *block);
    block->across = 3;
    block->down = 10;
    block->labelWidth = lLineWidth / 3 + 6;
    block->labelLines = 6;
    pLabelBlock = block;
    lLabelKind = 0;
}

_ReportIDLabel* quillardbookReport::reportGetLabel(LONG* kind) {
    if (kind) *kind = lLabelKind;
    return pLabelBlock;
}

void quillardbookReport::reportLabelShow(CString name, CString careOfName, CString address, CString cityStateZip,
                                         LONG) {
    if (!reportAllOutput()) return;
    _ReportIDLabel* l = pLabelBlock;
    bookRichEdit* view = reportView();
    if (lLabelKind != 0 || !l || l->across < 1 || l->down < 1 || !view || !view->GetSafeHwnd()) return;
    CRichEditCtrl& edit = view->GetRichEditCtrl();

    // Every line of a row block holds lineWidth + 7 characters and its line
    // end, which the view counts as one position.
    const size_t lineChars = static_cast<size_t>(std::max<LONG>(lLineWidth, 0)) + 7;
    const LONG lines = l->labelLines + 2;
    const LONG blockLength = static_cast<LONG>(lineChars + 1) * lines;
    if (!layoutState) layoutRunStart();
    LayoutState& s = *layoutState;
    if (s.labelsCut) return;

    if (l->column == 0 && l->row == 0 && l->page == 0) {
        edit.SetSel(0, -1);
        quillard::reportview::plainAtEnd(view);
        edit.SetSel(0, -1);
        edit.ReplaceSel("\r\n\r\n", FALSE);
    }
    // One more empty line before each later page.
    const bool pageStarts = l->column == 0 && l->row > 0 && l->row % l->down == 0;
    if (l->column == 0) {
        // A row block the view has no room for, with the notice of the cut
        // after it, is not begun: the view ends with whole row blocks, and
        // no label is written after (a print makes the run again whole).
        if (view->outputRoom() < blockLength + (pageStarts ? 1 : 0) + MfcSQL::kRichCutNoticeRoom) {
            s.labelsCut = true;
            if (pMfcSQL) pMfcSQL->MfcSQLRichNoRoom(s.labelRow);
            return;
        }
        // Where it starts: a print fed page by page holds only the text of
        // the pages not printed yet.
        s.blockAt = edit.GetTextLength() + (pageStarts ? 1 : 0);
    }
    const LONG start = s.blockAt;
    std::vector<std::string> block(static_cast<size_t>(lines), std::string(lineChars, ' '));
    if (l->column > 0) {
        CString held;
        edit.GetTextRange(start, start + blockLength, held);
        const std::string text = held.str();
        size_t at = 0;
        for (std::string& line : block) {
            if (at >= text.size()) break;
            const size_t end = std::min(text.find('\r', at), text.size());
            const size_t n = std::min(end - at, lineChars);
            line.replace(0, n, text, at, n);
            at = end + 1;
        }
    }

    // The room of a label line; the last label of a row may run to the line end.
    const size_t at = static_cast<size_t>(l->column) * static_cast<size_t>(std::max(l->labelWidth, 0));
    const size_t room = static_cast<size_t>(std::max(l->labelWidth - 6, 0));
    const size_t limit = l->column == l->across - 1 ? lineChars : std::min(lineChars, at + room);
    auto put = [&](size_t line, const std::string& text) -> size_t {
        size_t n = 0;
        for (; n < text.size() && at + n < limit; ++n) block[line][at + n] = text[n];
        return n;
    };
    const std::string who = trimmedLabel(name), street = trimmedLabel(address), city = trimmedLabel(cityStateZip);
    if (!careOfName.IsEmpty()) {
        put(0, who);
        put(1, "C/O:" + careOfName.str());
    } else {
        put(1, who);
    }
    // An address longer than its line goes on in the next from where it stopped.
    const size_t shown = put(2, street);
    if (shown < street.size()) put(3, street.substr(shown));
    put(4, city);

    std::string text = pageStarts ? "\r" : "";
    for (const std::string& line : block) text += line + "\r";
    if (l->column == 0) {
        quillard::reportview::plainAtEnd(view);
    } else {
        edit.SetSel(start, start + blockLength);
        CHARFORMAT2 plain{};
        plain.cbSize = sizeof plain;
        plain.dwMask = CFM_BOLD | CFM_UNDERLINE;
        edit.SetSelectionCharFormat(plain);
    }
    edit.ReplaceSel(text.c_str(), FALSE);
    const long end = edit.GetTextLength();
    edit.SetSel(end, end);
    if (++l->column >= l->across) {
        l->column = 0;
        ++l->row;
        if (l->row > 0 && l->row % l->down == 0) ++l->page;
    }
}

void quillardbookReport::reportLabelShowCO(CString name, LONG userId) {
    if (!reportAllOutput()) return;
    const LONG careOf = layoutState && pDatabase
                            ? layoutState->careOf.get(
                                  userId, [&](LONG one) { return reportGetNameCOID(one); },
                                  [&](std::unordered_map<LONG, LONG>* all) { return pDatabase->UsersCareOf(all); }, -1)
                            : reportGetNameCOID(userId);
    if (careOf <= 0) return;
    CString address, zip;
    LONG cityId = -1, stateId = -1;
    const CString careOfName = reportGetName(careOf, &address, &cityId, &stateId, &zip);
    reportLabelShow(name, careOfName, address,
                    quillard::labels::cityLine(reportGetCity(cityId), reportGetState(stateId, 1), zip), userId);
}

// ---------------------------------------------------------------- the label reports' fields

namespace quillard::labels {

LONG labelField(quillardbookReport& w, quillardbookReport::LayoutState& s, const STR_BINDING& cell, LONG column) {
    if (s.newLabel) {
        for (std::string& f : s.fields) f.clear();
        s.labelUser = -1;
        s.newLabel = false;
    }
    namespace c = labelcolumns;
    if (column < 0 || column >= c::Count) return 1;
    std::string& field = s.fields[column];
    field = cell.lIndicator == STR_BINDING_NULL_DATA || !cell.pBuffer ? std::string() : cells::shown(cell);
    while (!field.empty() && field.back() == ' ') field.pop_back();
    if (field.size() > kFieldRoom[column]) field.resize(kFieldRoom[column]);
    if (column == c::User) s.labelUser = std::atol(field.c_str());
    if (column < c::Zip) return 1;

    const std::string* f = s.fields;
    CString name, address, city;
    if (!f[c::Last].empty()) {
        name = CString(f[c::Last]) + ", ";
        if (!f[c::First].empty()) name += CString(f[c::First]);
        if (!f[c::Middle].empty()) name += " " + CString(f[c::Middle]);
        address = CString(f[c::Address]);
        city = f[c::City].empty() ? CString() : cityLine(CString(f[c::City]), CString(f[c::State]), CString(f[c::Zip]));
    }
    if (!name.IsEmpty() && !city.IsEmpty()) {
        w.reportLabelShow(name, CString(), address, city, s.labelUser);
        w.reportLabelShowCO(name, s.labelUser);
    }
    s.newLabel = true;
    return 1;
}

}  // namespace quillard::labels

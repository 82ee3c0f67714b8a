// Report-id and page-break markers of the report view, the table of the
// blocks written into it and the small table of columns.
#include <algorithm>
#include <cstring>
#include <new>
#include <string_view>

#include "brastow/bookrichedit.h"

namespace {

constexpr std::string_view kOpen = "[-[";
constexpr std::string_view kClose = "]-]";
// "[-[", a sign, ten digits (a LONG at most) and "]-]".
constexpr LONG kLongestReportMarker = 17;

}  // namespace

CString bookRichEdit::heldText(const CString& text) {
    std::string out;
    std::string_view in(text.GetString(), static_cast<size_t>(text.GetLength()));
    for (size_t i = 0; i < in.size(); ++i) {
        if (in[i] == '\r' && i + 1 < in.size() && in[i + 1] == '\n') continue;
        out += in[i] == '\n' ? '\r' : in[i];
    }
    return CString(out.c_str());
}

namespace {

// A report-id marker at the start of `text`: "[-[", an optional minus, one to
// ten digits whose value fits a LONG, "]-]". Its id and length.
bool reportMarkerAt(std::string_view text, LONG* id, LONG* length) {
    if (text.substr(0, kOpen.size()) != kOpen) return false;
    size_t i = kOpen.size();
    bool negative = i < text.size() && text[i] == '-';
    if (negative) ++i;
    size_t digits = i;
    long long value = 0;
    while (i < text.size() && i - digits < 10 && text[i] >= '0' && text[i] <= '9')
        value = value * 10 + (text[i++] - '0');
    if (i == digits || text.substr(i, kClose.size()) != kClose) return false;
    if (negative) value = -value;
    if (value < INT32_MIN || value > INT32_MAX) return false;
    if (id) *id = static_cast<LONG>(value);
    if (length) *length = static_cast<LONG>(i + kClose.size());
    return true;
}

// Copies at most size - 1 characters and always ends the copy.
void copyBounded(char* to, size_t size, const CString& from) {
    size_t n = std::min(static_cast<size_t>(from.GetLength()), size - 1);
    std::memcpy(to, from.GetString(), n);
    to[n] = '\0';
}

// The selection as it was, put back when the operation ends.
class KeepSelection {
public:
    explicit KeepSelection(CRichEditCtrl& edit) : edit_(edit) { edit.GetSel(range_); }
    ~KeepSelection() { edit_.SetSel(range_); }
    const CHARRANGE& range() const { return range_; }

private:
    CRichEditCtrl& edit_;
    CHARRANGE range_{};
};

}  // namespace

// ---- Helpers ------------------------------------------------------------------------------

CString bookRichEdit::textRange(LONG start, LONG end) {
    CRichEditCtrl& edit = GetRichEditCtrl();
    LONG length = edit.GetTextLength();
    if (end < 0 || end > length) end = length;
    start = std::clamp<LONG>(start, 0, end);
    CString text;
    if (end > start) edit.GetTextRange(start, end, text);
    return text;
}

void bookRichEdit::applyFormat(LONG from, LONG to, DWORD mask, DWORD effects) {
    GetRichEditCtrl().SetSel(from, to);
    setInsertionFormat(mask, effects);
}

// The markers' protection works only while the control asks about changes
// of protected text; other notifications the view's users chose stay on.
void bookRichEdit::reportProtectedChanges() {
    CRichEditCtrl& edit = GetRichEditCtrl();
    DWORD mask = edit.GetEventMask();
    if (!(mask & ENM_PROTECTED)) edit.SetEventMask(mask | ENM_PROTECTED);
}

// ---- Report-id markers ----------------------------------------------------------------------

CString bookRichEdit::ReportIDCreate(LONG id) {
    CString marker = "[-[REPORTID]-]";
    CString number;
    number.Format("%ld", static_cast<long>(id));
    marker.Replace("REPORTID", number);
    return marker;
}

CString bookRichEdit::ReportIDInsert(LONG id, CString titles) {
    m_strReportIDMarker = ReportIDCreate(id);
    if (!titles.IsEmpty()) {
        titles = "\r\n" + titles;
        m_strTitle = titles;
        m_nReportID = id;
    }
    LONG index = ReportIDAlloc(id, titles);
    if (index < 0) return m_strReportIDMarker;
    LONG start = ReportIDInsert();
    LONG titlesStart = ReportIDInsertTitles(id, titles);
    _ReportID& record = m_reports[static_cast<size_t>(index)];
    record.start = start;
    record.end = titlesStart + heldText(titles).GetLength();
    applyFormat(record.start, record.end, CFM_PROTECTED, CFE_PROTECTED);
    bookEditHeadingMark(record.start);
    LONG length = GetRichEditCtrl().GetTextLength();
    applyFormat(length, length, CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_PROTECTED, 0);
    return m_strReportIDMarker;
}

LONG bookRichEdit::ReportIDInsert() {
    CRichEditCtrl& edit = GetRichEditCtrl();
    reportProtectedChanges();
    LONG start = edit.GetTextLength();
    edit.SetSel(start, start);
    replaceNotingCut(edit, m_strReportIDMarker);
    applyFormat(start, edit.GetTextLength(), CFM_BOLD | CFM_ITALIC, CFE_BOLD | CFE_ITALIC);
    LONG end = edit.GetTextLength();
    applyFormat(end, end, CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE, 0);
    return start;
}

LONG bookRichEdit::ReportIDInsertTitles(LONG, CString titles) {
    CRichEditCtrl& edit = GetRichEditCtrl();
    LONG start = edit.GetTextLength();
    applyFormat(start, start, CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE, CFE_BOLD | CFE_UNDERLINE);
    replaceNotingCut(edit, titles);
    // The closing line end is plain, so what is written or typed after the
    // block starts plain wherever the caret is put.
    setInsertionFormat(CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE, 0);
    replaceNotingCut(edit, "\r\n");
    return start;
}

void bookRichEdit::ReportIDAllocInit(_ReportID* records, LONG count) {
    for (LONG i = 0; records && i < count; ++i) {
        records[i].id = -1;
        std::memset(records[i].titles, 0, sizeof records[i].titles);
        records[i].start = -1;
        records[i].end = -1;
    }
}

LONG bookRichEdit::ReportIDAlloc(LONG id, CString titles) {
    _ReportID record;
    ReportIDAllocInit(&record, 1);
    record.id = id;
    copyBounded(record.titles, sizeof record.titles, titles);
    try {
        m_reports.push_back(record);
    } catch (const std::bad_alloc&) {
        return -1;
    }
    return static_cast<LONG>(m_reports.size() - 1);
}

void bookRichEdit::ReportIDFree() {
    m_reports.clear();
    m_reports.shrink_to_fit();
    m_reportEnds.clear();  // they were positions in the text the reports are gone from
    m_headings.clear();
    m_kept.clear();
}

_ReportID* bookRichEdit::ReportIDSupplyTitlesStruct(LONG id) {
    auto it = std::find_if(m_reports.begin(), m_reports.end(), [id](const _ReportID& r) { return r.id == id; });
    return it == m_reports.end() ? nullptr : &*it;
}

CString bookRichEdit::ReportIDSupplyTitles(LONG id) {
    const _ReportID* record = ReportIDSupplyTitlesStruct(id);
    return record ? CString(record->titles) : CString();
}

BOOL bookRichEdit::IsReportID(LONG* id) {
    CHARRANGE sel{};
    GetRichEditCtrl().GetSel(sel);
    CString text = textRange(sel.cpMin, sel.cpMin + kLongestReportMarker);
    LONG found = 0, length = 0;
    if (!reportMarkerAt(std::string_view(text.GetString(), static_cast<size_t>(text.GetLength())), &found, &length))
        return FALSE;
    m_strReportIDMarker = text.Left(length);
    if (id) *id = found;
    return TRUE;
}

// The block at the caret goes (its own record's range when the record still
// stands there); several blocks share an id, so the first record of the id
// may be another block's.
void bookRichEdit::ReportIDDelete() {
    CRichEditCtrl& edit = GetRichEditCtrl();
    KeepSelection kept(edit);
    LONG id = 0;
    if (!IsReportID(&id)) return;
    LONG start = kept.range().cpMin;
    LONG end = start + m_strReportIDMarker.GetLength();
    auto it = std::find_if(m_reports.begin(), m_reports.end(),
                           [id, start](const _ReportID& r) { return r.id == id && r.start == start; });
    if (it != m_reports.end() && it->end > end && it->end <= edit.GetTextLength()) end = it->end;
    ProtectedChange own(*this);
    applyFormat(start, end, CFM_PROTECTED, 0);
    edit.SetSel(start, end);
    edit.ReplaceSel("", FALSE);
}

// The titles are written again as recorded, behind the marker, which stays.
void bookRichEdit::ReportIDApplyFormatTitles(LONG id, BOOL replace) {
    if (!m_bTitles) return;
    const _ReportID* record = ReportIDSupplyTitlesStruct(id);
    if (!record || record->start < 0) return;
    CRichEditCtrl& edit = GetRichEditCtrl();
    KeepSelection kept(edit);
    LONG markerLength = 0;
    CString head = textRange(record->start, record->start + kLongestReportMarker);
    if (!reportMarkerAt(std::string_view(head.GetString(), static_cast<size_t>(head.GetLength())), nullptr,
                        &markerLength))
        return;  // the text moved since the block was written
    LONG from = record->start + markerLength, to = record->end;
    ProtectedChange own(*this);
    if (replace) {
        edit.SetSel(from, to);
        edit.ReplaceSel(record->titles, FALSE);
        to = from + heldText(record->titles).GetLength();
    }
    applyFormat(from, to, CFM_BOLD | CFM_UNDERLINE | CFM_PROTECTED, CFE_BOLD | CFE_UNDERLINE | CFE_PROTECTED);
}

// ---- Finding reports ---------------------------------------------------------------------------

LONG bookRichEdit::ReportIDFind(LONG start, LONG end, LONG* position) {
    return findReport(start, end, position, false);
}

LONG bookRichEdit::ReportIDFindLast(LONG start, LONG end, LONG* position) {
    return findReport(start, end, position, true);
}

LONG bookRichEdit::findReport(LONG start, LONG end, LONG* position, bool last) {
    LONG result = m_nReportID;
    start = std::max<LONG>(start, 0);
    CString text = textRange(start, end);
    std::string_view all(text.GetString(), static_cast<size_t>(text.GetLength()));
    LONG found = -1;
    for (size_t at = all.find(kOpen); at != std::string_view::npos; at = all.find(kOpen, at + 1)) {
        LONG id = 0, length = 0;
        if (!reportMarkerAt(all.substr(at), &id, &length)) continue;
        result = id;
        found = static_cast<LONG>(at);
        if (!last) break;
    }
    if (found >= 0 && position) *position = start + found;
    // A report closed after its marker (or anywhere in a span without one)
    // has no titles on the page that follows.
    if (result >= 0 && reportEndsIn(start + std::max<LONG>(found, 0), start + static_cast<LONG>(all.size())))
        result = -1;
    return result;
}

// A closing totals block begins in [from, to) and still stands as written.
bool bookRichEdit::reportEndsIn(LONG from, LONG to) {
    for (const ReportEnd& e : m_reportEnds)
        if (e.start >= from && e.start < to && textRange(e.start, e.end) == e.text) return true;
    return false;
}

void bookRichEdit::outputAppendTotals(const CString& text, BOOL reportEnd) {
    LONG start = GetRichEditCtrl().GetTextLength();
    outputAppendBold(text, FALSE);
    // Sub-totals and totals go on the page of the last row they sum.
    bookEditKeepWithBefore(start);
    if (!reportEnd) return;
    LONG end = GetRichEditCtrl().GetTextLength();
    if (end > start) m_reportEnds.push_back({start, end, textRange(start, end)});
}

void bookRichEdit::outputAppendKept(const CString& text, BOOL caretAfter) {
    const LONG start = GetRichEditCtrl().GetTextLength();
    outputAppend(text, caretAfter);
    bookEditKeepWithBefore(start);
}

// ---- Taking back a block ------------------------------------------------------------------------

LONG bookRichEdit::outputMark() { return GetSafeHwnd() ? GetRichEditCtrl().GetTextLength() : -1; }

void bookRichEdit::outputBackTo(LONG mark) {
    if (!GetSafeHwnd()) return;
    CRichEditCtrl& edit = GetRichEditCtrl();
    const LONG end = edit.GetTextLength();
    if (mark < 0 || mark >= end) return;
    {
        ProtectedChange own(*this);
        edit.SetSel(mark, end);
        edit.ReplaceSel("", FALSE);
    }
    auto after = [mark](const auto& record) { return record.start >= mark; };
    std::erase_if(m_reports, after);
    std::erase_if(m_reportEnds, after);
    std::erase_if(m_headings, after);
    std::erase_if(m_kept, after);
    if (!m_reports.empty()) {
        m_nReportID = m_reports.back().id;
        m_strTitle = m_reports.back().titles;
    }
    applyFormat(mark, mark, CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_PROTECTED, 0);
}

// ---- Headings -----------------------------------------------------------------------------------

void bookRichEdit::bookEditHeadingMark(LONG start) {
    const LONG end = GetRichEditCtrl().GetTextLength();
    start = std::clamp<LONG>(start, 0, end);
    if (end > start) m_headings.push_back({start, end, textRange(start, end)});
}

void bookRichEdit::bookEditKeepWithBefore(LONG start) {
    const LONG end = GetRichEditCtrl().GetTextLength();
    start = std::clamp<LONG>(start, 0, end);
    if (end > start) m_kept.push_back({start, end, textRange(start, end)});
}

// The checks below read the text kept for the print run.
bool bookRichEdit::headingStands(const Heading& h) const {
    return static_cast<size_t>(h.end) <= m_printedText.size() &&
           std::string_view(m_printedText).substr(static_cast<size_t>(h.start), static_cast<size_t>(h.end - h.start)) ==
               h.text.GetString();
}

// The first character from `position` on that is not a blank or a line end.
LONG bookRichEdit::contentFrom(LONG position) const {
    size_t at = m_printedText.find_first_not_of(" \r\n\f", static_cast<size_t>(std::max<LONG>(position, 0)));
    return at == std::string::npos ? static_cast<LONG>(m_printedText.size()) : static_cast<LONG>(at);
}

bool bookRichEdit::beginsWithHeading(LONG position) const {
    const LONG content = contentFrom(position);
    for (const Heading& h : m_headings)
        if (h.start <= content && content < h.end && headingStands(h)) return true;
    return false;
}

// Where a page that would end at `next` ends so that no heading is parted from
// the first line of text after it: before the heading (the first of headings
// with only blank lines between them), or at `next` when none would be.
LONG bookRichEdit::headingKeptFrom(LONG start, LONG next) const {
    for (size_t i = 0; i < m_headings.size();) {
        const Heading& first = m_headings[i];
        if (first.start >= next) break;
        size_t j = i + 1;
        if (!headingStands(first)) {
            i = j;
            continue;
        }
        LONG end = first.end;
        for (;;) {
            const LONG content = contentFrom(end);
            if (j < m_headings.size() && m_headings[j].start <= content && content < m_headings[j].end &&
                headingStands(m_headings[j])) {
                end = m_headings[j++].end;
                continue;
            }
            const size_t lineEnd = m_printedText.find('\r', static_cast<size_t>(content));
            end = lineEnd == std::string::npos ? static_cast<LONG>(m_printedText.size()) : static_cast<LONG>(lineEnd);
            break;
        }
        // A heading at the page's top stays, however long what it keeps.
        if (contentFrom(start) < first.start && next < end) return first.start;
        i = j;
    }
    return next;
}

// Where the line holding the last text before `position` begins (after a
// line end or a page break); `position` when only blanks stand before it.
LONG bookRichEdit::lineStartBefore(LONG position) const {
    const std::string_view text(m_printedText);
    const size_t before = std::min(static_cast<size_t>(std::max<LONG>(position, 0)), text.size());
    const size_t last = before == 0 ? std::string_view::npos : text.find_last_not_of(" \r\n\f", before - 1);
    if (last == std::string_view::npos) return position;
    const size_t lineEnd = text.find_last_of("\r\f", last);
    return lineEnd == std::string_view::npos ? 0 : static_cast<LONG>(lineEnd + 1);
}

// Where a page that would end at `next` ends so that nothing is parted from
// the line it belongs to: not inside a line the page wraps (it goes over
// whole), not between kept text and the line before it (that line goes over
// with it), each move looked at again; never above the page's first text.
LONG bookRichEdit::keptFrom(LONG start, LONG next) const {
    const LONG top = contentFrom(start);
    const auto size = static_cast<LONG>(m_printedText.size());
    for (;;) {
        LONG to = next;
        if (next > 0 && next < size && m_printedText[static_cast<size_t>(next - 1)] != '\r' &&
            m_printedText[static_cast<size_t>(next - 1)] != '\f') {
            // A line wrapped on the paper: its later part would open the next page.
            const size_t lineEnd = m_printedText.find_last_of("\r\f", static_cast<size_t>(next - 1));
            to = lineEnd == std::string::npos ? 0 : static_cast<LONG>(lineEnd + 1);
        } else {
            // The last kept text that begins at or before the first text
            // after the break: a break in the blank lines before kept text
            // parts it from its line too.
            auto k = std::upper_bound(m_kept.begin(), m_kept.end(), contentFrom(next),
                                      [](LONG at, const Heading& h) { return at < h.start; });
            if (k != m_kept.begin() && headingStands(*--k)) {
                const size_t last = m_printedText.find_last_not_of(" \r\n\f", static_cast<size_t>(k->end - 1));
                const LONG contentEnd = last == std::string::npos || last < static_cast<size_t>(k->start)
                                            ? k->start
                                            : static_cast<LONG>(last + 1);
                const LONG line = lineStartBefore(k->start);
                if (line < next && next < contentEnd) to = line;
            }
        }
        if (to >= next || to <= top) return next;
        next = to;
    }
}

// ---- Page-break markers ------------------------------------------------------------------------

void bookRichEdit::PageBreakInsert() {
    CRichEditCtrl& edit = GetRichEditCtrl();
    reportProtectedChanges();
    CHARRANGE sel{};
    edit.GetSel(sel);
    CHARFORMAT2 before{};
    before.cbSize = sizeof before;
    edit.GetSelectionCharFormat(before);
    LONG length = edit.GetTextLength();
    LONG marker = heldText(m_strPageBreak).GetLength();
    edit.ReplaceSel(m_strPageBreak, FALSE);
    // Refused when the selection touches protected text (another marker).
    if (edit.GetTextLength() != length - (sel.cpMax - sel.cpMin) + marker) return;
    applyFormat(sel.cpMin, sel.cpMin + marker, CFM_BOLD | CFM_ITALIC | CFM_PROTECTED,
                CFE_BOLD | CFE_ITALIC | CFE_PROTECTED);
    edit.SetSel(sel.cpMin + marker, sel.cpMin + marker);
    edit.SetSelectionCharFormat(before);
}

BOOL bookRichEdit::IsPageBreak() {
    CHARRANGE sel{};
    GetRichEditCtrl().GetSel(sel);
    CString marker = heldText(m_strPageBreak);
    return textRange(sel.cpMin, sel.cpMin + marker.GetLength()) == marker;
}

void bookRichEdit::PageBreakDelete() {
    if (!IsPageBreak()) return;
    CRichEditCtrl& edit = GetRichEditCtrl();
    KeepSelection kept(edit);
    LONG start = kept.range().cpMin;
    LONG end = start + heldText(m_strPageBreak).GetLength();
    ProtectedChange own(*this);
    applyFormat(start, end, CFM_PROTECTED, 0);
    edit.SetSel(start, end);
    edit.ReplaceSel("", FALSE);
}

LONG bookRichEdit::PageBreakFind(LONG start, LONG* end) {
    start = std::max<LONG>(start, 0);
    CString text = textRange(start, end ? *end : -1);
    int at = text.Find(heldText(m_strPageBreak).GetString());
    return at < 0 ? -1 : start + at;
}

LONG bookRichEdit::PageBreakCount(LONG start, LONG end) {
    start = std::max<LONG>(start, 0);
    CString text = textRange(start, end);
    CString marker = heldText(m_strPageBreak);
    LONG count = 0;
    for (int at = text.Find(marker.GetString()); at >= 0; at = text.Find(marker.GetString(), at + marker.GetLength()))
        ++count;
    return count;
}

// Positions only: printing leaves the markers where they are, so the table
// has no limit to keep (every marker still ends its page).
void bookRichEdit::PageBreaksReplaceInit() {
    m_pageBreaks.clear();
    CString text = textRange(0, -1);
    CString marker = heldText(m_strPageBreak);
    for (int at = text.Find(marker.GetString()); at >= 0; at = text.Find(marker.GetString(), at + marker.GetLength()))
        PageBreaksReplaceInsert(at);
}

void bookRichEdit::PageBreaksReplaceInsert(LONG position) { m_pageBreaks.push_back(position); }

// ---- Columns -----------------------------------------------------------------------------------

LONG bookRichEdit::ColsInsert(LONG id, CString name) { return ColsAlloc(id, name); }

LONG bookRichEdit::ColsAlloc(LONG id, CString name) {
    _bookRichEditColumn column;
    ColsAllocInit(&column, 1);
    column.id = id;
    copyBounded(column.name, sizeof column.name, name);
    try {
        m_columns.push_back(column);
    } catch (const std::bad_alloc&) {
        return -1;
    }
    return static_cast<LONG>(m_columns.size() - 1);
}

void bookRichEdit::ColsAllocInit(_bookRichEditColumn* records, LONG count) {
    for (LONG i = 0; records && i < count; ++i) {
        records[i].id = -1;
        std::memset(records[i].name, 0, sizeof records[i].name);
    }
}

_bookRichEditColumn* bookRichEdit::ColsSupplyStruct(LONG id) {
    auto it =
        std::find_if(m_columns.begin(), m_columns.end(), [id](const _bookRichEditColumn& c) { return c.id == id; });
    return it == m_columns.end() ? nullptr : &*it;
}

void bookRichEdit::ColsFree() {
    m_columns.clear();
    m_columns.shrink_to_fit();
}

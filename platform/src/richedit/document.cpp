/*
 * Keeps a rich-text control's text with its formats and carries out selection, edits, format
 * changes and streaming on it. The characters sit in one string, while the run lists cf_ and pf_
 * give each position the index of an interned character or paragraph format, so eraseCells and
 * insertCells change all three together with the CR count. An edit of the selection asks allowed
 * first, is cut to the text limit, then changes the cells, moves the caret and reports through
 * changed. Each paragraph's format is read from the CR that ends it, or from endPf_ for the last.
 */
#include <algorithm>
#include <cstring>
#include <span>

#include "platform/richtext.h"
#include "platform/winapi.h"

namespace plat::rich {

namespace {
constexpr LONG kDefaultLimit = 32767;
// Taken by setTextLimit for a limit of zero or less, so limit_ stays above zero.
constexpr LONG kLimitForZero = 65536;
constexpr size_t kStreamChunk = 4096;
// A text growing past kRoomAt characters gets room up to its limit at once
// (at most kRoomMost): doubling its storage would copy the whole text, a
// megabyte's cells in one go (tens of ms with the fresh pages faulted in),
// where the room reserved is faulted in a page at a time as the text comes.
constexpr size_t kRoomAt = 64 * 1024;
constexpr size_t kRoomMost = 8 << 20;
// streamIn gathers the whole stream in memory before it parses; this bounds what it gathers.
constexpr size_t kMaxStreamIn = size_t{256} << 20;

// CR LF and lone LF become CR.
std::string normalizeLineEnds(std::string_view in) {
    std::string out;
    out.reserve(in.size());
    size_t from = 0;
    // The input a, CR, LF, b, LF, c gives a, CR, b, CR, c. A CR with no LF after it stays in the
    // run being copied, so text already normalized passes unchanged.
    for (size_t lf = in.find('\n'); lf != std::string_view::npos; lf = in.find('\n', from)) {
        // The run before the LF, less a CR that ends it; the pair or the LF becomes one CR.
        const size_t end = lf > from && in[lf - 1] == '\r' ? lf - 1 : lf;
        out.append(in, from, end - from);
        out += '\r';
        from = lf + 1;
    }
    out.append(in, from);
    return out;
}

// Takes from cf just the attributes named in mask and keeps those of base for the rest, so bold
// can be set over runs of different fonts without touching their faces. The result is a copy,
// which callers intern to get an index.
CharFormat merged(CharFormat base, DWORD mask, const CHARFORMAT2& cf) {
    constexpr DWORD kEffectBits = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_PROTECTED;
    DWORD bits = mask & kEffectBits;
    // Mask and effect bits have the same values here: clear the named bits, then set those cf
    // turns on. A bit named in the mask but absent from dwEffects switches its effect off.
    base.effects = (base.effects & ~bits) | (cf.dwEffects & bits);
    if (mask & CFM_COLOR) {
        if (cf.dwEffects & CFE_AUTOCOLOR) {
            base.effects |= CFE_AUTOCOLOR;
            // One fixed colour under the automatic flag makes two automatic formats compare equal
            // whatever crTextColor held, so they can share a table entry.
            base.color = 0;
        } else {
            base.effects &= ~CFE_AUTOCOLOR;
            base.color = cf.crTextColor & 0x00FFFFFF;
        }
    }
    // A height of zero or less is ignored and the old one stays, even though the mask names it.
    if ((mask & CFM_SIZE) && cf.yHeight > 0) base.height = cf.yHeight;
    if (mask & CFM_FACE) {
        // The name may fill the array without a terminator, so the read stops after LF_FACESIZE -
        // 1 characters.
        base.face.assign(cf.szFaceName, strnlen(cf.szFaceName, LF_FACESIZE - 1));
        // Family and pitch travel with the face; other bits would not survive RTF.
        base.pitchAndFamily = cf.bPitchAndFamily & 0xF3;
    }
    if (mask & CFM_CHARSET) base.charset = cf.bCharSet;
    return base;
}

void fill(CHARFORMAT2& out, const CharFormat& f, DWORD mask) {
    // Zeroing also ends the face name: strncpy below writes at most LF_FACESIZE - 1 characters and
    // leaves the last one alone.
    std::memset(&out, 0, sizeof out);
    out.cbSize = sizeof(CHARFORMAT2);
    // The mask tells the caller which fields hold for the whole range asked about; the others are
    // filled from f all the same.
    out.dwMask = mask;
    out.dwEffects = f.effects;
    out.yHeight = f.height;
    out.crTextColor = f.color;
    out.bCharSet = f.charset;
    out.bPitchAndFamily = f.pitchAndFamily;
    std::strncpy(out.szFaceName, f.face.c_str(), LF_FACESIZE - 1);
    out.wWeight = (f.effects & CFE_BOLD) ? FW_BOLD : FW_NORMAL;
}

// The mask bits on which two formats agree.
DWORD sameBits(const CharFormat& a, const CharFormat& b) {
    DWORD same = kHeldMask;
    DWORD diff = a.effects ^ b.effects;
    same &= ~(diff & (CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_PROTECTED));
    // The automatic flag counts as part of the colour: automatic and explicit black differ
    // although both store 0.
    if ((diff & CFE_AUTOCOLOR) || a.color != b.color) same &= ~CFM_COLOR;
    if (a.height != b.height) same &= ~CFM_SIZE;
    if (a.face != b.face || a.pitchAndFamily != b.pitchAndFamily) same &= ~CFM_FACE;
    if (a.charset != b.charset) same &= ~CFM_CHARSET;
    return same;
}
}  // namespace

std::string Content::text() const {
    std::string t;
    for (const Run& r : runs) t += r.text;
    return t;
}

// Value runs -----------------------------------------------------------------------------

size_t Document::ValueRuns::runAt(LONG cp) const {
    // Layout and streams read character after character: the run found last,
    // or the one after it, mostly holds the next.
    const auto c = static_cast<uint32_t>(cp);
    // An edit can leave hint_ pointing at another run or past the end, so it is tested against the
    // size and the start before use; on a miss the binary search decides.
    for (size_t i = hint_; i < runs_.size() && i <= hint_ + 1 && runs_[i].start <= c; ++i) {
        if (i + 1 == runs_.size() || c < runs_[i + 1].start) return hint_ = i;
    }
    auto after = std::upper_bound(runs_.begin(), runs_.end(), static_cast<uint32_t>(cp),
                                  [](uint32_t c, const Span& r) { return c < r.start; });
    // With starts 0, 5 and 9, position 7 finds the run at 9, and the one before it is the answer.
    // The subtraction needs a run that starts at or before cp, so the list must not be empty.
    return hint_ = static_cast<size_t>(after - runs_.begin()) - 1;
}

uint32_t Document::ValueRuns::at(LONG cp) const { return runs_[runAt(cp)].value; }

// The length stays the same: to - from values go out and as many come in.
void Document::ValueRuns::fill(LONG from, LONG to, uint32_t value) {
    const Span one{0, value};
    replace(from, to, std::span(&one, 1), to - from);
}

// Puts count values in place of those in [from, to): an erase passes count 0, an insertion passes
// the same position twice. Starts in `with` are relative to from. Neighbouring runs keep different
// values throughout. With A from 0, B from 5 and C from 9 in 12 values, inserting two Ds at 3
// gives A 0, D 3, A 5, B 7 and C 11, and a size of 14.
void Document::ValueRuns::replace(LONG from, LONG to, std::span<const Span> with, LONG count) {
    auto starts = [](const Span& r, uint32_t c) { return r.start < c; };
    // Runs before `head` start before `from` and stay; runs from `tail` on
    // start past `to` and move by what the length changes; those between go.
    const auto head = static_cast<size_t>(
        std::lower_bound(runs_.begin(), runs_.end(), static_cast<uint32_t>(from), starts) - runs_.begin());
    const auto tail = static_cast<size_t>(std::upper_bound(runs_.begin(), runs_.end(), static_cast<uint32_t>(to),
                                                           [](uint32_t c, const Span& r) { return c < r.start; }) -
                                          runs_.begin());
    std::vector<Span> middle;
    bool hasLast = head > 0;
    uint32_t last = hasLast ? runs_[head - 1].value : 0;
    // Drops a value equal to the one before it, so new text in the format of its left neighbour
    // adds no run.
    auto add = [&](uint32_t start, uint32_t value) {
        if (hasLast && value == last) return;
        middle.push_back({start, value});
        hasLast = true;
        last = value;
    };
    if (count > 0) {
        for (const Span& r : with) add(static_cast<uint32_t>(from) + r.start, r.value);
    }
    // What was at `to` goes on after the new values.
    if (to < size_) add(static_cast<uint32_t>(from + count), runs_[tail - 1].value);
    // The run after `to` differs from what was at `to`, so nothing joins it.
    const auto shift = static_cast<uint32_t>(count - (to - from));
    // When the text shrinks, the shift is a negative number wrapped to unsigned; adding it wraps
    // back and still lowers each start by the right amount.
    for (size_t i = tail; i < runs_.size(); ++i) runs_[i].start += shift;
    // As many runs come in as go out: overwriting them spares moving the rest of the vector.
    if (middle.size() == tail - head) {
        std::copy(middle.begin(), middle.end(), runs_.begin() + static_cast<std::ptrdiff_t>(head));
    } else {
        runs_.erase(runs_.begin() + static_cast<std::ptrdiff_t>(head),
                    runs_.begin() + static_cast<std::ptrdiff_t>(tail));
        runs_.insert(runs_.begin() + static_cast<std::ptrdiff_t>(head), middle.begin(), middle.end());
    }
    size_ += count - (to - from);
}

// Calls f for each run that meets [from, to), with its ends clipped to that range, so the
// stretches f sees join up without gaps. An empty range returns before runAt, which needs a run to
// find.
template <class F>
void Document::ValueRuns::each(LONG from, LONG to, F&& f) const {
    if (from >= to) return;
    for (size_t i = runAt(from); i < runs_.size() && static_cast<LONG>(runs_[i].start) < to; ++i) {
        const LONG end = i + 1 < runs_.size() ? static_cast<LONG>(runs_[i + 1].start) : size_;
        f(std::max(from, static_cast<LONG>(runs_[i].start)), std::min(end, to), runs_[i].value);
    }
}

// defaultCf_, insertionCf_ and endPf_ are indices into the format tables, so the tables get their
// default entries before any text exists.
Document::Document() {
    defaultCf_ = intern(CharFormat{});
    insertionCf_ = defaultCf_;
    endPf_ = intern(ParaFormat{});
    limit_ = kDefaultLimit;
}

// The table's size is offered as the new index, and try_emplace keeps the old one if an equal
// format is known. Equal formats thus share one index, which lets runs be compared by number.
// Entries are not removed, so an index held in a run stays valid.
uint32_t Document::intern(const CharFormat& f) {
    auto [it, added] = charIndex_.try_emplace(f, static_cast<uint32_t>(charFormats_.size()));
    if (added) charFormats_.push_back(f);
    return it->second;
}

uint32_t Document::intern(const ParaFormat& f) {
    auto [it, added] = paraIndex_.try_emplace(f, static_cast<uint32_t>(paraFormats_.size()));
    if (added) paraFormats_.push_back(f);
    return it->second;
}

// A negative or too large cpMax means the end of the text, and swapped ends are put in order. In
// 10 characters, (4, -1) gives 4 to 10 and (8, 3) gives 3 to 8.
CHARRANGE Document::clampRange(LONG cpMin, LONG cpMax) const {
    LONG len = length();
    if (cpMax < 0 || cpMax > len) cpMax = len;
    cpMin = std::clamp(cpMin, LONG{0}, len);
    if (cpMin > cpMax) std::swap(cpMin, cpMax);
    return {cpMin, cpMax};
}

std::string Document::textRange(LONG cpMin, LONG cpMax) const {
    CHARRANGE r = clampRange(cpMin, cpMax);
    return text_.substr(static_cast<size_t>(r.cpMin), static_cast<size_t>(r.cpMax - r.cpMin));
}

const CharFormat& Document::formatAt(LONG cp) const {
    // The position just past the text answers with the last character's format; other positions
    // outside it, and an empty text, answer with the default.
    if (cp < 0 || cp >= length()) return charFormats_[cp == length() && cp > 0 ? cf_.at(cp - 1) : defaultCf_];
    return charFormats_[cf_.at(cp)];
}

const CharFormat& Document::defaultFormat() const { return charFormats_[defaultCf_]; }
const CharFormat& Document::insertionFormat() const { return charFormats_[insertionCf_]; }

uint32_t Document::paraIndexAt(LONG cp) const {
    // The search starts at cp itself, because a CR belongs to the paragraph it ends.
    size_t cr = text_.find('\r', static_cast<size_t>(std::clamp(cp, LONG{0}, length())));
    return cr == std::string::npos ? endPf_ : pf_.at(static_cast<LONG>(cr));
}

ParaFormat Document::paraFormatAt(LONG cp) const { return paraFormats_[paraIndexAt(cp)]; }

// Picks the format for the next typed text from sel_, so sel_ must be set first. A selection gives
// its first character's format and a caret that of the character before it; at the start of the
// text the first character decides, or the default if there is none.
void Document::caretMoved() {
    ++revision_;
    LONG a = sel_.cpMin;
    if (sel_.cpMin != sel_.cpMax) {
        insertionCf_ = cf_.at(a);
    } else if (a > 0) {
        insertionCf_ = cf_.at(a - 1);
    } else {
        insertionCf_ = text_.empty() ? defaultCf_ : cf_.at(0);
    }
}

// Called once the cells have been changed. The first visible line is pulled back into the text
// before onChange runs, so a handler finds a line that exists.
void Document::changed() {
    ++revision_;
    firstVisible_ = std::min(firstVisible_, lineCount() - 1);
    if ((eventMask_ & ENM_CHANGE) && onChange) onChange();
}

// Selection ----------------------------------------------------------------------------

void Document::select(LONG cpMin, LONG cpMax) {
    const CHARRANGE before = sel_;
    // A cpMin of -1 shrinks the selection to a caret at its end, while (0, -1) selects the whole
    // text through clampRange.
    if (cpMin == -1) {
        sel_ = {sel_.cpMax, sel_.cpMax};
    } else {
        sel_ = clampRange(cpMin, cpMax);
    }
    // Selecting where the caret already is keeps the format set for the next
    // text, as the control does; only a move takes the format of the text.
    if (sel_.cpMin != before.cpMin || sel_.cpMax != before.cpMax) caretMoved();
}

// Protection ---------------------------------------------------------------------------

bool Document::allowed(LONG cpMin, LONG cpMax, bool insertion, UINT defaultMsg, const Request& why) {
    // True lets the edit go on. Without the event bit or a handler nobody is asked, and protected
    // text is edited like any other.
    if (!(eventMask_ & ENM_PROTECTED) || !onProtected) return true;
    auto isProtected = [&](LONG cp) { return (charFormats_[cf_.at(cp)].effects & CFE_PROTECTED) != 0; };
    bool touches = false;
    // One protected character in the range is enough. The insertion flag matters just for an empty
    // range, where text put at the edge of a protected run does not count as touching it.
    if (cpMin < cpMax) {
        cf_.each(cpMin, cpMax,
                 [&](LONG, LONG, uint32_t cf) { touches |= (charFormats_[cf].effects & CFE_PROTECTED) != 0; });
    } else if (insertion) {
        // Between two protected characters: inside a protected run.
        touches = cpMin > 0 && cpMin < length() && isProtected(cpMin - 1) && isProtected(cpMin);
    }
    if (!touches) return true;
    // The question carries sel_, not the range passed in, which is why deleteKey moves sel_ before
    // it edits. A zero answer permits the change.
    ProtectedChange ask{why.msg ? why.msg : defaultMsg, why.wParam, why.lParam, sel_};
    return onProtected(ask) == 0;
}

// Edits ----------------------------------------------------------------------------------

void Document::eraseCells(LONG cpMin, LONG cpMax) {
    // The CRs are counted while they are still there. Erasing one joins two paragraphs, and the
    // result takes the format of the second, whose CR or endPf_ is what paraIndexAt now finds.
    crCount_ -= static_cast<LONG>(std::count(text_.begin() + cpMin, text_.begin() + cpMax, '\r'));
    text_.erase(static_cast<size_t>(cpMin), static_cast<size_t>(cpMax - cpMin));
    cf_.replace(cpMin, cpMax, {}, 0);
    pf_.replace(cpMin, cpMax, {}, 0);
}

void Document::insertCells(LONG at, std::string_view text, std::span<const ValueRuns::Span> cfs,
                           const std::vector<uint32_t>* pfs) {
    // Looked up before the text goes in: afterwards the search could stop at a CR of the new text.
    const uint32_t pf = paraIndexAt(at);
    const size_t length = text_.size() + text.size();
    const size_t room = std::min(static_cast<size_t>(limit_), kRoomMost);
    if (length > text_.capacity() && length > kRoomAt && room > length) text_.reserve(room);
    text_.insert(static_cast<size_t>(at), text);
    const auto count = static_cast<LONG>(text.size());
    std::vector<ValueRuns::Span> runs;
    auto add = [&runs](size_t i, uint32_t value) {
        // A second value for the same position replaces the first, as when the text opens with a
        // CR; a value equal to the one before adds no run.
        if (!runs.empty() && runs.back().start == i) runs.pop_back();
        if (runs.empty() || runs.back().value != value) runs.push_back({static_cast<uint32_t>(i), value});
    };
    cf_.replace(at, at, cfs, count);
    // A CR carries the format of the paragraph it ends; the other characters
    // take the one of the paragraph they go into.
    runs.clear();
    add(0, pf);
    size_t paragraph = 0;
    // Each new CR takes its own entry of pfs, and what follows goes back to pf. With pf 2 and pfs
    // {5}, the text a, CR, b gives 2 from 0, 5 from 1 and 2 from 2. Without an entry a CR keeps
    // pf, so a paragraph split by typing has the same format on both sides.
    for (size_t cr = text.find('\r'); cr != std::string_view::npos; cr = text.find('\r', cr + 1)) {
        if (pfs && paragraph < pfs->size()) {
            add(cr, (*pfs)[paragraph]);
            add(cr + 1, pf);
        }
        ++paragraph;
    }
    // A text that ends in a CR leaves a run starting past its last character, which would cover no
    // value.
    if (!runs.empty() && runs.back().start >= text.size()) runs.pop_back();
    pf_.replace(at, at, runs, count);
    crCount_ += static_cast<LONG>(paragraph);
}

bool Document::replaceRange(LONG cpMin, LONG cpMax, std::string_view in, uint32_t cf, const Request& why,
                            UINT defaultMsg) {
    // Text without a LF goes in as it stands, without a copy.
    std::string normalized;
    // The view may point into normalized, which is declared first and outlives it. Without a LF it
    // points at the caller's bytes, so `in` must not be a view of text_, which is erased below
    // before the insertion.
    std::string_view text = in;
    if (in.find('\n') != std::string_view::npos) text = normalized = normalizeLineEnds(in);
    if (!allowed(cpMin, cpMax, true, defaultMsg, why)) return false;
    // What is replaced makes room: with limit 10, length 8 and 3 characters going, 5 may come. A
    // text already longer than a lowered limit gets room 0, not a negative count.
    LONG room = std::max(LONG{0}, limit_ - (length() - (cpMax - cpMin)));
    bool cut = static_cast<LONG>(text.size()) > room;
    if (cut) text = text.substr(0, static_cast<size_t>(room));
    if (cpMin != cpMax) eraseCells(cpMin, cpMax);
    const ValueRuns::Span one{0, cf};
    insertCells(cpMin, text, std::span(&one, 1), nullptr);
    LONG caret = cpMin + static_cast<LONG>(text.size());
    sel_ = {caret, caret};
    // The format passed in stays the one for the next text, so typing goes on in a format chosen
    // at the caret instead of falling back to that of its neighbour.
    insertionCf_ = cf;
    if (!text.empty() || cpMin != cpMax) changed();
    // A cut insertion still counts as done: the part that fits is in, the handler learns that the
    // limit was hit, and the result is true.
    if (cut && onMaxText) onMaxText();
    return true;
}

bool Document::replaceSelection(std::string_view text, const Request& why) {
    return replaceRange(sel_.cpMin, sel_.cpMax, text, insertionCf_, why, EM_REPLACESEL);
}

bool Document::type(std::string_view text) {
    // Read-only stops the keyboard paths, this one and deleteKey; replaceSelection and setText do
    // not look at it.
    if (options_ & ECO_READONLY) return false;
    // Going through unsigned char keeps a byte such as 0xE9 at 0xE9, where a signed char would be
    // extended to a huge WPARAM.
    Request why{WM_CHAR, text.empty() ? 0 : static_cast<WPARAM>(static_cast<unsigned char>(text[0])), 0};
    return replaceRange(sel_.cpMin, sel_.cpMax, text, insertionCf_, why, WM_CHAR);
}

bool Document::deleteKey(bool backward) {
    if (options_ & ECO_READONLY) return false;
    CHARRANGE r = sel_;
    // A bare caret removes the character before or after it. At the edge of the text there is
    // none, and false is returned before anyone is asked.
    if (r.cpMin == r.cpMax) {
        if (backward && r.cpMin > 0)
            --r.cpMin;
        else if (!backward && r.cpMax < length())
            ++r.cpMax;
        else
            return false;
    }
    Request why{WM_KEYDOWN, backward ? VK_BACK : VK_DELETE, 0};
    CHARRANGE before = sel_;
    sel_ = r;  // the question names the range the key removes
    if (!replaceRange(r.cpMin, r.cpMax, "", cf_.at(r.cpMin), why, WM_KEYDOWN)) {
        sel_ = before;
        return false;
    }
    // replaceRange left the removed character's format as the insertion format; this takes it
    // again from the text now beside the caret.
    caretMoved();
    return true;
}

// With no paragraph entries in the content, setContent gives each paragraph the default paragraph
// format.
void Document::setText(std::string_view in) {
    Content c;
    c.runs.push_back({defaultFormat(), normalizeLineEnds(in)});
    setContent(c);
}

// Flattens the runs into one text and the format spans insertCells takes, and cuts both to room;
// true means something was cut. Empty runs add no span, and neighbours of one format share one:
// bold ab, empty italic and bold cd give abcd with a single span at 0.
bool Document::gather(const Content& content, LONG room, std::string& text, std::vector<ValueRuns::Span>& formats) {
    for (const Run& r : content.runs) {
        const uint32_t cf = intern(r.format);
        const auto start = static_cast<uint32_t>(text.size());
        text += normalizeLineEnds(r.text);
        if (text.size() == start || (!formats.empty() && formats.back().value == cf)) continue;
        formats.push_back({start, cf});
    }
    if (static_cast<LONG>(text.size()) <= room) return false;
    text.resize(static_cast<size_t>(room));
    while (!formats.empty() && formats.back().start >= text.size()) formats.pop_back();
    return true;
}

void Document::setContent(const Content& content) {
    text_.clear();
    cf_.clear();
    pf_.clear();
    // The clears above bypass eraseCells, so the count is reset by hand; insertCells adds the new
    // CRs to it.
    crCount_ = 0;
    std::string text;
    std::vector<ValueRuns::Span> cfs;
    bool cut = gather(content, limit_, text, cfs);
    std::vector<uint32_t> pfs;
    for (const ParaFormat& p : content.paras) pfs.push_back(intern(p));
    size_t crs = static_cast<size_t>(std::count(text.begin(), text.end(), '\r'));
    // Entries of paras belong to the CRs in order, and the one after them to the last paragraph.
    // The CRs are counted after the cut, so a shortened text still picks the right entry. This
    // comes before insertCells, which on an empty text reads endPf_ as the format of the paragraph
    // it inserts into.
    endPf_ = crs < pfs.size() ? pfs[crs] : intern(ParaFormat{});
    if (!text.empty()) insertCells(0, text, cfs, &pfs);
    sel_ = {0, 0};
    firstVisible_ = 0;
    caretMoved();
    changed();
    if (cut && onMaxText) onMaxText();
}

// Copies a range out in the shape setContent reads: one run per stretch of equal format, one
// paragraph entry per CR, and a final entry for the paragraph at the range's end. When the CRs run
// out, find returns npos, which is above any cpMax and ends the loop.
Content Document::content(LONG cpMin, LONG cpMax) const {
    CHARRANGE r = clampRange(cpMin, cpMax);
    Content c;
    cf_.each(r.cpMin, r.cpMax, [&](LONG from, LONG to, uint32_t cf) {
        c.runs.push_back({charFormats_[cf], text_.substr(static_cast<size_t>(from), static_cast<size_t>(to - from))});
    });
    for (size_t cr = text_.find('\r', static_cast<size_t>(r.cpMin)); cr < static_cast<size_t>(r.cpMax);
         cr = text_.find('\r', cr + 1)) {
        c.paras.push_back(paraFormats_[pf_.at(static_cast<LONG>(cr))]);
    }
    c.paras.push_back(paraFormats_[paraIndexAt(r.cpMax)]);
    return c;
}

// Character formats --------------------------------------------------------------------

void Document::applyCharFormat(LONG cpMin, LONG cpMax, DWORD mask, const CHARFORMAT2& cf) {
    // Bumps the revision but sends no change notice; asking allowed is left to the caller.
    ++revision_;
    // Runs share a format, so each distinct format is merged once.
    std::map<uint32_t, uint32_t> to;
    std::vector<ValueRuns::Span> runs;
    cf_.each(cpMin, cpMax, [&](LONG from, LONG, uint32_t idx) {
        auto [it, added] = to.try_emplace(idx, 0);
        if (added) it->second = intern(merged(charFormats_[idx], mask, cf));
        if (runs.empty() || runs.back().value != it->second)
            runs.push_back({static_cast<uint32_t>(from - cpMin), it->second});
    });
    // Stored in one go after the walk, because replace rewrites the list that each is reading.
    cf_.replace(cpMin, cpMax, runs, cpMax - cpMin);
}

// The scope picks the target: SCF_ALL goes before SCF_SELECTION, and with neither just the default
// format changes. False means a wrong structure size or a refusal from allowed.
bool Document::setCharFormat(UINT scope, const CHARFORMAT2& cf, const Request& why) {
    if (cf.cbSize != sizeof(CHARFORMAT) && cf.cbSize != sizeof(CHARFORMAT2)) return false;
    DWORD mask = cf.dwMask & kHeldMask;
    constexpr UINT kSetCharFormat = EM_SETCHARFORMAT;
    Request ask = why;
    if (!ask.msg) ask = {kSetCharFormat, scope, 0};

    if (scope & SCF_ALL) {
        if (!allowed(0, length(), false, kSetCharFormat, ask)) return false;
        applyCharFormat(0, length(), mask, cf);
        // Text typed next follows the change too, while the default format stays as it was.
        insertionCf_ = intern(merged(charFormats_[insertionCf_], mask, cf));
        return true;
    }
    if (scope & SCF_SELECTION) {
        CHARRANGE r = sel_;
        // A caret with SCF_WORD reaches out to the blanks on both sides: in "foo bar", a caret at
        // 5 gives 4 to 7. Between two blanks the range stays empty and is handled as a plain caret
        // below.
        if ((scope & SCF_WORD) && r.cpMin == r.cpMax) {
            auto inWord = [&](LONG cp) {
                char c = text_[static_cast<size_t>(cp)];
                return c != ' ' && c != '\t' && c != '\r' && c != '\f';
            };
            while (r.cpMin > 0 && inWord(r.cpMin - 1)) --r.cpMin;
            while (r.cpMax < length() && inWord(r.cpMax)) ++r.cpMax;
        }
        if (r.cpMin == r.cpMax) {
            // There is no text to change, so the format waits in insertionCf_ for what is typed
            // next; moving the caret discards it.
            insertionCf_ = intern(merged(charFormats_[insertionCf_], mask, cf));
            return true;
        }
        if (!allowed(r.cpMin, r.cpMax, false, kSetCharFormat, ask)) return false;
        applyCharFormat(r.cpMin, r.cpMax, mask, cf);
        caretMoved();
        return true;
    }
    // Existing text keeps its format. An empty text has no character to take one from, so the
    // insertion format follows the default.
    defaultCf_ = intern(merged(charFormats_[defaultCf_], mask, cf));
    if (text_.empty()) insertionCf_ = defaultCf_;
    return true;
}

DWORD Document::charFormat(UINT scope, CHARFORMAT2& out) const {
    if (!(scope & SCF_SELECTION)) {
        fill(out, defaultFormat(), kHeldMask);
    } else if (sel_.cpMin == sel_.cpMax) {
        fill(out, insertionFormat(), kHeldMask);
    } else {
        const CharFormat& first = formatAt(sel_.cpMin);
        DWORD mask = kHeldMask;
        // Each run is compared with the first character's format, and a bit survives where all of
        // them agree with it. The values returned are that character's, so the caller has to go by
        // the mask.
        cf_.each(sel_.cpMin, sel_.cpMax, [&](LONG, LONG, uint32_t idx) { mask &= sameBits(first, charFormats_[idx]); });
        fill(out, first, mask);
    }
    return out.dwMask;
}

// Paragraph formats --------------------------------------------------------------------

bool Document::setParaFormat(const PARAFORMAT& pf) {
    if (pf.cbSize != sizeof(PARAFORMAT) && pf.cbSize != sizeof(PARAFORMAT2)) return false;
    // Without the alignment bit there is nothing to change, which does not count as a failure.
    if (!(pf.dwMask & PFM_ALIGNMENT)) return true;
    WORD align = pf.wAlignment ? pf.wAlignment : PFA_LEFT;  // 0 (none chosen) reads as left
    if (align > PFA_JUSTIFY) return false;
    uint32_t idx = intern(ParaFormat{align});
    ++revision_;
    // A selection that ends just after a CR does not reach the next paragraph: in ab, CR, cd with
    // 0 to 3 selected, last is 2, the CR itself.
    LONG last = sel_.cpMin == sel_.cpMax ? sel_.cpMin : sel_.cpMax - 1;
    // Every CR from the selection's start to the first at or past its last
    // character ends a paragraph it touches; past the last CR, the last paragraph.
    size_t cr = text_.find('\r', static_cast<size_t>(sel_.cpMin));
    while (cr != std::string::npos && static_cast<LONG>(cr) < last) cr = text_.find('\r', cr + 1);
    if (cr == std::string::npos) {
        endPf_ = idx;
        // The fill then covers the rest of the text. On an empty text this wraps, and the
        // condition below skips the fill, as it does for a caret after the last character; endPf_
        // alone holds the change there.
        cr = text_.size() - 1;
    }
    // Only a CR's value is read: the characters between take the same, in one run.
    if (sel_.cpMin <= static_cast<LONG>(cr) && !text_.empty()) pf_.fill(sel_.cpMin, static_cast<LONG>(cr) + 1, idx);
    return true;
}

DWORD Document::paraFormat(PARAFORMAT2& out) const {
    std::memset(&out, 0, sizeof out);
    out.cbSize = sizeof(PARAFORMAT2);
    ParaFormat first = paraFormatAt(sel_.cpMin);
    out.dwMask = PFM_ALIGNMENT;
    out.wAlignment = first.alignment;
    LONG last = sel_.cpMin == sel_.cpMax ? sel_.cpMin : sel_.cpMax - 1;
    // A CR before the last selected character means the paragraph after it is touched too, so that
    // one is compared. A difference clears the bit, while wAlignment keeps the first paragraph's
    // value.
    for (size_t cr = text_.find('\r', static_cast<size_t>(sel_.cpMin));
         cr != std::string::npos && static_cast<LONG>(cr) < last; cr = text_.find('\r', cr + 1)) {
        if (paraFormatAt(static_cast<LONG>(cr) + 1).alignment != first.alignment) out.dwMask &= ~PFM_ALIGNMENT;
    }
    return out.dwMask;
}

// Lines ------------------------------------------------------------------------------------

LONG Document::lineCount() const { return crCount_ + 1; }

// Lines here are the stretches between CRs, not the wrapped lines of layoutPage. The number is the
// count of CRs before cp, so a CR belongs to the line it ends; a negative cp stands for the
// selection's start.
LONG Document::lineFromChar(LONG cp) const {
    if (cp < 0) cp = sel_.cpMin;
    cp = std::min(cp, length());
    return static_cast<LONG>(std::count(text_.begin(), text_.begin() + cp, '\r'));
}

LONG Document::lineIndex(LONG line) const {
    if (line < 0) line = lineFromChar(-1);
    size_t pos = 0;
    for (LONG l = 0; l < line; ++l) {
        size_t cr = text_.find('\r', pos);
        if (cr == std::string::npos) return -1;
        pos = cr + 1;
    }
    return static_cast<LONG>(pos);
}

// The closing CR is not counted. lineFromChar yields a line that exists, so lineIndex does not
// return -1 here.
LONG Document::lineLength(LONG cp) const {
    LONG start = lineIndex(lineFromChar(cp));
    size_t cr = text_.find('\r', static_cast<size_t>(start));
    return (cr == std::string::npos ? length() : static_cast<LONG>(cr)) - start;
}

bool Document::lineScroll(LONG lines) {
    // Scrolling past either end stops at the first or last line and still reports true.
    firstVisible_ = std::clamp(firstVisible_ + lines, LONG{0}, lineCount() - 1);
    return true;
}

// Limits, options, events -----------------------------------------------------------------

void Document::setTextLimit(LONG limit) { limit_ = limit > 0 ? limit : kLimitForZero; }

// An unknown op changes nothing, and the caller gets the current options back.
DWORD Document::setOptions(WORD op, DWORD options) {
    switch (op) {
        case ECOOP_SET:
            options_ = options;
            break;
        case ECOOP_OR:
            options_ |= options;
            break;
        case ECOOP_AND:
            options_ &= options;
            break;
        case ECOOP_XOR:
            options_ ^= options;
            break;
        default:
            break;
    }
    return options_;
}

DWORD Document::setEventMask(DWORD mask) {
    DWORD old = eventMask_;
    eventMask_ = mask;
    return old;
}

// Streams ------------------------------------------------------------------------------------

LONG Document::streamOut(UINT format, EDITSTREAM& es) const {
    // The result is the number of bytes the callback took, a line end in plain text counting as
    // two; dwError tells whether the stream was completed.
    es.dwError = 0;
    if (!es.pfnCallback) {
        es.dwError = kStreamFailed;
        return 0;
    }
    CHARRANGE r = (format & SFF_SELECTION) ? sel_ : CHARRANGE{0, length()};
    std::string bytes;
    switch (format & 0xFF) {
        case SF_TEXT:
            for (char c : textRange(r.cpMin, r.cpMax)) {
                if (c == '\r')
                    bytes += "\r\n";
                else
                    bytes += c;
            }
            break;
        case SF_RTF:
        case SF_RTFNOOBJS:
            bytes = writeRtf(content(r.cpMin, r.cpMax));
            break;
        default:
            es.dwError = kStreamBadFormat;
            return 0;
    }
    size_t off = 0;
    while (off < bytes.size()) {
        // The callback may take less than it is offered, and the rest is offered again. Taken
        // whole each time, 10000 bytes go as 4096, 4096 and 1808.
        LONG want = static_cast<LONG>(std::min(kStreamChunk, bytes.size() - off));
        LONG done = 0;
        DWORD rc = es.pfnCallback(es.dwCookie, reinterpret_cast<BYTE*>(bytes.data() + off), want, &done);
        if (rc) {
            es.dwError = rc;
            break;
        }
        // Zero progress would repeat the same offer without end, and a count above want would move
        // off past the data.
        if (done <= 0 || done > want) {
            es.dwError = kStreamFailed;
            break;
        }
        off += static_cast<size_t>(done);
    }
    return static_cast<LONG>(off);
}

// Reads the whole stream before touching the document, so a callback error or an oversized stream
// leaves text and selection as they were. Returns characters, not bytes: the new length of the
// text, or for SFF_SELECTION the length inserted.
LONG Document::streamIn(UINT format, EDITSTREAM& es) {
    es.dwError = 0;
    UINT kind = format & 0xFF;
    if (!es.pfnCallback || (kind != SF_TEXT && kind != SF_RTF && kind != SF_RTFNOOBJS)) {
        es.dwError = es.pfnCallback ? kStreamBadFormat : kStreamFailed;
        return 0;
    }
    std::string data;
    std::vector<BYTE> buf(kStreamChunk);
    for (;;) {
        LONG got = 0;
        DWORD rc = es.pfnCallback(es.dwCookie, buf.data(), static_cast<LONG>(buf.size()), &got);
        if (rc) {
            es.dwError = rc;  // nothing taken in: the control keeps what it had
            return 0;
        }
        if (got <= 0) break;
        // The reported count is capped at the buffer's size, so no more is copied than the buffer
        // holds.
        data.append(reinterpret_cast<const char*>(buf.data()),
                    static_cast<size_t>(std::min<LONG>(got, static_cast<LONG>(buf.size()))));
        if (data.size() > kMaxStreamIn) {
            es.dwError = kStreamTooLong;
            return 0;
        }
    }

    bool selection = (format & SFF_SELECTION) != 0;
    LONG before = sel_.cpMin;
    Content in;
    // RTF is recognised by its opening, after any blanks. A stream announced as RTF without that
    // opening goes in as plain text, and SF_TEXT keeps RTF source as literal text. The npos test
    // comes before compare, which throws on such a position.
    size_t lead = data.find_first_not_of(" \t\r\n");
    bool isRtf = kind != SF_TEXT && lead != std::string::npos && data.compare(lead, 5, "{\\rtf") == 0;
    if (isRtf) {
        in = readRtf(data, selection ? insertionFormat() : defaultFormat());
    } else {
        in.runs.push_back({selection ? insertionFormat() : defaultFormat(), normalizeLineEnds(data)});
    }

    if (!selection) {
        std::string all = in.text();
        setContent(in);
        // setContent does not return whether it cut, so the lengths are compared. The part that
        // fits stays in despite the error code.
        if (static_cast<LONG>(all.size()) > length()) es.dwError = kStreamTooLong;
        return length();
    }

    bool cut = false;
    if (!insertContent(in, Request{EM_STREAMIN, format, 0}, &cut)) {
        es.dwError = kStreamRefused;
        return 0;
    }
    if (cut) es.dwError = kStreamTooLong;
    // The caret now stands after the new text, so its distance from the old start is the inserted
    // length: replacing 10 to 14 with 6 characters puts it at 16 and returns 6.
    return sel_.cpMin - before;
}

bool Document::replaceSelection(const Content& in, const Request& why) { return insertContent(in, why, nullptr); }

bool Document::insertContent(const Content& in, const Request& why, bool* truncated) {
    CHARRANGE r = sel_;
    if (!allowed(r.cpMin, r.cpMax, true, EM_REPLACESEL, why)) return false;
    std::string text;
    std::vector<ValueRuns::Span> cfs;
    bool cut = gather(in, std::max(LONG{0}, limit_ - (length() - (r.cpMax - r.cpMin))), text, cfs);
    if (truncated) *truncated = cut;
    std::vector<uint32_t> pfs;
    // The entries go to the inserted CRs in order. Text after the last CR joins the paragraph it
    // lands in, so an entry for it is not used.
    for (const ParaFormat& p : in.paras) pfs.push_back(intern(p));
    eraseCells(r.cpMin, r.cpMax);
    if (!text.empty()) insertCells(r.cpMin, text, cfs, &pfs);
    LONG caret = r.cpMin + static_cast<LONG>(text.size());
    sel_ = {caret, caret};
    // Typing goes on in the format of the last inserted character. This comes before changed, so
    // the handler finds caret and format settled.
    caretMoved();
    if (!text.empty() || r.cpMin != r.cpMax) changed();
    if (cut && onMaxText) onMaxText();
    return true;
}

}  // namespace plat::rich

// The rich edit's messages on its model: what the window procedure of the
// RichEdit20A class answers, kept apart from the window so it reads as a table.
#include <algorithm>
#include <cstring>

#include "platform/richtext.h"
#include "platform/winapi.h"

namespace plat::rich {

namespace {
// The cast goes through intptr_t so a negative position keeps its sign: a WPARAM of all one bits
// comes out as -1 whether the pointer is 32 or 64 bits wide. LPARAM callers convert to uintptr_t
// first.
LONG asLong(uintptr_t v) { return static_cast<LONG>(static_cast<intptr_t>(v)); }

// Copies text and a terminating zero into a caller's buffer.
LRESULT copyOut(const std::string& text, char* buffer) {
    // A null buffer gets nothing and answers 0. No size is passed in, so the buffer must hold
    // text.size() + 1 bytes; the returned count leaves out the terminating zero.
    if (!buffer) return 0;
    std::memcpy(buffer, text.data(), text.size());
    buffer[text.size()] = '\0';
    return static_cast<LRESULT>(text.size());
}
}  // namespace

// One store for the whole process, made on first use and returned by reference, so what is cut
// from one document can be pasted into another. It is not the Windows clipboard.
Content& clipboard() {
    static Content shared;
    return shared;
}

// Answers {true, result} for a message handled here and {false, 0} for one left to the caller. The
// document does the work; this function unpacks the parameters, guards null pointers and shapes
// the result.
Answer handleMessage(Document& doc, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Handed to the edits made below, so the document knows which message asked for the change.
    Request why{msg, wParam, lParam};
    auto yes = [](LRESULT r) { return Answer{true, r}; };
    switch (msg) {
        // Text
        case WM_SETTEXT:
            doc.setText(lParam ? reinterpret_cast<const char*>(lParam) : "");
            return yes(TRUE);
        case WM_GETTEXTLENGTH:
            return yes(doc.length());
        case WM_GETTEXT: {
            // The zero size has to be caught here: wParam - 1 would wrap to the largest value and
            // the whole text would be copied.
            if (!lParam || wParam == 0) return yes(0);
            // wParam counts the terminating zero, so a size of 6 yields at most 5 characters.
            std::string t = doc.text().substr(0, static_cast<size_t>(wParam - 1));
            return yes(copyOut(t, reinterpret_cast<char*>(lParam)));
        }
        case EM_GETTEXTRANGE: {
            auto* tr = reinterpret_cast<TEXTRANGE*>(lParam);
            if (!tr) return yes(0);
            return yes(copyOut(doc.textRange(tr->chrg.cpMin, tr->chrg.cpMax), tr->lpstrText));
        }
        case EM_GETSELTEXT:
            return yes(copyOut(doc.selectedText(), reinterpret_cast<char*>(lParam)));

        // Selection and changes
        case EM_GETSEL: {
            CHARRANGE r = doc.selection();
            if (wParam) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(r.cpMin);
            if (lParam) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(r.cpMax);
            // The two DWORDs carry full positions, but the packed result has 16 bits for each.
            // Clamping turns 70000 into 65535, where a bare cast would give 4464.
            return yes(static_cast<LRESULT>(MAKELONG(static_cast<WORD>(std::min<LONG>(r.cpMin, 0xFFFF)),
                                                     static_cast<WORD>(std::min<LONG>(r.cpMax, 0xFFFF)))));
        }
        case EM_SETSEL:
            doc.select(asLong(wParam), asLong(static_cast<uintptr_t>(lParam)));
            return yes(0);
        case EM_EXGETSEL:
            if (lParam) *reinterpret_cast<CHARRANGE*>(lParam) = doc.selection();
            return yes(0);
        case EM_EXSETSEL: {
            if (!lParam) return yes(doc.selection().cpMax);
            const auto* r = reinterpret_cast<const CHARRANGE*>(lParam);
            doc.select(r->cpMin, r->cpMax);
            // Reads the selection back, so the answer is the end the document really holds rather
            // than the one asked for.
            return yes(doc.selection().cpMax);
        }
        case EM_REPLACESEL:
            doc.replaceSelection(lParam ? reinterpret_cast<const char*>(lParam) : "", why);
            return yes(0);
        case WM_CLEAR:
            doc.replaceSelection("", why);
            return yes(0);
        case WM_COPY:
        case WM_CUT: {
            CHARRANGE r = doc.selection();
            // An empty selection leaves the earlier clipboard content in place.
            if (r.cpMin == r.cpMax) return yes(0);
            // Taken before the deletion, which removes it from the document, and stored only after
            // the deletion has succeeded. A refused cut therefore keeps the old clipboard.
            Content taken = doc.content(r.cpMin, r.cpMax);
            if (msg == WM_CUT && !doc.replaceSelection("", why)) return yes(0);  // protected: nothing taken
            clipboard() = std::move(taken);
            return yes(0);
        }
        case WM_PASTE:
            // Pastes the stored Content, so formats come along with the text. The answer is 0
            // whether or not anything was inserted.
            if (!(doc.options() & ECO_READONLY)) doc.replaceSelection(clipboard(), why);
            return yes(0);
        case EM_CANPASTE:
            return yes(!clipboard().runs.empty());
        case WM_CHAR: {
            // Only the low byte of wParam is used, one character in the ANSI code page. Enter
            // arrives as '\r', the same character the model uses to end a paragraph.
            char c = static_cast<char>(wParam);
            if (c == '\b')
                doc.deleteKey(true);
            else
                doc.type(std::string(1, c));
            return yes(0);
        }
        case WM_KEYDOWN:
            if (wParam == VK_DELETE) {
                doc.deleteKey(false);
                return yes(0);
            }
            // Keys other than Delete are declined, so the caller still gets to deal with them.
            return {false, 0};

        // Formats
        case EM_SETCHARFORMAT:
            if (!lParam) return yes(FALSE);
            return yes(
                doc.setCharFormat(static_cast<UINT>(wParam), *reinterpret_cast<const CHARFORMAT2*>(lParam), why));
        case EM_GETCHARFORMAT: {
            auto* out = reinterpret_cast<CHARFORMAT2*>(lParam);
            // cbSize tells which of the two structures the caller allocated; with any other value
            // nothing is written.
            if (!out || (out->cbSize != sizeof(CHARFORMAT) && out->cbSize != sizeof(CHARFORMAT2))) return yes(0);
            CHARFORMAT2 full;
            DWORD mask = doc.charFormat(static_cast<UINT>(wParam), full);
            // The format is built in the larger structure, and only as many bytes as the caller
            // owns are copied, which works because CHARFORMAT2 begins with the fields of
            // CHARFORMAT. The size is saved first because the copy overwrites cbSize.
            UINT size = out->cbSize;
            std::memcpy(out, &full, size);
            out->cbSize = size;
            return yes(mask);
        }
        case EM_SETPARAFORMAT:
            if (!lParam) return yes(FALSE);
            return yes(doc.setParaFormat(*reinterpret_cast<const PARAFORMAT*>(lParam)));
        case EM_GETPARAFORMAT: {
            auto* out = reinterpret_cast<PARAFORMAT*>(lParam);
            if (!out || (out->cbSize != sizeof(PARAFORMAT) && out->cbSize != sizeof(PARAFORMAT2))) return yes(0);
            PARAFORMAT2 full;
            DWORD mask = doc.paraFormat(full);
            // Same order as for character formats: save the caller's size, copy that many bytes,
            // then restore it.
            UINT size = out->cbSize;
            std::memcpy(static_cast<void*>(out), &full, size);
            out->cbSize = size;
            return yes(mask);
        }

        // Lines and scrolling
        case EM_GETLINECOUNT:
            return yes(doc.lineCount());
        case EM_LINEINDEX:
            return yes(doc.lineIndex(asLong(wParam)));
        case EM_LINELENGTH:
            // The parameter is a character position, not a line number. EM_GETLINE relies on this
            // when it passes the line's start.
            return yes(doc.lineLength(asLong(wParam)));
        case EM_GETLINE: {
            // The buffer's first WORD is its room; no terminating zero, as the edit writes it.
            LONG start = doc.lineIndex(asLong(wParam));
            // A negative start means there is no such line.
            if (start < 0 || !lParam) return yes(0);
            WORD room = 0;
            // Read before the line overwrites the same bytes. With a room of 80, a line of 120
            // characters is cut to 80.
            std::memcpy(&room, reinterpret_cast<void*>(lParam), sizeof room);
            std::string line = doc.textRange(start, start + std::min<LONG>(doc.lineLength(start), room));
            std::memcpy(reinterpret_cast<char*>(lParam), line.data(), line.size());
            return yes(static_cast<LRESULT>(line.size()));
        }
        case EM_LINEFROMCHAR:
            return yes(doc.lineFromChar(asLong(wParam)));
        case EM_EXLINEFROMCHAR:
            return yes(doc.lineFromChar(asLong(static_cast<uintptr_t>(lParam))));
        case EM_GETFIRSTVISIBLELINE:
            return yes(doc.firstVisibleLine());
        case EM_LINESCROLL:
            // Only the vertical amount in lParam is used; the horizontal one in wParam is ignored.
            return yes(doc.lineScroll(asLong(static_cast<uintptr_t>(lParam))));
        case EM_SCROLLCARET:
            return yes(0);

        // Limits, options, events
        case EM_LIMITTEXT:
            doc.setTextLimit(asLong(wParam));
            return yes(0);
        case EM_EXLIMITTEXT:
            // Same limit as EM_LIMITTEXT, but it arrives in lParam.
            doc.setTextLimit(asLong(static_cast<uintptr_t>(lParam)));
            return yes(0);
        case EM_GETLIMITTEXT:
            return yes(doc.textLimit());
        case EM_SETOPTIONS:
            return yes(doc.setOptions(static_cast<WORD>(wParam), static_cast<DWORD>(lParam)));
        case EM_GETOPTIONS:
            return yes(doc.options());
        case EM_SETREADONLY:
            // Sets the bit with OR, or clears it by ANDing with its complement, so the other
            // options keep their values.
            doc.setOptions(wParam ? ECOOP_OR : ECOOP_AND, wParam ? ECO_READONLY : ~ECO_READONLY);
            return yes(TRUE);
        case EM_SETEVENTMASK:
            return yes(doc.setEventMask(static_cast<DWORD>(lParam)));
        case EM_GETEVENTMASK:
            return yes(doc.eventMask());

        // Streams
        case EM_STREAMIN:
            if (!lParam) return yes(0);
            return yes(doc.streamIn(static_cast<UINT>(wParam), *reinterpret_cast<EDITSTREAM*>(lParam)));
        case EM_STREAMOUT:
            if (!lParam) return yes(0);
            return yes(doc.streamOut(static_cast<UINT>(wParam), *reinterpret_cast<EDITSTREAM*>(lParam)));

        // No undo is kept: the system replaces text without undo throughout.
        case EM_CANUNDO:
        case EM_UNDO:
        case WM_UNDO:
            return yes(FALSE);
        // These are accepted without effect and count as handled.
        case EM_EMPTYUNDOBUFFER:
        case EM_HIDESELECTION:
        case EM_SETBKGNDCOLOR:
            return yes(0);
        case EM_SETTARGETDEVICE:
            return yes(TRUE);
        default:
            return {false, 0};
    }
}

}  // namespace plat::rich

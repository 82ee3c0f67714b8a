// The backend seam and the headless backend; message boxes, cursors, fonts
// and text measurement of windows.
#include <chrono>
#include <cstring>
#include <map>
#include <thread>

#include "model.h"
#include "platform/clock.h"
#include "platform/diaglog.h"
#include "platform/textmetrics.h"

// Answers what windows ask of their surroundings: modal loops, message boxes, cursors, fonts and
// text sizes. Requests go through backend(), which is the installed backend or else the headless
// one, whose responders stand in for a user and whose fallbacks cancel or take the default button.
// Cursor, application name and fonts share one UiState, made on first use and not freed. Dialog
// fonts are cached there per face and size until the font services are replaced.
struct CursorRecord {
    int id;
};

namespace plat::ui {

namespace {
Backend* g_backend = nullptr;

struct UiState {
    std::vector<int> cursorHistory;
    HCURSOR cursor = nullptr;
    std::string appName;
    FontServices fonts;
    std::map<std::pair<std::string, int>, HFONT> dialogFonts;
};

UiState& ui() {
    static UiState* s = new UiState;
    return *s;
}
}  // namespace

std::vector<int> MessageBoxRequest::buttons() const {
    switch (type & MB_TYPEMASK) {
        case MB_OKCANCEL:
            return {IDOK, IDCANCEL};
        case MB_ABORTRETRYIGNORE:
            return {IDABORT, IDRETRY, IDIGNORE};
        case MB_YESNOCANCEL:
            return {IDYES, IDNO, IDCANCEL};
        case MB_YESNO:
            return {IDYES, IDNO};
        case MB_RETRYCANCEL:
            return {IDRETRY, IDCANCEL};
        default:
            return {IDOK};
    }
}

// The default-button bits sit in the second byte, so the shift makes them an index into buttons().
// MB_YESNO with MB_DEFBUTTON2 gives 0x100 >> 8 = 1, IDNO; MB_DEFBUTTON3 gives 2, past the two
// buttons, and falls back to IDYES.
int MessageBoxRequest::defaultAnswer() const {
    auto b = buttons();
    size_t index = (type & MB_DEFMASK) >> 8;
    return b[index < b.size() ? index : 0];
}

bool HeadlessBackend::waitForMessage() {
    // Nothing arrives by itself here; with the real clock a timer may still fall due.
    int64_t due = nextDueMillis();
    // A fixed clock does not advance during a sleep, so waiting on it would not bring the timer
    // any nearer.
    if (due < 0 || plat::clock::isFixed()) return false;
    int64_t wait = due - plat::clock::nowMillis();
    if (wait > 0) std::this_thread::sleep_for(std::chrono::milliseconds(wait));
    return true;
}

void HeadlessBackend::runModal(const ModalInfo& info) {
    if (modal_) {
        modal_(info);
    } else {
        plat::diag::log("modal dialog %d without a responder: cancelled", info.templateId);
    }
    // Runs after the responder, so that messages it left behind are handled before the dialog is
    // judged still open.
    runModalLoop(info.dialog);
    if (!modalEnded(info.dialog)) {
        plat::diag::log("modal dialog %d left open by its responder: cancelled", info.templateId);
        // Leaves the dialog ended whatever the responder did, so the caller has a result to
        // return.
        EndDialog(info.dialog, IDCANCEL);
    }
}

int HeadlessBackend::messageBox(const MessageBoxRequest& request) {
    if (box_) return box_(request);
    plat::diag::log("message box \"%s\": %s", request.caption.c_str(), request.text.c_str());
    return request.defaultAnswer();
}

bool HeadlessBackend::commonDialog(CommonDialogRequest& request) {
    for (auto& [kind, responder] : common_)
        if (kind == request.kind()) return responder(request);
    plat::diag::log("%s dialog without a responder: cancelled", request.kind());
    return false;
}

// Replaces the responder of a kind already listed, because commonDialog stops at the first match
// and a second entry would not be reached.
void HeadlessBackend::setCommonResponder(const std::string& kind, CommonResponder r) {
    for (auto& entry : common_) {
        if (entry.first == kind) {
            entry.second = std::move(r);
            return;
        }
    }
    common_.emplace_back(kind, std::move(r));
}

void HeadlessBackend::clearResponders() {
    box_ = nullptr;
    modal_ = nullptr;
    common_.clear();
}

HeadlessBackend& headless() {
    static HeadlessBackend* b = new HeadlessBackend;
    return *b;
}

Backend& backend() { return g_backend ? *g_backend : headless(); }
// The pointer is kept but not owned; null brings the headless backend back.
void setBackend(Backend* b) { g_backend = b; }

// ---------------------------------------------------------------------------
int currentCursor() {
    HCURSOR c = ui().cursor;
    return c ? c->id : 0;
}
std::vector<int> cursorHistory() { return ui().cursorHistory; }
void clearCursorHistory() {
    ui().cursorHistory.clear();
    ui().cursor = nullptr;
}

void setAppName(const std::string& name) { ui().appName = name; }
std::string appName() { return ui().appName; }

// ---------------------------------------------------------------------------
void setFontServices(const FontServices& services) {
    ui().fonts = services;
    ui().dialogFonts.clear();  // fonts of the services replaced stay with their windows
}
FontServices fontServices() { return ui().fonts; }

LOGFONT dialogLogFont() {
    LOGFONT lf{};
    lf.lfHeight = -11;  // 8 points at 96 dpi
    lf.lfWeight = FW_NORMAL;
    // The structure starts zeroed and at most LF_FACESIZE - 1 characters are copied, so the name
    // stays terminated.
    std::strncpy(lf.lfFaceName, "MS Sans Serif", LF_FACESIZE - 1);
    return lf;
}

LOGFONT windowLogFont(HWND hwnd) {
    LOGFONT lf = dialogLogFont();
    HFONT f = reinterpret_cast<HFONT>(SendMessage(hwnd, WM_GETFONT, 0, 0));
    if (f && ui().fonts.describe) {
        // Describes into a separate structure, so a failed call cannot leave the default font half
        // overwritten.
        LOGFONT described{};
        if (ui().fonts.describe(f, &described)) lf = described;
    }
    return lf;
}

// The width comes from the text but the height from the font, so empty text still measures one
// line high.
SIZE textExtent(HWND hwnd, std::string_view text) {
    LOGFONT lf = windowLogFont(hwnd);
    auto& provider = plat::text::current();
    plat::text::Metrics m = provider.metrics(lf, kScreenDpi);
    return SIZE{provider.textWidth(lf, kScreenDpi, text), m.height};
}

plat::text::Metrics textMetrics(HWND hwnd) { return plat::text::current().metrics(windowLogFont(hwnd), kScreenDpi); }

LONG lineHeight(HWND hwnd) {
    plat::text::Metrics m = textMetrics(hwnd);
    return m.height + m.externalLeading;
}

}  // namespace plat::ui

namespace plat::win {
const plat::ui::FontServices& fontServices() { return plat::ui::ui().fonts; }

// Dialog fonts are made once per face and size and live for the process.
HFONT dialogFontHandle(const std::string& face, int points) {
    auto& s = plat::ui::ui();
    auto key = std::make_pair(face, points);
    auto it = s.dialogFonts.find(key);
    if (it != s.dialogFonts.end()) return it->second;
    if (!s.fonts.create) return nullptr;
    LOGFONT lf = plat::ui::dialogLogFont();
    // Adding 36, half of 72, rounds to the nearest pixel. At 96 dpi, 8 points give (768 + 36) / 72
    // = 11 and 10 points give 13; the minus sign asks for character height rather than cell
    // height.
    lf.lfHeight = -((points * plat::ui::kScreenDpi + 36) / 72);
    std::strncpy(lf.lfFaceName, face.c_str(), LF_FACESIZE - 1);
    HFONT f = s.fonts.create(lf);
    s.dialogFonts[key] = f;
    return f;
}
}  // namespace plat::win

using namespace plat::win;

int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    plat::ui::MessageBoxRequest r;
    // An owner that is no longer a window is passed on as none.
    r.owner = find(owner) ? owner : nullptr;
    r.text = text ? text : "";
    r.caption = caption ? caption : "Error";
    r.type = type;
    const plat::ui::ModalComing modal;
    return plat::ui::backend().messageBox(r);
}

namespace {
// Keeps one record per id, so loading the same cursor twice gives equal handles.
CursorRecord* systemCursor(int id) {
    static std::map<int, CursorRecord*>* cursors = new std::map<int, CursorRecord*>;
    auto it = cursors->find(id);
    if (it != cursors->end()) return it->second;
    return (*cursors)[id] = new CursorRecord{id};
}
}  // namespace

HCURSOR LoadCursor(HINSTANCE, LPCSTR name) {
    if (!name || !IS_INTRESOURCE(name)) return nullptr;
    int id = static_cast<int>(reinterpret_cast<uintptr_t>(name));
    if (id < 32512 || id > 32651) return nullptr;
    return systemCursor(id);
}

HCURSOR SetCursor(HCURSOR cursor) {
    auto& s = plat::ui::ui();
    HCURSOR old = s.cursor;
    s.cursor = cursor;
    // A null cursor becomes the current one but leaves no entry in the history, as it has no id to
    // record.
    if (cursor) s.cursorHistory.push_back(cursor->id);
    return old;
}

HCURSOR GetCursor() { return plat::ui::ui().cursor; }

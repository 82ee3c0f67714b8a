/*
 * Turns the book table into menus, makes a book the first time it is asked for, and passes
 * commands, keys, sizes and moves to the open books. Menu ids are counted from the table's order,
 * so OnCommand can turn an id back into a table line and call openBook, which fills open_ and sets
 * current_. Commands such as Save and Copy act on current_ alone, while size and move messages
 * reach each book in open_, hidden ones too. open_ owns the books; current_ merely points at one
 * of them.
 */
#include "host/mainframe.h"

#include <algorithm>

#include "platform/printloop.h"

namespace host {

// The table keeps its order from here on: menu ids and the entry numbers in open_ are indices into
// it.
MainFrame::MainFrame(std::vector<BookEntry> books) : entries_(std::move(books)) {}

MainFrame::~MainFrame() { closeBooks(); }

namespace {
// A menu's items in order; id 0 is a separator.
struct MenuItem {
    UINT id;
    const char* text;
};
constexpr MenuItem kFileMenu[] = {
    {kFileOpen, "&Open..."},
    {kFileSave, "&Save"},
    {0, nullptr},
    {kFilePrint, "&Print..."},
    {kFilePrintPreview, "Print Pre&view"},
    {kFilePrintSetup, "P&rint Setup..."},
    {0, nullptr},
    {kAppExit, "E&xit"},
};
constexpr MenuItem kEditMenu[] = {
    {kEditCut, "Cu&t"}, {kEditCopy, "&Copy"},    {kEditPaste, "&Paste"}, {kEditSelectAll, "Select &All"},
    {0, nullptr},       {kEditFont, "&Font..."},
};

template <size_t N>
HMENU popupOf(const MenuItem (&items)[N]) {
    HMENU menu = CreatePopupMenu();
    for (const auto& item : items) AppendMenu(menu, item.id ? MF_STRING : MF_SEPARATOR, item.id, item.text);
    return menu;
}
}  // namespace

RECT firstPlace() {
    RECT work{};
    if (!SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0))
        work = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    // The window's rect holds no menu bar (it takes no room in the model);
    // on the screen the bar comes above the client area, so it needs a row.
    work.bottom -= GetSystemMetrics(SM_CYMENU);
    const LONG width = std::min<LONG>(kWindowWidth, work.right - work.left);
    const LONG height = std::min<LONG>(kWindowHeight, work.bottom - work.top);
    // The offset of 40 gives way when the window would pass the right edge: in a work area from 0
    // to 1140 the width is 1120 and left is min(40, 20) = 20; from 0 to 1024 the width shrinks to
    // 1024 and left is 0. The top edge follows the same rule.
    const LONG left = std::max<LONG>(work.left, std::min<LONG>(work.left + kWindowLeft, work.right - width));
    const LONG top = std::max<LONG>(work.top, std::min<LONG>(work.top + kWindowTop, work.bottom - height));
    return RECT{left, top, left + width, top + height};
}

HMENU MainFrame::buildMenu() const {
    HMENU books = CreatePopupMenu();
    // Entry i gets id 0x8100 + i. Item ids start at 0x8200, so the two ranges stay apart up to 256
    // books.
    for (size_t i = 0; i < entries_.size(); ++i)
        AppendMenu(books, MF_STRING, kFirstBook + i, entries_[i].caption.c_str());
    if (entries_.empty()) AppendMenu(books, MF_STRING | MF_GRAYED, kFirstBook, "No books are available");
    // Numbers the items straight through all entries; bookItem walks the same nested order to undo
    // it, so the two must change together.
    UINT next = kFirstBookItem;
    for (const auto& entry : entries_)
        for (const auto& item : entry.items) {
            if (next == kFirstBookItem) AppendMenu(books, MF_SEPARATOR, 0, nullptr);
            AppendMenu(books, MF_STRING, next++, item.first.c_str());
        }
    HMENU bar = CreateMenu();
    AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(popupOf(kFileMenu)), "&File");
    AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(popupOf(kEditMenu)), "&Edit");
    AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(books), "&Books");
    return bar;
}

bool MainFrame::create(const char* title) {
    // Room for the widest pages, for the lists the meter page puts on this
    // window and for every tab of the data book in one row, within a screen
    // 1,280 pixels wide; on a smaller screen, as much as its work area holds.
    RECT at = firstPlace();
    return Create(nullptr, title, WS_OVERLAPPEDWINDOW, at, nullptr, buildMenu()) != FALSE;
}

HostedBook* MainFrame::current() const { return current_; }

bool MainFrame::openBook(size_t index) {
    if (index >= entries_.size()) return false;
    HostedBook* book = nullptr;
    for (auto& o : open_)
        if (o.entry == index) book = o.book.get();
    if (!book) {
        BookContext context;
        context.owner = this;
        context.id = kFirstBookWindow + static_cast<UINT>(index);
        // A maker can borrow only from books open by now; if the one it looks for is not among
        // them, find() gives null.
        for (auto& o : open_) context.open.push_back(o.book.get());
        LONG result = 0;
        std::unique_ptr<HostedBook> made;
        {
            CWaitCursor wait;
            made = entries_[index].make(context, &result);
        }
        // A maker can return a book and still report failure, so both are tested. The failed book
        // is deleted before the message box, and current_ is untouched: the former book stays on
        // view.
        if (!made || FAILED(result)) {
            made.reset();
            std::string caption = entries_[index].caption;
            std::erase(caption, '&');
            MessageBox(("Unable to open the " + caption + " book.").c_str(), "Books", MB_OK | MB_ICONEXCLAMATION);
            return false;
        }
        // Taken before the move empties made. It stays valid when open_ grows, since the vector
        // moves the unique_ptrs, not the books.
        book = made.get();
        open_.push_back(Open{index, std::move(made)});
    }
    if (current_ && current_ != book) current_->show(false);
    current_ = book;
    RECT client{};
    GetClientRect(&client);
    book->size(SIZE_RESTORED, client.right, client.bottom);
    book->show(true);
    return true;
}

bool MainFrame::bookItem(UINT id, size_t* entry, size_t* item) const {
    if (id < kFirstBookItem) return false;
    size_t k = id - kFirstBookItem;
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (k < entries_[i].items.size()) {
            *entry = i;
            *item = k;
            return true;
        }
        k -= entries_[i].items.size();
    }
    return false;
}

// Searches the open books, on view or not, in the order they were made; the first match runs. An
// id of a book not yet open is not taken here.
bool MainFrame::bookCommand(UINT id) {
    for (auto& o : open_)
        for (auto& [command, run] : entries_[o.entry].commands)
            if (command == id) {
                run(*o.book);
                return true;
            }
    return false;
}

// Tries in turn the window's own menu ids, the books and their items, the commands of open books,
// the book on view and last the base class. A control's notification carries its handle in lParam,
// so it skips the menu ids even if its id equals one.
BOOL MainFrame::OnCommand(WPARAM wParam, LPARAM lParam) {
    UINT id = LOWORD(wParam);
    HostedBook* book = current_;
    // Menu commands (no control window) of the main window itself.
    if (lParam == 0) {
        switch (id) {
            case kFileOpen:
                if (book) book->fileOpen();
                return TRUE;
            case kFileSave:
                if (book) book->fileSave();
                return TRUE;
            case kFilePrint:
                if (book) book->print();
                return TRUE;
            case kFilePrintPreview:
                if (book) book->printPreview();
                return TRUE;
            case kFilePrintSetup:
                plat::print::printSetup(m_hWnd);
                return TRUE;
            case kAppExit:
                PostMessage(WM_CLOSE);
                return TRUE;
            case kEditCopy:
                if (book) book->editCopy();
                return TRUE;
            case kEditCut:
                if (book) book->editCut();
                return TRUE;
            case kEditPaste:
                if (book) book->editPaste();
                return TRUE;
            case kEditFont:
                if (book) book->setFont();
                return TRUE;
            case kEditSelectAll:
                // Whatever field has the focus, as Windows' edits take Ctrl+A.
                if (HWND focus = ::GetFocus(); focus && ::IsChild(m_hWnd, focus))
                    ::SendMessage(focus, EM_SETSEL, 0, -1);
                return TRUE;
            default:
                break;
        }
        if (id >= kFirstBook && id < kFirstBook + entries_.size()) {
            openBook(id - kFirstBook);
            return TRUE;
        }
        if (size_t entry = 0, item = 0; bookItem(id, &entry, &item)) {
            // Success means current_ is now this entry's book, the type the item expects. After a
            // failure current_ may still be another book, so nothing runs.
            if (openBook(entry) && current_) entries_[entry].items[item].second(*current_, this);
            return TRUE;
        }
    }
    // Command 32800 is 0x8020, below the books' 0x8100, so it gets here whatever lParam holds.
    if (bookCommand(id)) return TRUE;
    if (book && book->cmdMsg(id, HIWORD(wParam))) return TRUE;
    return CFrameWnd::OnCommand(wParam, lParam);
}

BOOL MainFrame::PreTranslateMessage(MSG* msg) {
    return current_ && current_->preTranslate(msg) ? TRUE : CFrameWnd::PreTranslateMessage(msg);
}

// Items that need a book are greyed while none is on view; the book on view is checked.
void MainFrame::OnInitMenuPopup(CMenu* popup, UINT, BOOL) {
    UINT needsBook = current_ ? MF_ENABLED : MF_GRAYED;
    for (UINT id : {kFileOpen, kFileSave, kFilePrint, kFilePrintPreview, kEditCut, kEditCopy, kEditPaste, kEditFont})
        popup->EnableMenuItem(id, needsBook);
    for (size_t i = 0; i < entries_.size(); ++i) {
        bool onView = false;
        for (auto& o : open_)
            if (o.entry == i && o.book.get() == current_) onView = true;
        popup->CheckMenuItem(static_cast<UINT>(kFirstBook + i), onView ? MF_CHECKED : MF_UNCHECKED);
    }
}

LRESULT MainFrame::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_SIZE:
            for (auto& o : open_) o.book->size(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam));
            break;
        case WM_MOVE:
            // The cast keeps the sign: a window left of the primary screen sends 0xFFF6 for -10,
            // which LOWORD alone would read as 65526.
            for (auto& o : open_) o.book->move(static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam)));
            break;
        case WM_DESTROY:
            closeBooks();
            break;
        default:
            break;
    }
    return CFrameWnd::WindowProc(msg, wParam, lParam);
}

// Books go in the reverse order of their making: those that borrow another
// book's database go before the book that owns it.
void MainFrame::closeBooks() {
    // Cleared first, so that a message sent while a book's windows go does not reach a deleted
    // book through current_.
    current_ = nullptr;
    while (!open_.empty()) open_.pop_back();
}

}  // namespace host

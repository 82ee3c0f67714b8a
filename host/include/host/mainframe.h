// The main window of kestrane40: the File, Edit and Books menus, the books it
// opens, and the commands it hands to the book on view.
#pragma once
#include <memory>
#include <vector>

#include "host/books.h"
#include "platform/mfcframe.h"

namespace host {

// Menu commands (the File and Edit ones are MFC's usual numbers).
constexpr UINT kFileOpen = 0xE101;
constexpr UINT kFileSave = 0xE103;
constexpr UINT kFilePrintSetup = 0xE106;
constexpr UINT kFilePrint = 0xE107;
constexpr UINT kFilePrintPreview = 0xE109;
constexpr UINT kAppExit = 0xE141;
constexpr UINT kEditCopy = 0xE122;
constexpr UINT kEditCut = 0xE123;
constexpr UINT kEditPaste = 0xE125;
constexpr UINT kEditSelectAll = 0xE12A;
constexpr UINT kEditFont = 0x8010;
constexpr UINT kFirstBook = 0x8100;      // Books menu: one command per table line
constexpr UINT kFirstBookItem = 0x8200;  // then one per book's menu item, in table order
// The control id of a book's tab window.
constexpr UINT kFirstBookWindow = 0xE900;
// Where the main window first opens (from the corner of the screen's work
// area), and its size, both cut to the work area (firstPlace).
constexpr int kWindowLeft = 40;
constexpr int kWindowTop = 40;
constexpr int kWindowWidth = 1120;
constexpr int kWindowHeight = 760;
// The main window's first rect, in screen coordinates.
RECT firstPlace();

class MainFrame : public CFrameWnd {
public:
    explicit MainFrame(std::vector<BookEntry> books);
    ~MainFrame() override;

    // Makes the window with its menus; false when it cannot be made.
    bool create(const char* title);
    // Shows the book of a table line, making it first when it is not open.
    // False (and a message box) when it cannot be made.
    bool openBook(size_t index);
    // The book on view, or null.
    HostedBook* current() const;
    size_t openCount() const { return open_.size(); }

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void OnInitMenuPopup(CMenu* popup, UINT index, BOOL sysMenu) override;
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    struct Open {
        size_t entry;
        std::unique_ptr<HostedBook> book;
    };
    HMENU buildMenu() const;
    void closeBooks();
    bool bookCommand(UINT id);
    // The menu item of a command id: its table line and its place among the
    // line's items; false for an id that is none.
    bool bookItem(UINT id, size_t* entry, size_t* item) const;

    std::vector<BookEntry> entries_;
    std::vector<Open> open_;  // in the order they were made
    HostedBook* current_ = nullptr;
};

}  // namespace host

// The books the main window opens: one line per book in the table of
// host/src/booktable.cpp, each with its menu caption and how it is made.
//
// The main window speaks to every book through HostedBook; BookOf<B> adapts
// any book class of the libraries (the `book` interface: bookShow, bookSize,
// bookCmdMsg, bookEditCopy...), so adding a book is one line:
//
//   hostBook<BookSQL>("&SQL Console"),
//   hostBook<quillardReport>("&Reports", [](BookContext& c, LONG* r) {
//       return new quillardReport(c.owner, c.id, c.find<quillardbook>(), r);
//   }).on<quillardReport>(32800, [](quillardReport& b) { b.remoteDestroy(); }),
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/mfc.h"

namespace host {

class HostedBook {
public:
    virtual ~HostedBook() = default;  // deletes the book through its own destructor
    virtual void show(bool show) = 0;
    virtual void size(UINT type, int cx, int cy) = 0;
    virtual void move(int x, int y) = 0;
    virtual BOOL cmdMsg(UINT id, int code) = 0;
    virtual BOOL preTranslate(MSG* msg) = 0;
    virtual LONG editCopy() = 0;
    virtual LONG editCut() = 0;
    virtual LONG editPaste() = 0;
    virtual LONG print() = 0;
    virtual LONG printPreview() = 0;
    virtual LONG setFont() = 0;  // the font dialog for the page on view
    virtual LONG fileOpen() = 0;
    virtual LONG fileSave() = 0;
};

template <class Book>
class BookOf : public HostedBook {
public:
    explicit BookOf(Book* book) : book_(book) {}
    ~BookOf() override { delete book_; }
    Book* book() const { return book_; }
    void show(bool show) override { book_->bookShow(show ? TRUE : FALSE); }
    void size(UINT type, int cx, int cy) override { book_->bookSize(type, cx, cy); }
    void move(int x, int y) override { book_->bookMove(x, y); }
    BOOL cmdMsg(UINT id, int code) override { return book_->bookCmdMsg(id, code, nullptr, nullptr); }
    BOOL preTranslate(MSG* msg) override { return book_->bookPreTranslateMessage(msg); }
    LONG editCopy() override { return book_->bookEditCopy(); }
    LONG editCut() override { return book_->bookEditCut(); }
    LONG editPaste() override { return book_->bookEditPaste(); }
    LONG print() override { return book_->bookPrint(); }
    LONG printPreview() override { return book_->bookPrintPreview(); }
    LONG setFont() override { return book_->bookSetFont(); }
    LONG fileOpen() override { return book_->bookFileOpen(); }
    LONG fileSave() override { return book_->bookFileSave(); }

private:
    Book* book_;
};

// What a book's constructor gets: its owner (the main window), its control
// id, and the books already open (the report book borrows the data book).
struct BookContext {
    CWnd* owner = nullptr;
    UINT id = 0;
    std::vector<HostedBook*> open;
    template <class B>
    B* find() const {
        for (HostedBook* h : open)
            if (auto* of = dynamic_cast<BookOf<B>*>(h)) return of->book();
        return nullptr;
    }
};

struct BookEntry {
    std::string caption;  // in the Books menu
    // Makes the book; a failure code in *result means it could not be made.
    std::function<std::unique_ptr<HostedBook>(BookContext& context, LONG* result)> make;
    // Commands the book's own windows send the main window (32800 from the
    // report book's remote-file dialog).
    std::vector<std::pair<UINT, std::function<void(HostedBook&)>>> commands;

    // Items of the Books menu, below the books, that act on this book (made
    // and put on view first): the report book's "Remote File Management...".
    std::vector<std::pair<std::string, std::function<void(HostedBook&, CWnd* frame)>>> items;

    template <class Book>
    BookEntry& item(std::string caption, std::function<void(Book&, CWnd*)> run) {
        items.emplace_back(std::move(caption), [run](HostedBook& h, CWnd* frame) {
            if (auto* of = dynamic_cast<BookOf<Book>*>(&h)) run(*of->book(), frame);
        });
        return *this;
    }

    template <class Book>
    BookEntry& on(UINT id, std::function<void(Book&)> run) {
        commands.emplace_back(id, [run](HostedBook& h) {
            if (auto* of = dynamic_cast<BookOf<Book>*>(&h)) run(*of->book());
        });
        return *this;
    }
};

// A table line for a book made with (owner, id, result), or with its own maker.
template <class Book>
BookEntry hostBook(std::string caption, std::function<Book*(BookContext&, LONG*)> make = nullptr) {
    // A book made otherwise (the contract book borrows the data book) gives its own maker.
    if constexpr (std::is_constructible_v<Book, CWnd*, UINT, LONG*>)
        if (!make) make = [](BookContext& c, LONG* result) { return new Book(c.owner, c.id, result); };
    return BookEntry{std::move(caption),
                     [make](BookContext& c, LONG* result) -> std::unique_ptr<HostedBook> {
                         Book* b = make(c, result);
                         return b ? std::make_unique<BookOf<Book>>(b) : nullptr;
                     },
                     {},
                     {}};
}

// The books of the libraries, in menu order; the first one opens at start.
const std::vector<BookEntry>& libraryBooks();

}  // namespace host

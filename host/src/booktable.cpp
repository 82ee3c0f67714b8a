// The books of the libraries, one line each, in the order of the Books menu;
// the first opens when the program starts. A library's book joins with a line
// such as:
//
//   hostBook<BookSQL>("&SQL Console"),
//   hostBook<quillardReport>("&Reports", [](BookContext& c, LONG* r) {
//       return new quillardReport(c.owner, c.id, c.find<quillardbook>(), r);
//   }).on<quillardReport>(32800, [](quillardReport& b) { b.remoteDestroy(); }),
//
// (32800 is what the report book's "Remote File Management" dialog posts to
// the main window when it is done.) A line's item() adds an entry below the
// books that puts the book on view and acts on it.
#include "brastow/bookpagehttp.h"
#include "brastow/booksql.h"
#include "host/books.h"
#include "ondrick/ondrickbook.h"
#include "quillard/quillardbook.h"
#include "quillard/quillardreport.h"
#include "tamsett/tamsettbook.h"

namespace host {

namespace {
// The SQL console with the FTP page as its fourth tab.
BookSQL* consoleWithFtp(BookContext& c, LONG* result) {
    LONG hr = S_OK;
    auto* console = new BookSQL(c.owner, c.id, &hr);
    if (hr == S_OK) {
        LONG made = S_OK;
        console->pPage4 = new BookPageHttp(console, "FTP", static_cast<UINT>(console->nPage4), &made);
        if (made != S_OK) {
            delete console->pPage4;
            console->pPage4 = nullptr;
        }
    }
    if (result) *result = hr;
    return console;
}
}  // namespace

const std::vector<BookEntry>& libraryBooks() {
    static const std::vector<BookEntry> books{
        hostBook<quillardbook>("&Data"),
        hostBook<quillardReport>(
            "&Reports",
            [](BookContext& c, LONG* r) { return new quillardReport(c.owner, c.id, c.find<quillardbook>(), r); })
            .on<quillardReport>(32800, [](quillardReport& b) { b.remoteDestroy(); })
            .item<quillardReport>("Remote &File Management...",
                                  [](quillardReport& b, CWnd* frame) { b.remoteCreate(frame); }),
        hostBook<BookSQL>("&SQL Console", [](BookContext& c, LONG* result) { return consoleWithFtp(c, result); }),
        // The contract book borrows the data book and its database object.
        hostBook<tamsettbook>("&Contracts",
                              [](BookContext& c, LONG* r) {
                                  quillardbook* data = c.find<quillardbook>();
                                  return new tamsettbook(c.owner, data, c.id, data ? data->m_pDatabase : nullptr, r);
                              }),
        // The tree book needs the data book's database object to be there.
        hostBook<ondrickbook>("&Map",
                              [](BookContext& c, LONG* r) {
                                  quillardbook* data = c.find<quillardbook>();
                                  return new ondrickbook(c.owner, c.id, data ? data->m_pDatabase : nullptr, r);
                              }),
    };
    return books;
}

}  // namespace host

// File > Print and Print Preview with nothing to print say so, in every
// book: a "Print" box over the book's first page, nothing printed, and the
// field that had the focus has it again.
#include <gtest/gtest.h>

#include <string>

#include "support/hostscreen.h"
#include "testsupport/printers.h"

using hosttest::HostOnScreen;

namespace {

struct Book {
    const char* menu;  // under Books
    const char* says;
};

const Book kBooks[] = {
    {"Data", "There is nothing to print on this page."},
    {"Reports", "There is no report to print: run a report first."},
    {"SQL Console", "There is nothing to print on this page."},
    {"Contracts", "There is nothing to print on this page."},
    {"Map", "There is nothing to print on this page."},
};

TEST(NothingToPrintOnScreen, EveryBookSaysSoInABox) {
    HostOnScreen host;
    testsupport::PrintedJobs printed;
    for (const Book& book : kBooks) {
        if (std::string(book.menu) != "Data") host.chooseMenu("Books", book.menu);
        for (const char* item : {"Print...", "Print Preview"}) {
            SCOPED_TRACE(std::string(book.menu) + ", File > " + item);
            const HWND focus = GetFocus();
            const desktoptest::ShownBox box = host.screen.answerBox("OK", [&] { host.chooseMenu("File", item); });
            EXPECT_EQ(box.title, "Print");
            EXPECT_EQ(box.text, book.says);
            EXPECT_EQ(GetFocus(), focus);
        }
    }
    EXPECT_TRUE(printed.all().empty());
}

}  // namespace

/*
 * Draws into a preview DC made from a printer DC, then reads the recorded pages as text and as
 * images. The preview takes its resolution and sheet size from the printer, so the same drawing
 * code serves both. Page numbers given to the preview document count from zero. The tests also
 * cover a second run on one preview DC and a source that is no printer.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "platform/gdi.h"
#include "platform/printing.h"
#include "testsupport/printers.h"
#include "testsupport/testhome.h"

TEST(Preview, PagesRenderToImages) {
    testsupport::PrintedJobs printed;
    HDC printer = CreateDC(nullptr, plat::print::kBuiltInPrinter, nullptr, nullptr);
    HDC preview = plat::print::createPreviewDC(printer);
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(GetDeviceCaps(preview, LOGPIXELSY), 600);
    EXPECT_EQ(GetDeviceCaps(preview, PHYSICALWIDTH), GetDeviceCaps(printer, PHYSICALWIDTH));
    DOCINFO doc{sizeof(DOCINFO), "Preview", nullptr, nullptr, 0};
    ASSERT_GT(StartDoc(preview, &doc), 0);
    for (const char* text : {"first page", "second page"}) {
        StartPage(preview);
        TextOut(preview, 0, 0, text, static_cast<int>(std::strlen(text)));
        EndPage(preview);
    }
    EXPECT_EQ(EndDoc(preview), 1);

    auto doc2 = plat::print::previewDocument(preview);
    ASSERT_EQ(doc2->pageCount(), 2);
    EXPECT_EQ(doc2->text(1).lines(50), std::vector<std::string>{"second page"});
    EXPECT_DOUBLE_EQ(doc2->pageWidthPt(0), 612);
    EXPECT_DOUBLE_EQ(doc2->pageHeightPt(0), 792);

    // At 72 dpi a pixel is a point, so the image has the page's size in points.
    plat::print::Image img = doc2->render(0, 72);
    ASSERT_EQ(img.width, 612);
    ASSERT_EQ(img.height, 792);
    // Ink where the text is (a quarter inch in), white elsewhere.
    auto dark = [&](int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if ((img.at(x, y) & 0xFF) < 0x80) ++n;
        return n;
    };
    EXPECT_GT(dark(18, 18, 80, 30), 10);
    // The text starts at pixel 18, so the 17 rows from 0 to 16 must be blank.
    EXPECT_EQ(dark(0, 0, 612, 17), 0);
    EXPECT_EQ(dark(0, 100, 612, 792), 0);
    EXPECT_EQ(img.at(300, 400), 0xFFFFFFFFu);

    std::string png = testsupport::tempDir() + "/page1.png";
    EXPECT_TRUE(img.savePng(png));
    EXPECT_GT(std::filesystem::file_size(png), 100u);
    // The pages are 0 and 1; asking for page 2 gives an image of zero width.
    EXPECT_EQ(doc2->render(2, 72).width, 0);

    // A preview prints nothing.
    EXPECT_TRUE(printed.all().empty());
    DeleteDC(preview);
    DeleteDC(printer);
}

TEST(Preview, AgainStartsAfresh) {
    HDC printer = CreateDC(nullptr, plat::print::kBuiltInPrinter, nullptr, nullptr);
    HDC preview = plat::print::createPreviewDC(printer);
    DOCINFO doc{sizeof(DOCINFO), "Preview", nullptr, nullptr, 0};
    // The second StartDoc drops the page of the first run, so the count below is 1 and not 2.
    for (int run = 0; run < 2; ++run) {
        StartDoc(preview, &doc);
        StartPage(preview);
        EndPage(preview);
        EndDoc(preview);
    }
    EXPECT_EQ(plat::print::previewDocument(preview)->pageCount(), 1);
    EXPECT_EQ(plat::print::createPreviewDC(GetDC(nullptr)), nullptr);  // only from a printer
    DeleteDC(preview);
    DeleteDC(printer);
}

/*
 * Checks device contexts for the screen and for the built-in printer: their measures, the printer
 * settings behind them, the mapping of points, the text metrics and the rules for starting a page.
 * Sizes are in device pixels, so the expected numbers follow from the paper size times the
 * resolution. A printer context is made from a name and an optional DEVMODE, and whatever the
 * DEVMODE does not set comes from the printer's own settings.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/gdi.h"
#include "platform/printing.h"

namespace {
// dmFields says which members count. A member set without its flag, or left at zero, does not
// override the printer's own setting.
DEVMODE withFields(DWORD fields) {
    DEVMODE dm{};
    dm.dmSize = sizeof dm;
    dm.dmFields = fields;
    return dm;
}
}  // namespace

TEST(DeviceContexts, ScreenIs96DpiWithNoPaper) {
    HDC dc = GetDC(nullptr);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 96);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 96);
    EXPECT_EQ(GetDeviceCaps(dc, PHYSICALOFFSETX), 0);
    EXPECT_EQ(GetDeviceCaps(dc, PHYSICALWIDTH), 0);
    EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASDISPLAY);
    // The screen draws from the window model: text on it is accepted and goes nowhere.
    EXPECT_TRUE(TextOut(dc, 0, 0, "x", 1));
    EXPECT_EQ(ReleaseDC(nullptr, dc), 1);
    // A released handle is no longer known, so the query gives 0 instead of the 96 from before.
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 0);

    HDC display = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    EXPECT_EQ(GetDeviceCaps(display, LOGPIXELSY), 96);
    EXPECT_TRUE(DeleteDC(display));
    // Only the first call deletes the context. The second finds nothing under the handle and
    // fails.
    EXPECT_FALSE(DeleteDC(display));
}

TEST(DeviceContexts, PrinterPageFollowsPaperAndOrientation) {
    // At 600 dpi Letter is 8.5 x 11 inches, so 5100 x 6600 pixels, and landscape swaps the two.
    // Legal is 14 inches long, which gives 8400. A4 is 210 x 297 mm: 210 / 25.4 x 600 is 4960.6,
    // rounded to 4961, and 297 mm gives 7016. At 300 dpi the Letter numbers are halved.
    struct Case {
        const char* what;
        DEVMODE dm;
        int width, height;
    } cases[] = {
        {"printer's own", withFields(0), 5100, 6600},
        {"landscape",
         [] {
             DEVMODE d = withFields(DM_ORIENTATION);
             d.dmOrientation = DMORIENT_LANDSCAPE;
             return d;
         }(),
         6600, 5100},
        {"legal",
         [] {
             DEVMODE d = withFields(DM_PAPERSIZE);
             d.dmPaperSize = DMPAPER_LEGAL;
             return d;
         }(),
         5100, 8400},
        {"A4",
         [] {
             DEVMODE d = withFields(DM_PAPERSIZE);
             d.dmPaperSize = DMPAPER_A4;
             return d;
         }(),
         4961, 7016},
        {"300 dpi",
         [] {
             DEVMODE d = withFields(DM_PRINTQUALITY | DM_YRESOLUTION);
             d.dmPrintQuality = d.dmYResolution = 300;
             return d;
         }(),
         2550, 3300},
    };
    for (const Case& c : cases) {
        HDC dc = CreateDC(nullptr, plat::print::kBuiltInPrinter, nullptr, &c.dm);
        ASSERT_NE(dc, nullptr) << c.what;
        int dpi = GetDeviceCaps(dc, LOGPIXELSX);
        EXPECT_EQ(GetDeviceCaps(dc, PHYSICALWIDTH), c.width) << c.what;
        EXPECT_EQ(GetDeviceCaps(dc, PHYSICALHEIGHT), c.height) << c.what;
        // The printer leaves a quarter inch free on each side, 150 pixels at 600 dpi. The
        // printable width of a Letter page is therefore 5100 - 300 = 4800.
        EXPECT_EQ(GetDeviceCaps(dc, PHYSICALOFFSETX), dpi / 4) << c.what;
        EXPECT_EQ(GetDeviceCaps(dc, PHYSICALOFFSETY), dpi / 4) << c.what;
        EXPECT_EQ(GetDeviceCaps(dc, HORZRES), c.width - dpi / 2) << c.what;
        EXPECT_EQ(GetDeviceCaps(dc, VERTRES), c.height - dpi / 2) << c.what;
        EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASPRINTER);
        DeleteDC(dc);
    }
}

TEST(DeviceContexts, PrinterIsFoundByNameOnly) {
    EXPECT_EQ(CreateDC(nullptr, "none", nullptr, nullptr), nullptr);
    // Neither a null name nor an empty one falls back to a default printer.
    EXPECT_EQ(CreateDC(nullptr, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(CreateDC(nullptr, "", nullptr, nullptr), nullptr);
    HDC dc = CreateDC(nullptr, "PRINT TO PDF", nullptr, nullptr);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 600);
    DeleteDC(dc);
}

TEST(DeviceContexts, DocumentPropertiesGivesThePrinterSettings) {
    // With no mode flags the call only reports how large a buffer the settings need. An unknown
    // printer gives a negative number.
    LONG size = DocumentProperties(nullptr, nullptr, plat::print::kBuiltInPrinter, nullptr, nullptr, 0);
    EXPECT_EQ(size, static_cast<LONG>(sizeof(DEVMODE)));
    EXPECT_LT(DocumentProperties(nullptr, nullptr, "none", nullptr, nullptr, 0), 0);

    DEVMODE dm{};
    ASSERT_EQ(DocumentProperties(nullptr, nullptr, plat::print::kBuiltInPrinter, &dm, nullptr, DM_OUT_BUFFER),
              IDOK_DOCPROPS);
    EXPECT_STREQ(dm.dmDeviceName, plat::print::kBuiltInPrinter);
    EXPECT_TRUE(dm.dmFields & DM_ORIENTATION);
    EXPECT_EQ(dm.dmOrientation, DMORIENT_PORTRAIT);
    EXPECT_EQ(dm.dmPaperSize, DMPAPER_LETTER);

    // Only the orientation is flagged, so the zero paper size in this DEVMODE is ignored and
    // Letter stays in the merged result.
    DEVMODE landscape = withFields(DM_ORIENTATION);
    landscape.dmOrientation = DMORIENT_LANDSCAPE;
    DEVMODE merged{};
    DocumentProperties(nullptr, nullptr, plat::print::kBuiltInPrinter, &merged, &landscape,
                       DM_IN_BUFFER | DM_OUT_BUFFER);
    EXPECT_EQ(merged.dmOrientation, DMORIENT_LANDSCAPE);
    EXPECT_EQ(merged.dmPaperSize, DMPAPER_LETTER);
}

TEST(DeviceContexts, ViewportOriginMovesLogicalPoints) {
    CDC dc;
    ASSERT_TRUE(dc.CreateDC(nullptr, plat::print::kBuiltInPrinter, nullptr, nullptr));
    int offX = dc.GetDeviceCaps(PHYSICALOFFSETX);
    int offY = dc.GetDeviceCaps(PHYSICALOFFSETY);
    // The call returns the origin that was set before. Moving it back by the offsets makes logical
    // points count from the paper's corner and not from the printable area.
    EXPECT_EQ(dc.SetViewportOrg(-offX, -offY), CPoint(0, 0));
    CPoint p(offX + 10, offY + 20);
    dc.LPtoDP(&p);
    EXPECT_EQ(p, CPoint(10, 20));
    CRect r(0, 0, 100, 100);
    // The way back subtracts the origin: 0 - (-offX) is offX.
    dc.DPtoLP(&r);
    EXPECT_EQ(r, CRect(offX, offY, offX + 100, offY + 100));
    EXPECT_EQ(dc.GetViewportOrg(), CPoint(-offX, -offY));
}

TEST(DeviceContexts, DeterministicMetricsByDefault) {
    CDC dc;
    ASSERT_TRUE(dc.CreateDC(nullptr, plat::print::kBuiltInPrinter, nullptr, nullptr));
    // A printer starts with a 10-point fixed face.
    TEXTMETRIC tm{};
    ASSERT_TRUE(dc.GetTextMetrics(&tm));
    // 10 points at 600 dpi are about 83 pixels, and a Courier character is 0.6 of that wide, so
    // 50. Five characters then take 250.
    EXPECT_EQ(tm.tmAveCharWidth, 50);
    EXPECT_EQ(dc.GetTextExtent(CString("12345")).cx, 250);
    char face[LF_FACESIZE];
    // The result counts the null: 11 characters and 1.
    EXPECT_EQ(dc.GetTextFace(sizeof face, face), 12);
    EXPECT_STREQ(face, "Courier New");
}

TEST(DeviceContexts, NothingIsDrawnOutsideAPage) {
    HDC dc = CreateDC(nullptr, plat::print::kBuiltInPrinter, nullptr, nullptr);
    EXPECT_FALSE(TextOut(dc, 0, 0, "x", 1));
    // The order is StartDoc, StartPage, drawing, EndPage, EndDoc. Without an open document there
    // is neither a page to start nor a document to end.
    EXPECT_EQ(StartPage(dc), SP_ERROR);  // no document
    EXPECT_EQ(EndDoc(dc), SP_ERROR);
    // An information context answers questions about the printer, but no document can be started
    // on it.
    HDC info = CreateIC(nullptr, plat::print::kBuiltInPrinter, nullptr, nullptr);
    EXPECT_EQ(GetDeviceCaps(info, LOGPIXELSY), 600);
    DOCINFO doc{sizeof(DOCINFO), "x", nullptr, nullptr, 0};
    EXPECT_EQ(StartDoc(info, &doc), SP_ERROR);
    DeleteDC(info);
    DeleteDC(dc);
}

TEST(DeviceContexts, MulDivRoundsHalvesAwayFromZero) {
    // -5 x 3 / 2 is -7.5 and becomes -8, and 7 / 2 is 3.5 and becomes 4. A zero divisor or a
    // result too large for an int gives -1, so -1 alone does not tell an error from a true result.
    struct Case {
        int a, b, c, r;
    } cases[] = {
        {600, 100, 720, 83}, {96, 80, 720, 11}, {96, 100, 720, 13}, {-5, 3, 2, -8},
        {5, -3, 2, -8},      {7, 1, 2, 4},      {1, 1, 0, -1},      {0x7FFFFFFF, 2, 1, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.r) << c.a << "*" << c.b << "/" << c.c;
}

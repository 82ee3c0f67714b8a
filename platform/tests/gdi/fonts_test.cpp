/*
 * Checks fonts from creation to deletion: what a handle gives back, when it dies, how heights
 * follow the device and how text is measured. Most tests make a font, select it into a device
 * context or read it back with GetObject, then delete it and check what the handle still answers.
 * Tests that depend on true glyph widths first hold a RealFonts object, which switches the
 * process-wide text source until the test ends; the others run on the source already in place.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/gdi.h"

namespace {

// Fields not set here stay zero, so width, character set and pitch are left open. The name is
// copied unchecked and must fit the 32-byte field, its null included.
LOGFONT face(const char* name, LONG height, LONG weight = FW_NORMAL) {
    LOGFONT lf{};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    std::strcpy(lf.lfFaceName, name);
    return lf;
}

// The real faces for the length of a test.
struct RealFonts {
    // The text source is shared by the whole process. Undoing it in the destructor also covers a
    // test that a failed ASSERT leaves early.
    RealFonts() { plat::text::install(&plat::text::fontconfig()); }
    ~RealFonts() { plat::text::install(nullptr); }
};

}  // namespace

TEST(Fonts, LogFontComesBackWhole) {
    HFONT f = CreateFont(-11, -7, 0, 0, FW_BOLD, TRUE, FALSE, TRUE, ANSI_CHARSET, OUT_CHARACTER_PRECIS,
                         CLIP_CHARACTER_PRECIS, PROOF_QUALITY, FIXED_PITCH | FF_MODERN, "Courier New");
    ASSERT_NE(f, nullptr);
    // With no buffer the call only answers the size: five 4-byte numbers, eight single bytes and a
    // 32-byte name make 60.
    EXPECT_EQ(GetObject(f, 0, nullptr), 60);
    LOGFONT lf;
    // Filled with a pattern so that a field GetObject failed to write would show up as 0xAB bytes,
    // not pass as a zero.
    std::memset(&lf, 0xAB, sizeof lf);
    ASSERT_EQ(GetObject(f, sizeof lf, &lf), 60);
    EXPECT_EQ(lf.lfHeight, -11);
    EXPECT_EQ(lf.lfWidth, -7);
    EXPECT_EQ(lf.lfWeight, FW_BOLD);
    EXPECT_EQ(lf.lfItalic, 1);
    EXPECT_EQ(lf.lfUnderline, 0);
    EXPECT_EQ(lf.lfStrikeOut, 1);
    EXPECT_EQ(lf.lfOutPrecision, OUT_CHARACTER_PRECIS);
    EXPECT_EQ(lf.lfQuality, PROOF_QUALITY);
    EXPECT_EQ(lf.lfPitchAndFamily, FIXED_PITCH | FF_MODERN);
    EXPECT_STREQ(lf.lfFaceName, "Courier New");

    HFONT copy = CreateFontIndirect(&lf);
    LOGFONT back{};
    GetObject(copy, sizeof back, &back);
    // The layout has no padding, so comparing all 60 bytes is sound. It also covers the bytes
    // after the end of the face name.
    EXPECT_EQ(std::memcmp(&back, &lf, sizeof lf), 0);

    EXPECT_TRUE(DeleteObject(f));
    EXPECT_FALSE(DeleteObject(f));  // gone: not a live object any more
    EXPECT_EQ(GetObject(f, sizeof lf, &lf), 0);
    EXPECT_TRUE(DeleteObject(copy));
}

TEST(Fonts, LongFaceNameIsCutToTheField) {
    HFONT f = CreateFont(-10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                         "A face name that is much longer than thirty-one characters");
    LOGFONT lf{};
    GetObject(f, sizeof lf, &lf);
    // The field holds 32 bytes, so 31 characters are kept and the last byte is the null.
    EXPECT_EQ(std::strlen(lf.lfFaceName), 31u);
    DeleteObject(f);
}

TEST(Fonts, PointFontHeightFollowsTheDevice) {
    struct Case {
        int tenths;
        bool printer;
        // Tenths of a point times dpi over 720, rounded to nearest and negated. At 96 dpi 80
        // tenths give 10.67, so -11; at the printer's 600 dpi they give 66.67, so -67.
        LONG height;
    } cases[] = {
        {80, false, -11}, {100, false, -13}, {120, false, -16}, {160, false, -21}, {80, true, -67}, {100, true, -83},
    };
    CDC printer;
    ASSERT_TRUE(printer.CreateDC(nullptr, "Print to PDF", nullptr, nullptr));
    for (const Case& c : cases) {
        CFont font;
        ASSERT_TRUE(font.CreatePointFont(c.tenths, "Courier New", c.printer ? &printer : nullptr));
        LOGFONT lf{};
        font.GetLogFont(&lf);
        EXPECT_EQ(lf.lfHeight, c.height) << c.tenths << (c.printer ? " on the printer" : " on the screen");
        EXPECT_STREQ(lf.lfFaceName, "Courier New");
        EXPECT_EQ(lf.lfCharSet, DEFAULT_CHARSET);
    }
    CFont none;
    // Without a face name nothing is created and the wrapper stays empty.
    EXPECT_FALSE(none.CreatePointFont(100, nullptr));
    EXPECT_EQ(none.m_hObject, nullptr);
}

TEST(Fonts, StockSystemFontIsNeverDeleted) {
    HGDIOBJ sys = GetStockObject(SYSTEM_FONT);
    ASSERT_NE(sys, nullptr);
    EXPECT_EQ(GetStockObject(SYSTEM_FONT), sys);
    LOGFONT lf{};
    ASSERT_EQ(GetObject(sys, sizeof lf, &lf), 60);
    EXPECT_STREQ(lf.lfFaceName, "System");
    // Deleting a stock object reports success but does nothing: the next two checks find the
    // handle as alive as before.
    EXPECT_TRUE(DeleteObject(sys));
    EXPECT_EQ(GetObject(sys, sizeof lf, &lf), 60);
    EXPECT_EQ(GetObjectType(sys), OBJ_FONT);
    EXPECT_EQ(GetStockObject(12345), nullptr);
}

TEST(Fonts, FontDeletedWhileSelectedLivesUntilDeselected) {
    HDC dc = CreateDC(nullptr, "Print to PDF", nullptr, nullptr);
    LOGFONT lf = face("Arial", -100);
    HFONT f = CreateFontIndirect(&lf);
    HGDIOBJ before = SelectObject(dc, f);
    ASSERT_NE(before, nullptr);
    EXPECT_TRUE(DeleteObject(f));
    // Still what the context draws with.
    TEXTMETRIC tm{};
    ASSERT_TRUE(GetTextMetrics(dc, &tm));
    // A negative height asks for 100 units without internal leading, so a cell of exactly 100
    // means these metrics add none.
    EXPECT_EQ(tm.tmHeight, 100);
    // Selecting the earlier font back still returns the deleted handle, and only this lets go of
    // it: the GetObject call that follows finds nothing.
    EXPECT_EQ(SelectObject(dc, before), f);
    EXPECT_EQ(GetObject(f, sizeof lf, &lf), 0);
    DeleteDC(dc);
}

TEST(Fonts, WrappersFollowTheirHandles) {
    CFont font;
    LOGFONT lf = face("Courier New", -13);
    ASSERT_TRUE(font.CreateFontIndirect(&lf));
    // A handle owned by a CFont leads back to that same object, not to a new wrapper.
    EXPECT_EQ(CFont::FromHandle(font), &font);

    HFONT raw = CreateFontIndirect(&lf);
    // A handle no CFont owns gets a temporary wrapper, and asking again returns the same one. The
    // pointer must not be used once the font is deleted.
    CFont* temp = CFont::FromHandle(raw);
    ASSERT_NE(temp, nullptr);
    EXPECT_EQ(CFont::FromHandle(raw), temp);
    LOGFONT back{};
    EXPECT_EQ(temp->GetLogFont(&back), 60);
    EXPECT_TRUE(DeleteObject(raw));  // takes its temporary wrapper with it

    // From here the caller owns the handle, and the destructor of font has nothing left to delete.
    HFONT detached = static_cast<HFONT>(font.Detach());
    EXPECT_EQ(font.m_hObject, nullptr);
    EXPECT_EQ(GetObject(detached, 0, nullptr), 60);  // detaching does not delete
    DeleteObject(detached);
}

TEST(Fonts, WindowsFacesResolveToLiberation) {
    struct Case {
        const char* face;
        const char* family;
    } cases[] = {
        {"Courier New", "Liberation Mono"},   {"courier new", "Liberation Mono"},      {"Arial", "Liberation Sans"},
        {"MS Sans Serif", "Liberation Sans"}, {"Times New Roman", "Liberation Serif"},
    };
    for (const Case& c : cases) EXPECT_EQ(plat::gdi::resolvedFamily(face(c.face, -13)), c.family) << c.face;
    // No face name here: the fixed pitch alone has to lead to the monospaced family.
    LOGFONT fixed{};
    fixed.lfPitchAndFamily = FIXED_PITCH;
    EXPECT_EQ(plat::gdi::resolvedFamily(fixed), "Liberation Mono");
    EXPECT_NE(plat::gdi::resolvedFile(face("Arial", -13, FW_BOLD)).find("Bold"), std::string::npos);
}

TEST(Fonts, CourierNewTenPointAt600DpiIsSixPointsACharacter) {
    RealFonts real;
    CDC dc;
    ASSERT_TRUE(dc.CreateDC(nullptr, "Print to PDF", nullptr, nullptr));
    ASSERT_EQ(dc.GetDeviceCaps(LOGPIXELSY), 600);
    CFont font;
    // Integer division gives 6000 / 72 = 83, which is the height checked below once internal
    // leading is taken off the cell.
    ASSERT_TRUE(font.CreateFont(-(600 * 10 / 72), 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_CHARACTER_PRECIS,
                                CLIP_CHARACTER_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "Courier New"));
    CFont* old = dc.SelectObject(&font);
    ASSERT_NE(old, nullptr);
    TEXTMETRIC tm{};
    ASSERT_TRUE(dc.GetTextMetrics(&tm));
    // 6 points at 600 dpi: 50 dots a character.
    EXPECT_EQ(tm.tmAveCharWidth, 50);
    EXPECT_EQ(tm.tmMaxCharWidth, 50);
    EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
    EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 83);
    EXPECT_EQ(tm.tmPitchAndFamily & TMPF_FIXED_PITCH, 0);  // the Win32 bit means variable pitch
    // The text has 22 characters, so the extent is 22 * 50 = 1100 dots wide and one cell high.
    EXPECT_EQ(dc.GetTextExtent("Irrigation shares 2026"), CSize(22 * 50, tm.tmHeight));
    INT widths[4];
    ASSERT_TRUE(dc.GetCharWidth('A', 'D', widths));
    for (INT w : widths) EXPECT_EQ(w, 50);
    // The font is declared after dc and so destroyed first; it has to be deselected before that.
    dc.SelectObject(old);
}

TEST(Fonts, ProportionalFacesMeasureEachCharacter) {
    RealFonts real;
    HDC dc = GetDC(nullptr);
    LOGFONT lf = face("Arial", -13);
    HFONT f = CreateFontIndirect(&lf);
    HGDIOBJ old = SelectObject(dc, f);
    SIZE narrow{}, wide{};
    GetTextExtentPoint32(dc, "iiii", 4, &narrow);
    GetTextExtentPoint32(dc, "WWWW", 4, &wide);
    // The factor of two leaves room for rounding while still failing if both letters had one
    // common width.
    EXPECT_LT(narrow.cx * 2, wide.cx);
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    EXPECT_NE(tm.tmPitchAndFamily & TMPF_FIXED_PITCH, 0);
    SelectObject(dc, old);
    DeleteObject(f);
    ReleaseDC(nullptr, dc);
}

TEST(Fonts, WidthStretchesTheAverageCharacter) {
    RealFonts real;
    LOGFONT lf = face("Courier New", -83);
    // At this height the face is 50 wide by itself, as the ten-point test shows. Asking for 25
    // halves it, so four characters take 100.
    lf.lfWidth = 25;
    plat::text::Metrics m = plat::text::current().metrics(lf, 600);
    EXPECT_EQ(m.aveCharWidth, 25);
    EXPECT_EQ(plat::text::current().textWidth(lf, 600, "XXXX"), 100);
    lf.lfWidth = -25;  // the sign does not matter
    EXPECT_EQ(plat::text::current().textWidth(lf, 600, "XXXX"), 100);
}

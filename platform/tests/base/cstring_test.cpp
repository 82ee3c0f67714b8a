/*
 * Checks CString's cutting, searching and in-place editing, and the two calls that carry state
 * between steps, GetBuffer and Tokenize.
 */
#include <gtest/gtest.h>

#include "platform/cstring.h"

TEST(CString, ExtractsSearchesAndTrimsAsMfcDoes) {
    CString s("  Moab, UT  ");
    s.Trim();
    EXPECT_EQ(s, "Moab, UT");
    EXPECT_EQ(s.Left(4), "Moab");
    EXPECT_EQ(s.Right(2), "UT");
    EXPECT_EQ(s.Mid(6), "UT");
    EXPECT_EQ(s.Mid(6, 1), "U");
    // Positions and counts past the 8 characters are clamped: position 40 gives an empty string, a
    // count of 40 the whole one.
    EXPECT_EQ(s.Mid(40), "");
    EXPECT_EQ(s.Left(40), "Moab, UT");
    EXPECT_EQ(s.Find(','), 4);
    EXPECT_EQ(s.Find("UT"), 6);
    EXPECT_EQ(s.Find("zz"), -1);
    EXPECT_EQ(s.ReverseFind('a'), 2);
    EXPECT_EQ(s.CompareNoCase("MOAB, ut"), 0);
    EXPECT_LT(CString("abc").Compare("abd"), 0);
}

TEST(CString, ChangesInPlace) {
    CString s("O'Neill; Bend");
    EXPECT_EQ(s.Replace("'", "''"), 1);
    EXPECT_EQ(s, "O''Neill; Bend");
    s.Format("%s=%5.2f", "x", 2.5);
    EXPECT_EQ(s, "x= 2.50");
    s.Insert(0, "[");
    s += ']';
    EXPECT_EQ(s, "[x= 2.50]");
    s.Delete(0, 1);
    EXPECT_EQ(s.Remove(' '), 1);
    EXPECT_EQ(s, "x=2.50]");
}

TEST(CString, BufferWritesTakeTheirLengthOnRelease) {
    CString s;
    char* p = s.GetBuffer(24);
    std::snprintf(p, 24, "%s", "Lehi");
    // Takes the length from the null that snprintf wrote, so it is 4 and not the 24 asked for.
    s.ReleaseBuffer();
    EXPECT_EQ(s.GetLength(), 4);
    EXPECT_EQ(s, "Lehi");
    int start = 0;
    CString list("a,b,,c");
    EXPECT_EQ(list.Tokenize(",", start), "a");
    EXPECT_EQ(list.Tokenize(",", start), "b");
    // The empty field between the two commas is skipped. start carries the position from call to
    // call and becomes -1 once nothing is left.
    EXPECT_EQ(list.Tokenize(",", start), "c");
    EXPECT_EQ(list.Tokenize(",", start), "");
    EXPECT_EQ(start, -1);
}

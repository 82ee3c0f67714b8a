/*
 * Pins how CBrastowApp keeps strings, integers and raw structures in the brastow40 section of the
 * profile. Values are written through the application object, then read back through it or
 * straight from the file with stored(). The cases centre on the edges: absent against empty, null
 * arguments, over-long text, and structures of the wrong size.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "brastow/brastowapp.h"
#include "platform/profile.h"

namespace {
// The section as the profile file holds it, read past CBrastowApp.
std::optional<std::string> stored(const char* key) {
    // An absent key gives nullopt and an empty one gives "", a difference that getProfileString
    // hides when the default is empty as well.
    return plat::profile::read(plat::profile::winIniPath(), "brastow40", key);
}
const char* const kNull = nullptr;
}  // namespace

TEST(ProfileSettings, AbsentKeysGiveTheDefaultAndEmptyValuesStayEmpty) {
    CBrastowApp& app = BrastowApp;
    EXPECT_EQ(app.getProfileString("DecimalPlaces", "2"), "2");
    EXPECT_EQ(stored("DecimalPlaces"), std::nullopt);  // reading writes nothing
    EXPECT_TRUE(app.writeProfileString("DecimalPlaces", ""));
    EXPECT_EQ(app.getProfileString("DecimalPlaces", "2"), "");
    EXPECT_EQ(stored("DecimalPlaces"), "");
    // The other spelling must overwrite the existing entry, not add a second one beside it.
    EXPECT_TRUE(app.writeProfileString(CString("decimalplaces"), CString("3")));  // keys ignore case
    EXPECT_EQ(app.getProfileString(CString("DECIMALPLACES"), CString("2")), "3");
    EXPECT_EQ(app.getProfileInt("DecimalPlaces", 2), 3);
    EXPECT_EQ(app.getProfileInt("Missing", 5), 5);
    app.writeProfileString("logfilesizeMB", "1048576 bytes");
    // Reading the number stops at the first character that is not a digit, so " bytes" is ignored.
    EXPECT_EQ(app.getProfileInt(CString("logfilesizeMB"), 0), 1048576);

    // every application object reads and writes the same section
    CBrastowApp other;
    EXPECT_EQ(other.getProfileString("DecimalPlaces", "2"), "3");
}

TEST(ProfileSettings, NullPointersAnswerEmptyFalseOrZeroAndTouchNothing) {
    CBrastowApp& app = BrastowApp;
    // A known value goes in first: if one of the refused writes of "0" got through, the check at
    // the end would see it.
    app.writeProfileString("UseTitles", "1");
    const CString key("UseTitles"), text("0");

    EXPECT_EQ(app.getProfileString(kNull, "x"), "");
    EXPECT_EQ(app.getProfileString("UseTitles", kNull), "");  // even though the key exists
    EXPECT_EQ(app.getProfileString(key, kNull), "");
    EXPECT_EQ(app.getProfileString(kNull, text), "");
    EXPECT_EQ(app.getProfileInt(kNull, 5), 0);  // 0, not the default

    EXPECT_FALSE(app.writeProfileString(kNull, "0"));
    EXPECT_FALSE(app.writeProfileString("UseTitles", kNull));
    EXPECT_FALSE(app.writeProfileString(key, kNull));
    EXPECT_FALSE(app.writeProfileString(kNull, text));

    char buffer[8] = {};
    // Only one argument is null in each of these calls, so the refusal can be traced to that
    // argument.
    EXPECT_FALSE(app.writePrivateProfileStruct(kNull, buffer, 8));
    EXPECT_FALSE(app.writePrivateProfileStruct("Font", nullptr, 8));
    EXPECT_FALSE(app.writePrivateProfileStruct(CString("Font"), nullptr, 8));
    EXPECT_FALSE(app.getPrivateProfileStruct(kNull, buffer, 8));
    EXPECT_FALSE(app.getPrivateProfileStruct("UseTitles", nullptr, 8));
    EXPECT_FALSE(app.getPrivateProfileStruct(key, nullptr, 8));

    EXPECT_EQ(stored("UseTitles"), "1");
    EXPECT_EQ(stored("Font"), std::nullopt);
}

TEST(ProfileSettings, LongValuesAreCutAndFailedWritesReportFalse) {
    CBrastowApp& app = BrastowApp;
    const std::string letterHead(5000, 'L');
    // The write reports success for all 5000 characters, yet only the first 4094 come back.
    // Callers cannot learn of the cut from the return value.
    EXPECT_TRUE(app.writeProfileString("LetterHead", letterHead.c_str()));
    EXPECT_EQ(app.getProfileString("LetterHead", "LetterHead").str(), letterHead.substr(0, 4094));
    // Exactly 4094 characters survive whole, so the limit is inclusive.
    const std::string exact(4094, 'x');
    app.writeProfileString("LetterHead", exact.c_str());
    EXPECT_EQ(app.getProfileString("LetterHead", "").str(), exact);

    // a line break cannot be stored in the profile: the write fails and the value stays
    EXPECT_FALSE(app.writeProfileString("LetterHead", "two\nlines"));
    EXPECT_EQ(app.getProfileString("LetterHead", "").str(), exact);
}

TEST(ProfileSettings, StructuresReadBackOnlyIntoTheirOwnSize) {
    CBrastowApp& app = BrastowApp;
    // Zeroing the whole structure gives the bytes after "Arial" in the face name a defined value;
    // the memcmp below compares those too.
    LOGFONT font = {};
    font.lfHeight = -16;
    font.lfWeight = FW_BOLD;
    font.lfItalic = 1;
    std::strcpy(font.lfFaceName, "Arial");
    ASSERT_TRUE(app.writePrivateProfileStruct("LetterHeadFontLog", &font, sizeof font));

    unsigned char bigger[61] = {};
    // A LOGFONT takes 60 bytes: five 4-byte numbers, eight single bytes and a 32-character face
    // name. 59 and 61 miss it by one on either side, and the buffer holds 61, so even a wrongly
    // accepted read would stay inside it.
    EXPECT_FALSE(app.getPrivateProfileStruct("LetterHeadFontLog", bigger, 59));
    EXPECT_FALSE(app.getPrivateProfileStruct("LetterHeadFontLog", bigger, 61));
    LOGFONT back;
    // Filled with a pattern so that bytes the read leaves alone cannot pass for stored zeros.
    std::memset(&back, 0x5A, sizeof back);
    ASSERT_TRUE(app.getPrivateProfileStruct(CString("LetterHeadFontLog"), &back, sizeof back));
    EXPECT_EQ(std::memcmp(&back, &font, sizeof font), 0);
    EXPECT_FALSE(app.getPrivateProfileStruct("FontRequestLetterHeadFontLog", &back, sizeof back));
    EXPECT_FALSE(app.getPrivateProfileStruct("LetterHeadFontLog", &back, -1));
}

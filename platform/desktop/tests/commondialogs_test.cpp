// The printing layer's common dialogs as Qt shows them: a file chosen by
// typing its name, a font confirmed with OK, a cancelled print dialog.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "desktoptest/look.h"
#include "desktoptest/screen.h"
#include "platform/commondialogs.h"
#include "platform/paths.h"
#include "testsupport/testhome.h"

using desktoptest::Screen;

// Drives the modal common dialogs from inside their own event loops. Each test first registers a
// callback with whenOpen, then makes the call that blocks until its dialog closes, so the callback
// has to be in place beforehand. The callback acts on the Qt widgets, and the test then checks
// what came back through the Windows-style structure or class.
TEST(CommonDialogs, AFileChosenByTypingItsNameComesBackInWindowsForm) {
    Screen screen;
    std::filesystem::path folder = std::filesystem::path(testsupport::tempDir()) / "reports";
    std::filesystem::create_directories(folder);
    // OFN_FILEMUSTEXIST accepts only an existing file, so the name typed below needs one on disk.
    std::ofstream(folder / "Corlith40.db") << "x";
    desktoptest::whenOpen<QFileDialog>("the file dialog", [](QFileDialog* dlg) {
        auto* name = dlg->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        QTest::keyClicks(name, "Corlith40.db");
        QTest::keyClick(name, Qt::Key_Return);
    });
    char file[MAX_PATH] = {};
    std::string initial = plat::paths::toWindows(folder.string());
    OPENFILENAME ofn{};
    ofn.lStructSize = sizeof ofn;
    // Label and pattern are separate null-terminated strings, and an empty string ends the list.
    ofn.lpstrFilter = "Databases\0*.db\0\0";
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    ofn.lpstrInitialDir = initial.c_str();
    ofn.Flags = OFN_FILEMUSTEXIST | OFN_NOCHANGEDIR;
    ASSERT_TRUE(GetOpenFileName(&ofn));
    EXPECT_EQ(std::string(file), initial + "\\Corlith40.db");
    EXPECT_EQ(plat::paths::toLinux(file), (folder / "Corlith40.db").string());
}

TEST(CommonDialogs, AFontConfirmedWithOkAndAPrintDialogCancelled) {
    Screen screen;
    desktoptest::whenOpen<QFontDialog>("the font dialog", [](QFontDialog* dlg) {
        auto* buttons = dlg->findChild<QDialogButtonBox*>();
        ASSERT_NE(buttons, nullptr);
        QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    LOGFONT lf{};
    std::strcpy(lf.lfFaceName, "Courier New");
    lf.lfWeight = FW_BOLD;
    // CF_INITTOLOGFONTSTRUCT starts the dialog from lf, which is how bold survives an OK with
    // nothing else touched.
    CFontDialog font(&lf, CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT);
    // Counted in tenths of a point, so 100 means 10 pt; GetSize uses the same unit.
    font.m_cf.iPointSize = 100;
    ASSERT_EQ(font.DoModal(), IDOK);
    EXPECT_EQ(font.GetSize(), 100);
    EXPECT_TRUE(font.IsBold());
    EXPECT_FALSE(font.GetFaceName().IsEmpty());

    // Escape rejects a QDialog, which DoModal reports as IDCANCEL.
    desktoptest::whenOpen<QDialog>("the print dialog", [](QDialog* dlg) { QTest::keyClick(dlg, Qt::Key_Escape); });
    CPrintDialog print(FALSE);
    EXPECT_EQ(print.DoModal(), IDCANCEL);
}

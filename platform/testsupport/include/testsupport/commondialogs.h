// Scripted answers to the common dialogs (file, font, print, preview), given
// through the headless backend's responders. Each kind has its queue of
// answers, taken in order; a file, font or print dialog that finds none fails
// the test and is cancelled, a preview without one is closed. Answers never
// used fail the test too. Every request is kept, as the dialog asked it, for
// the test to look at (title, filters, flags, the complaint about a refused
// answer). Make it after a TestDesktop, which clears the responders.
#pragma once
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/commondialogs.h"

namespace testsupport {

struct PrintChoice {
    std::string printer;    // empty: the one the dialog starts on
    SHORT orientation = 0;  // 0: as it starts
    WORD copies = 1;
    DWORD range = PD_ALLPAGES;  // or PD_PAGENUMS with the pages below, or PD_SELECTION
    WORD fromPage = 0;
    WORD toPage = 0;
};

class CommonDialogs {
public:
    CommonDialogs();
    ~CommonDialogs();
    CommonDialogs(const CommonDialogs&) = delete;
    CommonDialogs& operator=(const CommonDialogs&) = delete;

    // A path in Windows form, a full Linux path, or a name in the dialog's
    // folder; the filter chosen (1-based, 0 leaves the dialog's).
    CommonDialogs& chooseFile(std::string path, int filter = 0);
    CommonDialogs& cancelFile();
    CommonDialogs& chooseFont(std::string face, int tenths, LONG weight = FW_NORMAL, bool italic = false,
                              bool underline = false, bool strikeOut = false, COLORREF color = 0);
    CommonDialogs& cancelFont();
    CommonDialogs& choosePrint(PrintChoice choice = {});
    CommonDialogs& cancelPrint();
    // Closes the preview; `print` presses its Print button first.
    CommonDialogs& closePreview(bool print = false);

    const std::vector<plat::dialogs::FileRequest>& files() const { return files_; }
    const std::vector<plat::dialogs::FontRequest>& fonts() const { return fonts_; }
    const std::vector<plat::dialogs::PrintRequest>& prints() const { return prints_; }
    const std::vector<plat::dialogs::PreviewRequest>& previews() const { return previews_; }

private:
    bool answer(plat::dialogs::RequestBase& request);

    struct FileAnswer {
        bool ok;
        std::string path;
        int filter;
    };
    struct FontAnswer {
        bool ok;
        LOGFONT font;
        int tenths;
        COLORREF color;
    };
    struct PrintAnswer {
        bool ok;
        PrintChoice choice;
    };
    std::deque<FileAnswer> fileAnswers_;
    std::deque<FontAnswer> fontAnswers_;
    std::deque<PrintAnswer> printAnswers_;
    std::deque<bool> previewAnswers_;
    std::vector<plat::dialogs::FileRequest> files_;
    std::vector<plat::dialogs::FontRequest> fonts_;
    std::vector<plat::dialogs::PrintRequest> prints_;
    std::vector<plat::dialogs::PreviewRequest> previews_;
};

}  // namespace testsupport

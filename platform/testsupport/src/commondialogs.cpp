/*
 * Plays the user for the common dialogs: test calls queue answers, and a responder set for each
 * dialog kind takes them when a dialog asks. The four responders all lead to one function, which
 * tells the kinds apart by the request's type, keeps a copy of the request and writes the front
 * answer into it. Queues are separate, so order matters only within a kind. Answers must be queued
 * before the code under test opens the dialog.
 */
#include "testsupport/commondialogs.h"

#include <gtest/gtest.h>

#include <cstring>

namespace testsupport {

namespace {
constexpr const char* kKinds[] = {"file", "font", "print", "preview"};
}

CommonDialogs::CommonDialogs() {
    // The responders hold this object's address, so it has to outlive every dialog that is opened
    // while they are set.
    for (const char* kind : kKinds)
        plat::ui::headless().setCommonResponder(kind, [this](plat::ui::CommonDialogRequest& r) { return answer(r); });
}

CommonDialogs::~CommonDialogs() {
    // Queued cancels count as well: one cancelFile() that no dialog took is reported as 1.
    auto unused = fileAnswers_.size() + fontAnswers_.size() + printAnswers_.size() + previewAnswers_.size();
    if (unused) ADD_FAILURE() << unused << " scripted dialog answer(s) never used";
    // Replaces the responders that point to this object; a later request is simply refused.
    for (const char* kind : kKinds)
        plat::ui::headless().setCommonResponder(kind, [](plat::ui::CommonDialogRequest&) { return false; });
}

CommonDialogs& CommonDialogs::chooseFile(std::string path, int filter) {
    fileAnswers_.push_back({true, std::move(path), filter});
    return *this;
}
CommonDialogs& CommonDialogs::cancelFile() {
    fileAnswers_.push_back({false, {}, 0});
    return *this;
}
CommonDialogs& CommonDialogs::chooseFont(std::string face, int tenths, LONG weight, bool italic, bool underline,
                                         bool strikeOut, COLORREF color) {
    LOGFONT lf{};
    // Copies at most LF_FACESIZE - 1 characters; the zeroed struct supplies the terminator, so a
    // longer face name is cut.
    std::strncpy(lf.lfFaceName, face.c_str(), LF_FACESIZE - 1);
    lf.lfWeight = weight;
    lf.lfItalic = italic;
    lf.lfUnderline = underline;
    lf.lfStrikeOut = strikeOut;
    fontAnswers_.push_back({true, lf, tenths, color});
    return *this;
}
CommonDialogs& CommonDialogs::cancelFont() {
    fontAnswers_.push_back({false, {}, 0, 0});
    return *this;
}
CommonDialogs& CommonDialogs::choosePrint(PrintChoice choice) {
    printAnswers_.push_back({true, std::move(choice)});
    return *this;
}
CommonDialogs& CommonDialogs::cancelPrint() {
    printAnswers_.push_back({false, {}});
    return *this;
}
CommonDialogs& CommonDialogs::closePreview(bool print) {
    previewAnswers_.push_back(print);
    return *this;
}

bool CommonDialogs::answer(plat::dialogs::RequestBase& request) {
    if (auto* r = dynamic_cast<plat::dialogs::FileRequest*>(&request)) {
        // Copied before the answer is written in, so files() shows what the dialog asked and not
        // what it got.
        files_.push_back(*r);
        if (fileAnswers_.empty()) {
            ADD_FAILURE() << "file dialog \"" << r->title << "\" without a scripted answer: cancelled";
            return false;
        }
        FileAnswer a = fileAnswers_.front();
        fileAnswers_.pop_front();
        r->path = a.path;
        r->chosenFilter = a.filter;
        return a.ok;
    }
    if (auto* r = dynamic_cast<plat::dialogs::FontRequest*>(&request)) {
        fonts_.push_back(*r);
        if (fontAnswers_.empty()) {
            ADD_FAILURE() << "font dialog without a scripted answer: cancelled";
            return false;
        }
        FontAnswer a = fontAnswers_.front();
        fontAnswers_.pop_front();
        r->font = a.font;
        r->pointSize = a.tenths;
        r->color = a.color;
        return a.ok;
    }
    if (auto* r = dynamic_cast<plat::dialogs::PrintRequest*>(&request)) {
        prints_.push_back(*r);
        if (printAnswers_.empty()) {
            ADD_FAILURE() << "print dialog without a scripted answer: cancelled";
            return false;
        }
        PrintAnswer a = printAnswers_.front();
        printAnswers_.pop_front();
        // An empty printer or a zero orientation leaves the dialog's own value; copies, range and
        // pages are overwritten regardless, even by a cancel.
        if (!a.choice.printer.empty()) r->printer = a.choice.printer;
        if (a.choice.orientation) {
            r->devMode.dmOrientation = a.choice.orientation;
            // DEVMODE readers honour dmOrientation only when its bit is set in dmFields.
            r->devMode.dmFields |= DM_ORIENTATION;
        }
        r->copies = a.choice.copies;
        r->range = a.choice.range;
        r->fromPage = a.choice.fromPage;
        r->toPage = a.choice.toPage;
        return a.ok;
    }
    if (auto* r = dynamic_cast<plat::dialogs::PreviewRequest*>(&request)) {
        previews_.push_back(*r);
        bool print = false;
        // An empty queue is no failure here: the preview closes without printing.
        if (!previewAnswers_.empty()) {
            print = previewAnswers_.front();
            previewAnswers_.pop_front();
        }
        r->print = print;
        return true;
    }
    return false;
}

}  // namespace testsupport

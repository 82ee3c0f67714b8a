// What a question showed, read again inside the unit (see the header).
#include "shownfigures.h"

namespace tamsett {

bool ShownFigures::read() {
    changed_ = false;
    shown_.Empty();
    // Tests read_ first, since calling an empty std::function throws; without a reader the answer
    // is false, as for a failed read.
    return read_ && read_(&shown_);
}

void ShownFigures::take(const CString& figures) {
    changed_ = false;
    shown_ = figures;
}

// Compares the whole text exactly. changed_ can become true only after a successful read, so false
// here together with changed() false means the figures could not be read.
bool ShownFigures::stillAsShown() {
    changed_ = false;
    CString now;
    if (!read_ || !read_(&now)) return false;
    changed_ = now != shown_;
    return !changed_;
}

CString figuresChangedText(const CString& subject, const CString& now) {
    CString text = "The " + subject + " changed at another workstation\nwhile this run waited to start.\n\n";
    if (!now.IsEmpty()) text += now + "\n\n";
    return text + "Nothing was changed. Please try this operation again.\n\n";
}

void sayFiguresChanged(HWND owner, const CString& subject, const CString& now, const char* caption) {
    MessageBox(owner, figuresChangedText(subject, now), caption, MB_OK);
}

}  // namespace tamsett

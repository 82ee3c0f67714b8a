// The few places where the window model calls into the MFC-style classes.
#pragma once
#include <memory>

#include "platform/winapi.h"

class CWnd;

namespace plat::win {
// Attach an object that asked for it before the first message of its window.
void mfcAttachCreated(CWnd* cwnd, HWND hwnd);
// A window has gone: drop the temporary objects made for it.
void mfcForget(HWND hwnd);
void mfcForgetAll();
// The temporary object of a window of the class (no case) is made by
// `make`, so a control's wrapper is an object of the wrapper's own type.
void mfcWrapperFor(const char* className, std::unique_ptr<CWnd> (*make)());
template <class Wrapper>
void mfcWrapperFor(const char* className) {
    mfcWrapperFor(className, [] { return std::unique_ptr<CWnd>(new Wrapper); });
}
// Give the child's object the notification it sent to its parent first.
bool mfcReflect(CWnd* child, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result);
// MFC's pre-translation: each object from the message's window up, innermost first.
bool mfcPreTranslate(MSG& msg);
}  // namespace plat::win

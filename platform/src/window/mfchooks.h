// The few places where the window model calls into the MFC-style classes.
#pragma once
#include "platform/winapi.h"

class CWnd;

namespace plat::win {
// Attach an object that asked for it before the first message of its window.
void mfcAttachCreated(CWnd* cwnd, HWND hwnd);
// A window has gone: drop the temporary objects made for it.
void mfcForget(HWND hwnd);
void mfcForgetAll();
// Give the child's object the notification it sent to its parent first.
bool mfcReflect(CWnd* child, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result);
// MFC's pre-translation: each object from the message's window up, innermost first.
bool mfcPreTranslate(MSG& msg);
}  // namespace plat::win

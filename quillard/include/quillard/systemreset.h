// The season reset in two, for a page that runs it under its own window for
// the run: the questions alone, then the run as kestraneCDatabase::SystemReset
// runs it after them, its failure box handed back to be shown once that
// window is gone.
#pragma once
#include "platform/cstring.h"
#include "platform/winapi.h"
#include "quillard/kestranecdatabase.h"

namespace quillard::reset {

struct Failure {
    CString text, caption;
};

// False when a question is declined; `assessments`: they and the billing go too.
bool ask(HWND owner, bool* assessments);
// What a completed reset says: what it deleted and reset.
CString completedText(bool assessments);
// 0, E_FAIL (its box's text and caption in `failure` when given one, else
// the box shown over `owner`) or E_ABORT.
LONG run(kestraneCDatabase& d, HWND owner, bool assessments, const kestraneCDatabase::ResetProgress& progress,
         Failure* failure = nullptr);

}  // namespace quillard::reset

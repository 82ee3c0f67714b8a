// What the two remote order dialogs share: made modeless from a template of
// the library's own module, and the wait cursor.
#pragma once
#include "platform/mfc.h"

namespace quillard::remote {

// Creates `dialog` from template `id` of Quillard40; false when it cannot.
bool createFromModule(CDialog& dialog, UINT id, CWnd* parent);
// The wait cursor (on) or the arrow.
void waitCursor(bool on);

}  // namespace quillard::remote

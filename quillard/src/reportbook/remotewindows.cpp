// What the two remote order dialogs share.
#include "remotewindows.h"

#include "quillard/quillard.h"

namespace quillard::remote {

// Creates a dialog from the module's own template resource, returning false if the template is
// missing or creation fails; waitCursor switches between the wait and arrow cursors around long
// work.
bool createFromModule(CDialog& dialog, UINT id, CWnd* parent) {
    HMODULE module = quillard::moduleHandle();
    HRSRC res = FindResource(module, MAKEINTRESOURCE(id), RT_DIALOG);
    HGLOBAL tmpl = res ? LoadResource(module, res) : nullptr;
    if (!tmpl) return false;
    const bool made = dialog.CreateIndirect(tmpl, parent) != FALSE;
    FreeResource(tmpl);
    return made;
}

void waitCursor(bool on) { SetCursor(LoadCursor(nullptr, on ? IDC_WAIT : IDC_ARROW)); }

}  // namespace quillard::remote

// The data-access library's application object. Every profile read and write
// of the library goes through it (section "brastow40", CBrastowApp).
#pragma once
#include "brastow/brastowapp.h"

class CQuillardApp : public CBrastowApp {
public:
    // Loads the library's own file by name, once per process, for its module
    // handle (every dialog and resource of the library is found with it).
    CQuillardApp();
    ~CQuillardApp() override;
    // Registry key "Vantorel 40", then CWinApp's.
    BOOL InitInstance() override;
};

extern CQuillardApp QuillardApp;

namespace quillard {
// The library's module handle: set by the first application object, never freed.
HINSTANCE moduleHandle();
}  // namespace quillard

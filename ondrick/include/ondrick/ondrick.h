// The tree library's application object, built when the library loads.
#pragma once
#include "brastow/brastowapp.h"

class COndrickApp : public CBrastowApp {
public:
    // Loads the library's own file by name, once per process, for its module handle.
    COndrickApp();
    ~COndrickApp() override;
    // Registry key "Vantorel 40", then CWinApp's.
    BOOL InitInstance() override;
};

extern COndrickApp OndrickApp;

namespace ondrick {
// The library's module handle: set by the first application object, never freed.
HINSTANCE moduleHandle();
}  // namespace ondrick

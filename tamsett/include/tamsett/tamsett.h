// The contract library's application object, built when the library loads.
#pragma once
#include "brastow/brastowapp.h"

class CTamsettApp : public CBrastowApp {
public:
    // Loads the library's own file by name, once per process, for its module
    // handle: every page and dialog template of the library is found with it.
    CTamsettApp();
    ~CTamsettApp() override;
    // Registry key "Vantorel 40", then CWinApp's.
    BOOL InitInstance() override;
};

extern CTamsettApp TamsettApp;

namespace tamsett {
// The library's module handle: set by the first application object, never freed.
HINSTANCE moduleHandle();
}  // namespace tamsett

// The library entry: its application object, built when the library loads.
#include "tamsett/tamsett.h"

#include "platform/moduleapp.h"

namespace {
HINSTANCE g_module = nullptr;
}  // namespace

namespace tamsett {
HINSTANCE moduleHandle() { return g_module; }
}  // namespace tamsett

CTamsettApp::CTamsettApp() {
    if (!g_module) g_module = LoadLibrary("Tamsett40.dll");
}

CTamsettApp::~CTamsettApp() = default;

BOOL CTamsettApp::InitInstance() {
    SetRegistryKey("Vantorel 40");
    return CWinApp::InitInstance();
}

// Registration first: the object's constructor loads "Tamsett40.dll" by name.
PLAT_LIBRARY_APP("Tamsett40", CTamsettApp, TamsettApp);

// The library entry: its application object, built when the library loads.
#include "ondrick/ondrick.h"

#include "platform/moduleapp.h"

namespace {
HINSTANCE g_module = nullptr;
}  // namespace

namespace ondrick {
HINSTANCE moduleHandle() { return g_module; }
}  // namespace ondrick

COndrickApp::COndrickApp() {
    if (!g_module) g_module = LoadLibrary("Ondrick40.dll");
}

COndrickApp::~COndrickApp() = default;

BOOL COndrickApp::InitInstance() {
    SetRegistryKey("Vantorel 40");
    return CWinApp::InitInstance();
}

// Registration first: the object's constructor loads "Ondrick40.dll" by name.
PLAT_LIBRARY_APP("Ondrick40", COndrickApp, OndrickApp);

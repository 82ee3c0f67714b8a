// The library entry: its application object, built when the library loads.
#include "quillard/quillard.h"

#include "platform/moduleapp.h"

namespace {
HINSTANCE g_module = nullptr;
}  // namespace

namespace quillard {
HINSTANCE moduleHandle() { return g_module; }
}  // namespace quillard

CQuillardApp::CQuillardApp() {
    if (!g_module) g_module = LoadLibrary("Quillard40.dll");
}

CQuillardApp::~CQuillardApp() = default;

BOOL CQuillardApp::InitInstance() {
    SetRegistryKey("Vantorel 40");
    return CWinApp::InitInstance();
}

// Registration first: the object's constructor loads "Quillard40.dll" by name.
PLAT_LIBRARY_APP("Quillard40", CQuillardApp, QuillardApp);

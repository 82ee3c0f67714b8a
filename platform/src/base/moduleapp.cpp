/*
 * Runs an application's InitInstance and ExitInstance over one object's lifetime, setting module
 * and name first; ExitInstance follows even a failed start.
 */
#include "platform/moduleapp.h"

#include "platform/diaglog.h"

namespace plat {
ModuleApp::ModuleApp(CWinApp& app, HMODULE module) : app_(app) {
    app_.m_hInstance = module;
    if (app_.m_strAppName.IsEmpty()) app_.m_strAppName = moduleName(module);
    if (!app_.InitInstance()) diag::log("InitInstance of %s failed", moduleName(module).c_str());
}

ModuleApp::~ModuleApp() { app_.ExitInstance(); }
}  // namespace plat

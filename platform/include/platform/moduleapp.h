// A library's global application object runs the way a Windows DLL's does:
// built by the library's static initialisation, started with InitInstance as
// soon as the library's static objects exist, stopped with ExitInstance before
// they are destroyed (dlclose or the end of the process), destroyed last.
//
// Every library states its application object once, at namespace scope, in
// one source file:
//
//   PLAT_LIBRARY_APP("Brastow40", CBrastowApp, BrastowApp);
//
// which, in this order, registers the library under its Windows name (so that
// LoadLibrary("Brastow40.dll") inside the object's constructor finds it),
// defines the exported object, and ties InitInstance/ExitInstance to the
// library's load and unload. Static objects of one source file are built in
// the order written and destroyed in reverse, and libraries are unloaded in
// reverse order of loading, so objects are destroyed in reverse load order.
#pragma once
#include "platform/app.h"

namespace plat {
class ModuleApp {
public:
    // Gives the object its module handle and, when it has none, the module's
    // name as application name (as MFC names it after its module); then
    // InitInstance. A failed InitInstance goes to the diagnostic log.
    ModuleApp(CWinApp& app, HMODULE module);
    ~ModuleApp();  // ExitInstance
    ModuleApp(const ModuleApp&) = delete;
    ModuleApp& operator=(const ModuleApp&) = delete;

private:
    CWinApp& app_;
};
}  // namespace plat

#define PLAT_LIBRARY_APP(baseName, AppClass, object)                             \
    static const HMODULE plat_libraryModule_ = ::plat::registerModule(baseName); \
    AppClass object;                                                             \
    static const ::plat::ModuleApp plat_libraryApp_(object, plat_libraryModule_)

// CBrastowApp: the application base of the framework library and of the
// application object of every library that builds on it, and the exported
// application object BrastowApp.
#pragma once
#include "platform/app.h"
#include "platform/cstring.h"
#include "platform/sync.h"
#include "platform/types.h"

class CBrastowApp : public CWinApp {
public:
    CBrastowApp();
    ~CBrastowApp() override;

    BOOL InitInstance() override;  // registry key "Vantorel 40", then CWinApp's
    int ExitInstance() override;
};

// The framework library's own application object.
extern CBrastowApp BrastowApp;

// Process-wide state of the framework: one copy per process, shared by every
// application object derived from CBrastowApp in any library and by the
// shared-query interface objects.
namespace brastow {
// The framework library's module, loaded by its file name "Brastow40.dll" by
// the first owner and never freed; its dialogs and images are loaded from it.
HMODULE moduleHandle();

// The three recursive locks. They exist from the first owner's construction
// to the last owner's destruction.
CRITICAL_SECTION* sharedQueryLock();      // the shared query object, single-value queries
CRITICAL_SECTION* connectTemplateLock();  // reading the connect-string templates
CRITICAL_SECTION* currentFolderLock();    // the saved current folder

// Owners of the state: every CBrastowApp, and every object that uses the
// locks for its life, takes one ownership when built and gives it back when
// destroyed. The first takes the module handle (once) and creates the locks;
// the last deletes the locks.
void addStateOwner();
void releaseStateOwner();
int stateOwners();
}  // namespace brastow

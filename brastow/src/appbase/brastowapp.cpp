/*
 * Keeps the process-wide state behind the application objects: an owner count, a module handle and
 * three critical sections. A CBrastowApp joins the count when it is constructed and leaves it when
 * it is destroyed; the first owner creates the sections and the last one deletes them. The lock
 * accessors return plain addresses without looking at the count, so a caller may enter a section
 * only while some owner exists.
 */
#include "brastow/brastowapp.h"

#include <mutex>

#include "platform/commoncontrols.h"
#include "platform/moduleapp.h"
#include "platform/sync.h"

namespace {
// Guards the owner count and the module handle; the locks themselves are
// only created and deleted under it.
std::mutex g_stateMutex;
int g_owners = 0;
HMODULE g_module = nullptr;
CRITICAL_SECTION g_sharedQuery;
CRITICAL_SECTION g_connectTemplate;
CRITICAL_SECTION g_currentFolder;
}  // namespace

namespace brastow {
HMODULE moduleHandle() {
    std::lock_guard<std::mutex> lock(g_stateMutex);
    return g_module;
}

CRITICAL_SECTION* sharedQueryLock() { return &g_sharedQuery; }
CRITICAL_SECTION* connectTemplateLock() { return &g_connectTemplate; }
CRITICAL_SECTION* currentFolderLock() { return &g_currentFolder; }

void addStateOwner() {
    std::lock_guard<std::mutex> lock(g_stateMutex);
    // Tried again by a new owner while the handle is still null. The handle stays set after the
    // last owner leaves, so a later first owner loads nothing.
    if (!g_module) g_module = LoadLibrary("Brastow40.dll");
    if (g_owners++ == 0) {
        InitializeCriticalSection(&g_sharedQuery);
        InitializeCriticalSection(&g_connectTemplate);
        InitializeCriticalSection(&g_currentFolder);
    }
}

void releaseStateOwner() {
    std::lock_guard<std::mutex> lock(g_stateMutex);
    // A release with no owner counted returns before the decrement, so the count does not go below
    // zero. With two owners the first release leaves 1 and returns; the second reaches 0 and
    // deletes the sections.
    if (g_owners == 0 || --g_owners > 0) return;
    DeleteCriticalSection(&g_sharedQuery);
    DeleteCriticalSection(&g_connectTemplate);
    DeleteCriticalSection(&g_currentFolder);
}

int stateOwners() {
    std::lock_guard<std::mutex> lock(g_stateMutex);
    return g_owners;
}
}  // namespace brastow

CBrastowApp::CBrastowApp() : CWinApp(nullptr) {
    // Every common control class the framework's dialogs use, all but the
    // internet address control.
    INITCOMMONCONTROLSEX icc{sizeof(INITCOMMONCONTROLSEX),
                             ICC_LISTVIEW_CLASSES | ICC_TREEVIEW_CLASSES | ICC_BAR_CLASSES | ICC_TAB_CLASSES |
                                 ICC_UPDOWN_CLASS | ICC_PROGRESS_CLASS | ICC_HOTKEY_CLASS | ICC_ANIMATE_CLASS |
                                 ICC_DATE_CLASSES | ICC_USEREX_CLASSES | ICC_COOL_CLASSES | ICC_PAGESCROLLER_CLASS};
    static_assert(sizeof(INITCOMMONCONTROLSEX) == 8);
    InitCommonControlsEx(&icc);
    brastow::addStateOwner();
}

CBrastowApp::~CBrastowApp() { brastow::releaseStateOwner(); }

BOOL CBrastowApp::InitInstance() {
    SetRegistryKey("Vantorel 40");
    return CWinApp::InitInstance();
}

int CBrastowApp::ExitInstance() { return CWinApp::ExitInstance(); }

// Registration first: the object's constructor loads "Brastow40.dll" by name.
PLAT_LIBRARY_APP("Brastow40", CBrastowApp, BrastowApp);

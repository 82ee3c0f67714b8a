// Image lists and the icons they hold. An icon is the name of a picture from
// a module's resources; the desktop draws it.
#include <set>
#include <string>
#include <vector>

#include "platform/commoncontrols.h"
#include "platform/resources.h"

// Keeps image lists as a size and a row of picture names, an icon being one such name on the heap.
// A list's handle is its address, entered in a live set on creation and removed on destruction.
// The list functions look a handle up there before reading through it, so a destroyed list gives a
// failure result. Adding an icon copies its name, so the icon can be destroyed afterwards.
struct IconRecord {
    std::string picture;
};

struct ImageListRecord {
    int cx = 16, cy = 16;
    std::vector<std::string> pictures;
};

namespace {

// The lists that exist: a control may still refer to one its creator destroyed.
std::set<const ImageListRecord*>& liveLists() {
    static std::set<const ImageListRecord*> lists;
    return lists;
}

bool alive(HIMAGELIST list) { return list && liveLists().count(list) != 0; }

}  // namespace

HICON LoadIcon(HINSTANCE instance, LPCSTR name) {
    // Only integer resource ids are accepted; the id is carried in the pointer value itself, so
    // name is never read as a string.
    if (!name || !IS_INTRESOURCE(name)) return nullptr;
    std::string picture = plat::res::findIcon(instance, static_cast<int>(reinterpret_cast<uintptr_t>(name)));
    return picture.empty() ? nullptr : new IconRecord{std::move(picture)};
}

BOOL DestroyIcon(HICON icon) {
    delete icon;
    return icon ? TRUE : FALSE;
}

HIMAGELIST ImageList_Create(int cx, int cy, UINT, int, int) {
    if (cx <= 0 || cy <= 0) return nullptr;
    auto* list = new ImageListRecord{cx, cy, {}};
    liveLists().insert(list);
    return list;
}

BOOL ImageList_Destroy(HIMAGELIST list) {
    if (!alive(list)) return FALSE;
    liveLists().erase(list);
    delete list;
    return TRUE;
}

int ImageList_ReplaceIcon(HIMAGELIST list, int index, HICON icon) {
    if (!alive(list) || !icon) return -1;
    // -1 appends: on a list of 3 pictures the result is 3. Another index must name an existing
    // picture, here 0 to 2.
    if (index == -1) {
        list->pictures.push_back(icon->picture);
        return static_cast<int>(list->pictures.size()) - 1;
    }
    if (index < 0 || index >= static_cast<int>(list->pictures.size())) return -1;
    list->pictures[static_cast<size_t>(index)] = icon->picture;
    return index;
}

int ImageList_GetImageCount(HIMAGELIST list) { return alive(list) ? static_cast<int>(list->pictures.size()) : 0; }

BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy) {
    if (!alive(list) || !cx || !cy) return FALSE;
    *cx = list->cx;
    *cy = list->cy;
    return TRUE;
}

namespace plat::ui {

// Returns a copy that outlives the list, or an empty string for a dead list or an index out of
// range.
std::string imagePicture(HIMAGELIST list, int index) {
    if (!alive(list) || index < 0 || index >= static_cast<int>(list->pictures.size())) return {};
    return list->pictures[static_cast<size_t>(index)];
}

}  // namespace plat::ui

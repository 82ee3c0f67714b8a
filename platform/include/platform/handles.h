// Opaque handles shared by the window, drawing and printing layers.
#pragma once
#include "platform/types.h"

struct WindowRecord;
struct FontRecord;
struct DeviceContextRecord;
struct GdiObjectRecord;
struct MenuRecord;
struct CursorRecord;
struct IconRecord;

using HWND = WindowRecord*;
using HFONT = FontRecord*;
using HDC = DeviceContextRecord*;
using HGDIOBJ = void*;  // any of HFONT and the other drawing objects
using HMENU = MenuRecord*;
using HCURSOR = CursorRecord*;
using HICON = IconRecord*;

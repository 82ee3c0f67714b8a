// CPoint, CSize and CRect over the plain Win32 records.
#pragma once
#include "platform/types.h"

// Lets Win32 points, sizes and rectangles be built, compared and passed by value; each class adds
// no data to its record, and the converting constructors take a plain record wherever the class is
// expected.
class CPoint : public POINT {
public:
    CPoint() : POINT{0, 0} {}
    CPoint(LONG x_, LONG y_) : POINT{x_, y_} {}
    CPoint(const POINT& p) : POINT(p) {}
    bool operator==(const CPoint& o) const { return x == o.x && y == o.y; }
};

class CSize : public SIZE {
public:
    CSize() : SIZE{0, 0} {}
    CSize(LONG cx_, LONG cy_) : SIZE{cx_, cy_} {}
    CSize(const SIZE& s) : SIZE(s) {}
    bool operator==(const CSize& o) const { return cx == o.cx && cy == o.cy; }
};

class CRect : public RECT {
public:
    CRect() : RECT{0, 0, 0, 0} {}
    CRect(LONG l, LONG t, LONG r, LONG b) : RECT{l, t, r, b} {}
    CRect(const RECT& r) : RECT(r) {}
    // The far corner is origin plus size: (10, 20) with 30 x 40 gives right 40, bottom 60.
    CRect(POINT p, SIZE s) : RECT{p.x, p.y, p.x + s.cx, p.y + s.cy} {}
    LONG Width() const { return right - left; }
    LONG Height() const { return bottom - top; }
    CSize Size() const { return CSize(Width(), Height()); }
    CPoint TopLeft() const { return CPoint(left, top); }
    CPoint BottomRight() const { return CPoint(right, bottom); }
    // Inverted edges count as empty too, since nothing here reorders them and Width or Height can
    // be negative.
    bool IsRectEmpty() const { return right <= left || bottom <= top; }
    // Right and bottom are exclusive, so BottomRight() itself is outside.
    bool PtInRect(POINT p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
    void SetRect(LONG l, LONG t, LONG r, LONG b) {
        left = l;
        top = t;
        right = r;
        bottom = b;
    }
    void OffsetRect(LONG dx, LONG dy) {
        left += dx;
        right += dx;
        top += dy;
        bottom += dy;
    }
    // Both sides move, so a width of 10 deflated by 6 becomes -2, with no clamping.
    void DeflateRect(LONG dx, LONG dy) {
        left += dx;
        right -= dx;
        top += dy;
        bottom -= dy;
    }
    void InflateRect(LONG dx, LONG dy) { DeflateRect(-dx, -dy); }
    // Points at this object, so a callee's writes change it directly.
    operator LPRECT() { return this; }
    operator LPCRECT() const { return this; }
    bool operator==(const CRect& o) const {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
};

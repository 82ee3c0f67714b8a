// SQLEditCell: the edit box that an SQLList lays over one cell while the user
// edits it in place. It keeps the cell's text from when editing began (the
// original text), replaced by the accepted text when an edit is accepted.
// Losing the focus tells the list, which then drops the edit.
#pragma once
#include "platform/geometry.h"
#include "platform/mfc.h"

class SQLList;

class SQLEditCell : public CEdit {
public:
    // The control id of every cell editor.
    static constexpr UINT kID = 257;
    // The editor's style: child, visible, bordered, scrolling sideways.
    static constexpr DWORD kStyle = 0x50800080;

    // Creates the edit window over `rectangle` of the list, in the list's
    // font, with the focus. *result becomes E_FAIL when the window cannot be
    // made and is left alone otherwise.
    SQLEditCell(SQLList* list, UINT id, RECT rectangle, LONG* result);
    ~SQLEditCell() override;

    // Stores the original text; returns the one it replaces.
    CString SetTextOriginal(CString text);
    CString GetTextOriginal() const { return m_strOriginal; }
    SQLList* GetList() const { return m_pList; }

protected:
    void OnChange() {}
    void OnKillfocus();

    DECLARE_MESSAGE_MAP()

private:
    SQLList* m_pList;
    UINT m_nID;
    CRect m_rect;
    CString m_strOriginal;
};

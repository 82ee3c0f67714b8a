#include "brastow/sqleditcell.h"

#include "brastow/sqllist.h"

BEGIN_MESSAGE_MAP(SQLEditCell, CEdit)
ON_CONTROL_REFLECT(EN_CHANGE, &SQLEditCell::OnChange)
ON_CONTROL_REFLECT(EN_KILLFOCUS, &SQLEditCell::OnKillfocus)
END_MESSAGE_MAP()

SQLEditCell::SQLEditCell(SQLList* list, UINT id, RECT rectangle, LONG* result)
    : m_pList(list), m_nID(id), m_rect(rectangle) {
    if (!Create(kStyle, rectangle, list, id)) {
        if (result) *result = E_FAIL;
        return;
    }
    if (list)
        if (CFont* font = list->GetFont()) SetFont(font, TRUE);
    SetFocus();
}

SQLEditCell::~SQLEditCell() {
    // Gone before the object is: a focus change on the way out reaches no one.
    m_pList = nullptr;
    DestroyWindow();
}

CString SQLEditCell::SetTextOriginal(CString text) {
    CString before = m_strOriginal;
    m_strOriginal = text;
    return before;
}

// The list drops the edit once the focus change is over: the message is
// posted, so the editor is never deleted inside its own notification.
void SQLEditCell::OnKillfocus() {
    if (!m_pList || !m_pList->GetSafeHwnd()) return;
    m_pList->SubItemEditLostFocus();
    m_pList->PostMessage(WM_KILLFOCUS, 0, 0);
}

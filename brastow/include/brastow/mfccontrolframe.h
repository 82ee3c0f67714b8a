// MfcControlSQL: the "Control Frame" of the floating query grids. A small
// resizable modeless window from template 1005 hosting one control filled by
// SQL (kind 4: an SQLList with in-place cell editing) above "OK" and "Done".
// Pages open one beside themselves with their book as parent; other
// libraries derive their grid frames from it, overriding OnOK and the
// coordination hooks and adding the database update of an edited cell.
//
// OK and Done first end an edit when a cell is being edited (OK takes the
// text, Done drops it) and leave the frame open; otherwise they hide the
// frame (it is not destroyed) and give the focus back to the parent.
#pragma once
#include "brastow/cfsqlexecsql.h"
#include "platform/geometry.h"
#include "platform/mfc.h"

class kestraneCDatabase;
class SQLGridControl;
class SQLList;

class MfcControlSQL : public CDialog {
public:
    static constexpr UINT kTemplate = 1005;
    // The child-window id of the hosted control.
    static constexpr UINT kControlID = 256;
    // What is hosted.
    enum Kind : LONG { kNone = 1, kEdit = 2, kRichEdit = 3, kList = 4 };
    // The outcome of the last OK or Done.
    enum ButtonState : LONG { kDone = 2, kOK = 6, kEditAccepted = 7 };

    // Creates the frame window (hidden until placed at `position`, screen
    // coordinates, or where the template puts it when null) and the control
    // of that kind.
    MfcControlSQL(CWnd* parent, LONG kind, CString caption, RECT* position, BOOL reset, kestraneCDatabase* database);
    // No window: kind 1, nothing hosted.
    explicit MfcControlSQL(CWnd* parent);
    ~MfcControlSQL() override;

    // Creates the window and the hosted control: E_FAIL without template or
    // control (kind 1), else what the control's creation gave.
    virtual LONG cfCreate();
    // Hands a statement, respectively a runner (owned by the control from
    // then on), to the hosted control.
    virtual void SetSQL(CString sql);
    virtual void SetSQLExec(cfSQLExecSQL* runner);
    // Sets the statement and runs it (the control is not emptied first); S_OK
    // and nothing run for an empty statement or without a control.
    virtual LONG SQLExecute(CString sql);
    // Runs the control's statement, emptying the control first when the
    // reset flag is on; S_OK without a control.
    virtual LONG SQLExecute();
    virtual void SetCoordOnExecute(BOOL on);
    virtual void SetCoordEdit(BOOL on);
    // Hooks the list calls after it followed the list box (Coord) or before
    // the list box follows it (CoordCoord; anything but S_OK stops that).
    virtual LONG Coord() { return S_OK; }
    virtual LONG CoordCoord() { return S_OK; }

    // The hosted control's runner; null for kind 1 or without a control.
    cfSQLExecSQL* GetSQLExec() const;
    void SQLSetReset(BOOL reset) { m_bReset = reset; }
    BOOL SQLGetReset() const { return m_bReset; }
    // Kind 4: the list follows, and is followed by, `window` (kind 1: a list
    // box). A pending row loses its selection.
    void SetCoordinateWindow(HWND window, LONG kind);
    void Size(UINT type, int cx, int cy) { OnSize(type, cx, cy); }

    LONG GetKind() const { return m_lKind; }
    LONG GetButtonState() const { return m_lButtonState; }
    // The list row last clicked or confirmed; -1 for none.
    LONG GetPendingRow() const { return m_lPendingRow; }
    void SetPendingRow(LONG row) { m_lPendingRow = row; }
    CWnd* GetParentWnd() const { return m_pParent; }
    kestraneCDatabase* GetDatabase() const { return m_pDatabase; }
    SQLGridControl* GetControl() const { return m_pControl; }
    // The hosted list (kind 4), or null.
    SQLList* GetList() const;

    void OnSize(UINT type, int cx, int cy) override;
    void OnMove(int x, int y) override { CDialog::OnMove(x, y); }

protected:
    void DoDataExchange(CDataExchange* dx) override { CDialog::DoDataExchange(dx); }
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    // Hides the frame and gives the focus back to its parent.
    void putAway();

    DECLARE_MESSAGE_MAP()

    CWnd* m_pParent = nullptr;
    SQLGridControl* m_pControl = nullptr;
    BOOL m_bReset = FALSE;
    LONG m_lButtonState = kDone;
    UINT m_nControlID = kControlID;
    CRect m_rectPosition;
    LONG m_lKind = kNone;
    CString m_strCaption;
    LONG m_lPendingRow = -1;
    kestraneCDatabase* m_pDatabase = nullptr;
};

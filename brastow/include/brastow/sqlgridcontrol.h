// SQLGridControl: what the controls of a query grid frame share (SQLList,
// SQLEdit, SQLRichEdit): a statement and the statement runner that the
// control owns and is attached to as its output, so that running the
// statement fills the control. The window side is the control's own.
#pragma once
#include "brastow/cfsqlexecsql.h"
#include "platform/geometry.h"
#include "platform/mfc.h"

class MfcControlSQL;

class SQLGridControl {
public:
    virtual ~SQLGridControl();

    // Stores the statement and gives it to the runner.
    virtual void SetSQL(CString statement);
    // Deletes the runner held and takes this one (null allowed), attached to
    // the control; a runner without a statement gets the control's.
    virtual void SetSQLExec(cfSQLExecSQL* runner);
    // Runs the runner's statement: E_UNEXPECTED without a runner or with an
    // empty statement (the control is left as it is), else the run's result.
    virtual LONG SQLExecute();
    // Empties the control (the frame does so before a run when asked to).
    virtual void SQLClear() = 0;

    cfSQLExecSQL* GetSQLExec() const { return m_pSQLExec; }
    CString GetSQL() const { return m_strSQL; }
    MfcControlSQL* GetFrame() const { return m_pFrame; }
    UINT GetControlID() const { return m_nID; }
    CRect GetControlRect() const { return m_rect; }
    void SetControlRect(const RECT& rect) { m_rect = rect; }
    // The control's window.
    virtual CWnd* GetControlWnd() = 0;

protected:
    SQLGridControl() = default;
    SQLGridControl(MfcControlSQL* frame, UINT id, const RECT& rect) : m_pFrame(frame), m_nID(id), m_rect(rect) {}
    // Makes the control's own runner (connected from the profile) and attaches it.
    void makeRunner();
    // Makes the control the runner's output.
    virtual void attach(cfSQLExecSQL* runner) = 0;

    cfSQLExecSQL* m_pSQLExec = nullptr;
    CString m_strSQL;
    MfcControlSQL* m_pFrame = nullptr;
    UINT m_nID = 0xFFFFFFFF;
    CRect m_rect;
};

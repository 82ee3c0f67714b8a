/*
 * Hosts a plain edit control in the frame, reporting through `result` whether its window was made;
 * the runner is made either way and deleted with the control.
 */
#include "brastow/sqledit.h"

#include "brastow/mfccontrolframe.h"

SQLEdit::SQLEdit(MfcControlSQL* frame, UINT id, RECT rectangle, LONG* result) : SQLGridControl(frame, id, rectangle) {
    const BOOL made = Create(kStyle, rectangle, frame, id);
    if (result) *result = made ? S_OK : E_FAIL;
    makeRunner();
}

SQLEdit::SQLEdit() = default;

SQLEdit::~SQLEdit() { SetSQLExec(nullptr); }

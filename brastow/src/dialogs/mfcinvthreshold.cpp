/*
 * Asks for a threshold percentage in a modal dialog that runs inside the constructor, so the
 * answer is in threshold by the time the constructor returns from it. OnOK stores the typed number
 * and closes the dialog, or refuses the text and stays open; OnCancel leaves 0.
 */
#include "brastow/mfcinvthreshold.h"

#include "brastow/mfcdatesel.h"
#include "platform/number.h"

namespace {
constexpr int kTemplate = 1007;
constexpr int kPercentage = 1044;
constexpr const char* kThresholdCaption = "Inventory Threshold %";
}  // namespace

BEGIN_MESSAGE_MAP(mfcInvThreshold, CDialog)
END_MESSAGE_MAP()

mfcInvThreshold::mfcInvThreshold(CWnd* parent) {
    HGLOBAL tmpl = brastow::dialogs::loadTemplate(kTemplate);
    if (!tmpl) return;
    if (InitModalIndirect(tmpl, parent)) DoModal();
    // DoModal returns only after the dialog has ended, so the template is released once the dialog
    // no longer needs it.
    FreeResource(tmpl);
}

mfcInvThreshold::~mfcInvThreshold() = default;

void mfcInvThreshold::DoDataExchange(CDataExchange* dx) { CDialog::DoDataExchange(dx); }

BOOL mfcInvThreshold::OnInitDialog() {
    CDialog::OnInitDialog();
    SetDlgItemText(kPercentage, "10");
    // With the focus set here, FALSE must be returned, or Windows gives the focus to its default
    // control instead.
    if (CWnd* field = GetDlgItem(kPercentage)) field->SetFocus();
    return FALSE;
}

void mfcInvThreshold::OnOK() {
    threshold = 10.0;
    CString text;
    GetDlgItemText(kPercentage, text);
    text.Trim();
    double value = 0.0;
    if (text.IsEmpty() || !plat::parseNumber(text.str(), &value)) {
        // The dialog stays open so the user can type again.
        CString message = text.IsEmpty() ? CString("Please enter a threshold percentage.")
                                         : CString("The threshold \"" + text.str() + "\" is not a number.");
        brastow::dialogs::refuse(*this, kPercentage, kThresholdCaption, message);
        return;
    }
    threshold = value;
    EndDialog(IDOK);
}

void mfcInvThreshold::OnCancel() {
    threshold = 0.0;
    CDialog::OnCancel();
}

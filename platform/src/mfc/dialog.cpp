// CDialog: modeless from a template (Create, CreateIndirect), modal with
// DoModal; OnInitDialog, OnOK and OnCancel reached through the dialog's
// procedure and message map.
#include "window/model.h"
#include "platform/mfc.h"
#include "platform/resources.h"

namespace {

INT_PTR cdialogProc(HWND hwnd, UINT msg, WPARAM, LPARAM) {
    if (msg != WM_INITDIALOG) return FALSE;
    auto* d = dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(hwnd));
    return d ? d->OnInitDialog() : TRUE;
}

}  // namespace

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_COMMAND(IDOK, &CDialog::OnOK)
ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog() = default;
CDialog::CDialog(UINT templateId, CWnd* parent)
    : m_lpszTemplateName(MAKEINTRESOURCE(templateId)), m_nIDHelp(templateId), m_pParentWnd(parent) {}
CDialog::CDialog(UINT templateId, CWnd* parent, HINSTANCE module) : CDialog(templateId, parent) {
    m_hResourceModule = module;
}
CDialog::CDialog(LPCSTR templateName, CWnd* parent) : m_lpszTemplateName(templateName), m_pParentWnd(parent) {}
CDialog::~CDialog() = default;

const DLGTEMPLATE* CDialog::findTemplate() const {
    if (!m_lpszTemplateName) return nullptr;
    HINSTANCE module = m_hResourceModule ? m_hResourceModule : AfxGetResourceHandle();
    HRSRC res = FindResource(module, m_lpszTemplateName, RT_DIALOG);
    return static_cast<const DLGTEMPLATE*>(LockResource(LoadResource(module, res)));
}

BOOL CDialog::Create(UINT templateId, CWnd* parent) {
    m_lpszTemplateName = MAKEINTRESOURCE(templateId);
    return CreateIndirect(findTemplate(), parent);
}

BOOL CDialog::Create(LPCSTR templateName, CWnd* parent) {
    m_lpszTemplateName = templateName;
    return CreateIndirect(findTemplate(), parent);
}

BOOL CDialog::CreateIndirect(LPCDLGTEMPLATE tmpl, CWnd* parent, void*) {
    if (!tmpl || m_hWnd) return FALSE;
    if (parent) m_pParentWnd = parent;
    HWND h = plat::win::createDialog(tmpl->module, tmpl, m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr, cdialogProc, 0,
                                     false, this);
    return h != nullptr;
}

BOOL CDialog::CreateIndirect(HGLOBAL tmpl, CWnd* parent) {
    return CreateIndirect(static_cast<LPCDLGTEMPLATE>(LockResource(tmpl)), parent);
}

BOOL CDialog::InitModalIndirect(LPCDLGTEMPLATE tmpl, CWnd* parent, void*) {
    if (!tmpl) return FALSE;
    m_lpDialogTemplate = tmpl;
    if (parent) m_pParentWnd = parent;
    return TRUE;
}

BOOL CDialog::InitModalIndirect(HGLOBAL tmpl, CWnd* parent) {
    return InitModalIndirect(static_cast<LPCDLGTEMPLATE>(LockResource(tmpl)), parent);
}

INT_PTR CDialog::DoModal() {
    const DLGTEMPLATE* tmpl = m_lpDialogTemplate ? m_lpDialogTemplate : findTemplate();
    if (!tmpl || m_hWnd) return -1;
    HWND parent = m_pParentWnd ? m_pParentWnd->m_hWnd : ::GetActiveWindow();
    HWND h = plat::win::createDialog(tmpl->module, tmpl, parent, cdialogProc, 0, true, this);
    if (!h) return -1;
    INT_PTR result = plat::win::runModalDialog(h);
    if (::IsWindow(h)) ::DestroyWindow(h);
    return result;
}

void CDialog::EndDialog(int result) { ::EndDialog(m_hWnd, result); }

BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK() {
    if (!UpdateData(TRUE)) return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::DoDataExchange(CDataExchange*) {}

BOOL CDialog::UpdateData(BOOL save) {
    CDataExchange dx(this, save);
    DoDataExchange(&dx);
    return TRUE;
}

void CDialog::NextDlgCtrl() const { SendMessage(WM_NEXTDLGCTL, 0, 0); }
void CDialog::PrevDlgCtrl() const { SendMessage(WM_NEXTDLGCTL, 1, 0); }
void CDialog::GotoDlgCtrl(CWnd* control) {
    if (control) SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control->m_hWnd), 1);
}
void CDialog::SetDefID(UINT id) { SendMessage(DM_SETDEFID, id); }
DWORD CDialog::GetDefID() const { return static_cast<DWORD>(SendMessage(DM_GETDEFID)); }
void CDialog::MapDialogRect(LPRECT rect) const { ::MapDialogRect(m_hWnd, rect); }

BOOL CDialog::PreTranslateMessage(MSG* msg) {
    if (!msg || msg->message < WM_KEYFIRST || msg->message > WM_KEYLAST) return FALSE;
    if (msg->hwnd != m_hWnd && !::IsChild(m_hWnd, msg->hwnd)) return FALSE;
    return ::IsDialogMessage(m_hWnd, msg);
}

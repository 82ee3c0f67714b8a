// The Remote File Management dialog: definitions made, saved, read and
// deleted; exports written through the report book; the import dialog opened.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "brastow/booknumber.h"
#include "brastow/pagecontrols.h"
#include "brastow/runprogress.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/memory.h"
#include "platform/paths.h"
#include "quillard/kestranecdatabase.h"
#include "quillard/quillard.h"
#include "quillard/quillardbook.h"
#include "quillard/quillardreport.h"
#include "quillard/remotedialogs.h"
#include "remotewindows.h"
#include "quillard/watersourcetypelistitem.h"

using brastow::controls::listData;

namespace rd = quillard::remote;
using rd::createFromModule;
using rd::waitCursor;

namespace {

// A directory does not count as a file, and neither does a path whose attributes cannot be read,
// so callers may treat false as nothing to overwrite or remove.
bool fileExists(const CString& path) {
    const DWORD attributes = GetFileAttributes(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The text of entry i of a list box, cut to `limit` characters.
CString fieldListText(const CWnd& dialog, int id, int i, int limit) {
    // LB_GETTEXTLEN leaves out the terminator, hence the extra byte in the buffer. An index the
    // list does not have gives LB_ERR and so an empty text.
    const LRESULT length = dialog.SendDlgItemMessage(id, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
    if (length == LB_ERR) return "";
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    dialog.SendDlgItemMessage(id, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()));
    // The text ends at its terminator or at the limit, whichever comes first: with a limit of 99,
    // an entry of 120 characters comes back as its first 99.
    text.resize(std::min<std::size_t>(strnlen(text.c_str(), text.size()), static_cast<std::size_t>(limit)));
    return CString(text);
}

// An error counts as an empty list, so the loops over a list simply do not run.
int listCount(const CWnd& dialog, int id) {
    const LRESULT n = dialog.SendDlgItemMessage(id, LB_GETCOUNT, 0, 0);
    return n == LB_ERR ? 0 : static_cast<int>(n);
}

// Gives the index the list box chose for the new entry, which in a sorted list need not be the
// last. LB_ERR and LB_ERRSPACE are both negative, so callers test for a result below 0 before they
// take the entry out of the other list.
int listAdd(CWnd& dialog, int id, const CString& text) {
    return static_cast<int>(dialog.SendDlgItemMessage(id, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.GetString())));
}

// Index of the entry whose whole text is `text`, case ignored; -1 for none.
int listFind(const CWnd& dialog, int id, const CString& text) {
    // A start of -1 makes the list box search from its first entry.
    const LRESULT i = dialog.SendDlgItemMessage(id, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                                reinterpret_cast<LPARAM>(text.GetString()));
    return i == LB_ERR ? -1 : static_cast<int>(i);
}

using brastow::numberText;

// Shared by the overwrite and the delete questions. The sentence is left open at the end because
// both go on with the name of the export file.
const char* const kExportParagraph =
    "If the Exported Remote File has been sent out,\n"
    "for data collection, and has NOT been Imported,\n";

}  // namespace

// Each add and remove command is reached by its button and by a double-click in its list. A
// double-click arrives even while the button is disabled, so the handlers look at the selection
// themselves and do not rely on the button's state.
BEGIN_MESSAGE_MAP(remoteCreate, CDialog)
ON_WM_DESTROY()
ON_BN_CLICKED(remoteCreate::kReset, &remoteCreate::remoteReset)
ON_BN_CLICKED(remoteCreate::kDone, &remoteCreate::remoteDone)
ON_BN_CLICKED(remoteCreate::kSave, &remoteCreate::remoteConfigSave)
ON_BN_CLICKED(remoteCreate::kDelete, &remoteCreate::remoteConfigDelete)
ON_BN_CLICKED(remoteCreate::kRead, &remoteCreate::remoteConfigRead)
ON_CBN_SELCHANGE(remoteCreate::kName, &remoteCreate::OnNameSelChange)
ON_CBN_EDITCHANGE(remoteCreate::kName, &remoteCreate::remoteConfigNameEdit)
ON_BN_CLICKED(remoteCreate::kFieldAdd, &remoteCreate::remoteFieldAdd)
ON_LBN_DBLCLK(remoteCreate::kFields, &remoteCreate::remoteFieldAdd)
ON_BN_CLICKED(remoteCreate::kFieldRemove, &remoteCreate::remoteFieldRemove)
ON_LBN_DBLCLK(remoteCreate::kRemoteFields, &remoteCreate::remoteFieldRemove)
ON_LBN_SELCHANGE(remoteCreate::kFields, &remoteCreate::OnFieldsSelChange)
ON_LBN_SELCHANGE(remoteCreate::kRemoteFields, &remoteCreate::OnRemoteFieldsSelChange)
ON_BN_CLICKED(remoteCreate::kUp, &remoteCreate::remoteFieldUp)
ON_BN_CLICKED(remoteCreate::kDown, &remoteCreate::remoteFieldDown)
ON_BN_CLICKED(remoteCreate::kAddAll, &remoteCreate::remoteFieldsAddAll)
ON_BN_CLICKED(remoteCreate::kMatch, &remoteCreate::remoteFieldsMatch)
ON_BN_CLICKED(remoteCreate::kSourceTypeAdd, &remoteCreate::remoteSourceTypeAdd)
ON_LBN_DBLCLK(remoteCreate::kSourceTypes, &remoteCreate::remoteSourceTypeAdd)
ON_BN_CLICKED(remoteCreate::kSourceTypeRemove, &remoteCreate::remoteSourceTypeRemove)
ON_LBN_DBLCLK(remoteCreate::kRemoteSourceTypes, &remoteCreate::remoteSourceTypeRemove)
ON_LBN_SELCHANGE(remoteCreate::kSourceTypes, &remoteCreate::OnSourceTypesSelChange)
ON_LBN_SELCHANGE(remoteCreate::kRemoteSourceTypes, &remoteCreate::OnRemoteSourceTypesSelChange)
ON_BN_CLICKED(remoteCreate::kMatchSourceTypes, &remoteCreate::remoteSourceTypesMatch)
ON_BN_CLICKED(remoteCreate::kExport, &remoteCreate::remoteExport)
ON_BN_CLICKED(remoteCreate::kImport, &remoteCreate::remoteImportOpen)
ON_BN_CLICKED(remoteCreate::kCloseImport, &remoteCreate::remoteImportClose)
END_MESSAGE_MAP()

remoteCreate::remoteCreate(CWnd* owner, quillardReport* report)
    : CDialog(kTemplate, owner), m_pOwner(owner), m_pReport(report) {
    // The database is borrowed from the data book. Without it the dialog still works on
    // definitions, but remoteReset leaves the source type lists unfilled.
    if (report && report->m_pBook) m_pDatabase = report->m_pBook->m_pDatabase;
    // When the window cannot be made, the object stays without one.
    // quillardReport::remoteCreateDlg recognizes that by the missing window and replaces the
    // object at the next call.
    if (!createFromModule(*this, kTemplate, owner)) return;
    remoteReset();
    ShowWindow(SW_SHOWNORMAL);
}

// The window has to go here and not in the base destructor: OnDestroy frees the list data, and it
// is reached only while the object is still a remoteCreate. The import dialog goes first because
// this dialog is its owner.
remoteCreate::~remoteCreate() {
    remoteImportClose();
    if (m_hWnd) DestroyWindow();
}

// WM_DESTROY reaches the dialog before its child windows are destroyed, so the list boxes can
// still be asked for their item data here.
void remoteCreate::OnDestroy() {
    // The lists' item data goes with the window, however it is closed.
    remoteImportClose();
    freeSourceTypeItems();
    CDialog::OnDestroy();
}

BOOL remoteCreate::OnInitDialog() {
    CDialog::OnInitDialog();
    SetDefID(kDone);
    // Exports only read; an import and the definitions write.
    brastow::controls::hideWhenReadOnly(m_hWnd, m_pReport && m_pReport->bookGetReadOnly(), {kImport, kSave, kDelete});
    // FALSE tells Windows to leave the focus alone; remoteReset puts it on the name box once the
    // window has been created.
    return FALSE;
}

// An id without a control is passed over.
void remoteCreate::enable(int id, bool on) {
    if (CWnd* control = GetDlgItem(id)) control->EnableWindow(on ? TRUE : FALSE);
}

// The blocks are reachable only through the item data of the two lists, so this needs a live
// window and has to come before the lists are emptied.
void remoteCreate::freeSourceTypeItems() {
    if (!m_pDatabase || !m_hWnd) return;
    m_pDatabase->bookpageShowWaterSourceTypeFindItemDataFree(m_hWnd, kSourceTypes);
    m_pDatabase->bookpageShowWaterSourceTypeFindItemDataFree(m_hWnd, kRemoteSourceTypes);
}

// The texts come in list order, so a position in the vector is also the list index.
// remoteDefFromList uses it as the column number and remoteConfigSave as the entry to delete.
std::vector<CString> remoteCreate::listTexts(int id) const {
    std::vector<CString> texts;
    for (int i = 0, n = listCount(*this, id); i < n; ++i) texts.push_back(fieldListText(*this, id, i, 255));
    return texts;
}

// ---------------------------------------------------------------- lists

void remoteCreate::remoteFieldNamesInit() {
    // kListOrder gives the field number for each display position, so m_strFieldNames is in
    // display order and must not be indexed by field number.
    for (int i = 0; i < rd::kFieldCount; ++i) m_strFieldNames[i] = rd::fieldName(rd::kListOrder[i]);
}

// Lists every field and then drops those already in the remote list, so that a field stands in one
// of the two lists and not in both.
void remoteCreate::remoteFieldsShow() {
    SendDlgItemMessage(kFields, LB_RESETCONTENT, 0, 0);
    for (const CString& name : m_strFieldNames) listAdd(*this, kFields, name);
    remoteFieldsMatch();
}

// Fills the name box with the definitions in the folder, without their extension, and returns how
// many there are. With none it returns before touching the box. Otherwise the box is emptied
// first, so calling this twice in a row does not double the names.
int remoteCreate::remoteConfigList() {
    CFileFind find;
    std::vector<CString> names;
    for (BOOL more = find.FindFile(rd::folder() + "*.rmt"); more;) {
        // CFileFind makes a file's details available only after FindNextFile, whose result says
        // whether another one follows. The last file is therefore handled in the same pass in
        // which `more` turns false.
        more = find.FindNextFile();
        if (find.IsDirectory()) continue;
        names.push_back(rd::withoutExtension(find.GetFileName()));
    }
    find.Close();
    if (names.empty()) return 0;
    SendDlgItemMessage(kName, CB_RESETCONTENT, 0, 0);
    for (const CString& name : names)
        SendDlgItemMessage(kName, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.GetString()));
    return static_cast<int>(names.size());
}

// Looks at the whole remote list because either of the two lease fields is enough: taking out
// "Lease" while "LeaseID" remains keeps the box enabled.
void remoteCreate::setLeasesOnlyState() {
    const std::vector<CString> remote = listTexts(kRemoteFields);
    const bool lease =
        std::any_of(remote.begin(), remote.end(), [](const CString& t) { return t == "Lease" || t == "LeaseID"; });
    enable(kLeasesOnly, lease);
}

// ---------------------------------------------------------------- commands

void remoteCreate::remoteReset() {
    // Brings the dialog back to its opening state. This also forgets m_strName and the chosen
    // name, so a caller that still needs the name, as remoteConfigRead does, has to copy it
    // beforehand. The remote field list is emptied before remoteFieldsShow, which would otherwise
    // hold back the fields still standing in it.
    m_strName = "";
    SendDlgItemMessage(kFields, LB_RESETCONTENT, 0, 0);
    SendDlgItemMessage(kRemoteFields, LB_RESETCONTENT, 0, 0);
    SendDlgItemMessage(kName, CB_RESETCONTENT, 0, 0);
    SetDlgItemText(kName, "");
    // These wait for a selection or a name; the selection handlers, remoteConfigNameEdit and
    // remoteConfigSelect turn them on again.
    for (int id :
         {kFieldAdd, kFieldRemove, kSourceTypeAdd, kSourceTypeRemove, kSave, kDelete, kExport, kImport, kUp, kDown})
        enable(id, false);
    CheckDlgButton(kLeasesOnly, BST_UNCHECKED);
    enable(kLeasesOnly, false);
    SetDlgItemText(kExportFile, "");
    SetDlgItemText(kExports, "0");
    SetDlgItemText(kImports, "0");
    remoteFieldNamesInit();
    remoteFieldsShow();
    remoteConfigList();
    if (m_pDatabase) {
        // LB_RESETCONTENT throws away the item data values but not the blocks they point to, so
        // the blocks are freed before the lists are emptied.
        freeSourceTypeItems();
        SendDlgItemMessage(kSourceTypes, LB_RESETCONTENT, 0, 0);
        SendDlgItemMessage(kRemoteSourceTypes, LB_RESETCONTENT, 0, 0);
        m_pDatabase->bookpageShowWaterSourceTypeFind(
            m_hWnd, kSourceTypes, "select * from WaterSourceType order by watersourcetypeID", 1, nullptr, -1);
    }
    if (CWnd* name = GetDlgItem(kName)) name->SetFocus();
}

// The lists' data is freed at once, while the close is only posted, so this handler has returned
// to the message loop before the owner acts on the command. Without an owner nobody could close
// the dialog, and nothing happens.
void remoteCreate::remoteDone() {
    if (!m_pOwner) return;
    freeSourceTypeItems();
    m_pOwner->PostMessage(WM_COMMAND, MAKEWPARAM(kCloseCommand, 0), 0);
}

void remoteCreate::OnNameSelChange() {
    if (SendDlgItemMessage(kName, CB_GETCURSEL, 0, 0) == CB_ERR) return;
    remoteConfigSelect();
}

// The read comes first because it resets the dialog, which disables these four buttons.
// remoteExport also calls this to show the new counts after a run.
void remoteCreate::remoteConfigSelect() {
    remoteConfigRead();
    for (int id : {kSave, kDelete, kExport, kImport}) enable(id, true);
}

// Loads the definition chosen in the name box. With no entry chosen, the name kept in m_strName is
// used, for instance one typed by the user; with neither, or when the file cannot be opened,
// nothing is loaded.
void remoteCreate::remoteConfigRead() {
    const LRESULT sel = SendDlgItemMessage(kName, CB_GETCURSEL, 0, 0);
    if (sel != CB_ERR) {
        const LRESULT length = SendDlgItemMessage(kName, CB_GETLBTEXTLEN, static_cast<WPARAM>(sel), 0);
        std::string text(length > 0 ? static_cast<std::size_t>(length) + 1 : 1, '\0');
        SendDlgItemMessage(kName, CB_GETLBTEXT, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(text.data()));
        // The name is a copy of its own, at most 299 characters, because the reset below empties
        // both the box and m_strName.
        CString name(std::string(text.c_str()).substr(0, 299));
        if (!name.IsEmpty()) {
            remoteReset();
            m_strName = name;
            // The reset has rebuilt the box from the folder, so the old index may now mean another
            // file and the entry is looked up by name. If the file has gone, the result is CB_ERR,
            // and setting that as the selection clears it.
            const LRESULT again = SendDlgItemMessage(kName, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                                     reinterpret_cast<LPARAM>(name.GetString()));
            SendDlgItemMessage(kName, CB_SETCURSEL, static_cast<WPARAM>(again), 0);
        }
    }
    if (m_strName.IsEmpty()) return;
    CFile file;
    // The extension is taken off and put on again because m_strName may come with or without it:
    // "north" and "north.rmt" both open "north.rmt". Others may read the file meanwhile but not
    // write to it.
    if (!file.Open(rd::folder() + rd::withoutExtension(m_strName) + ".rmt",
                   CFile::modeRead | CFile::typeBinary | CFile::shareDenyWrite))
        return;
    remoteConfigLoad(&file);
}

// Keeps the typed name for remoteConfigRead and chosenDefinitionPath, which fall back on it when
// no entry is chosen. Export and Import are not enabled here, since a typed name need not have a
// file yet.
void remoteCreate::remoteConfigNameEdit() {
    GetDlgItemText(kName, m_strName);
    const bool named = !m_strName.IsEmpty();
    enable(kSave, named);
    enable(kDelete, named);
}

void remoteCreate::OnFieldsSelChange() { enable(kFieldAdd, SendDlgItemMessage(kFields, LB_GETCURSEL, 0, 0) != LB_ERR); }

// This list allows several selections. Remove takes all the selected entries, while Up and Down
// move only the one at the caret, so both a caret and at least one selected entry are asked for.
void remoteCreate::OnRemoteFieldsSelChange() {
    const bool current = SendDlgItemMessage(kRemoteFields, LB_GETCARETINDEX, 0, 0) != LB_ERR &&
                         SendDlgItemMessage(kRemoteFields, LB_GETSELCOUNT, 0, 0) > 0;
    for (int id : {kFieldRemove, kUp, kDown}) enable(id, current);
}

// Enabling without a look at the list is enough, since the add and remove handlers return when
// nothing is selected.
void remoteCreate::OnSourceTypesSelChange() { enable(kSourceTypeAdd, true); }
void remoteCreate::OnRemoteSourceTypesSelChange() { enable(kSourceTypeRemove, true); }

// Moves the current entry of the field list to the remote list. It works on the list's selection,
// so remoteConfigLoad and remoteFieldsAddAll set that before they come here.
void remoteCreate::remoteFieldAdd() {
    const LRESULT sel = SendDlgItemMessage(kFields, LB_GETCURSEL, 0, 0);
    if (sel != LB_ERR) {
        const CString text = fieldListText(*this, kFields, static_cast<int>(sel), 255);
        // The entry leaves the field list only after the remote list has taken it, so a failed add
        // does not lose the field.
        if (listAdd(*this, kRemoteFields, text) >= 0)
            SendDlgItemMessage(kFields, LB_DELETESTRING, static_cast<WPARAM>(sel), 0);
        if (text == "Lease" || text == "LeaseID") enable(kLeasesOnly, true);
    }
    // Deleting the entry would leave the button enabled with nothing chosen, so the selection and
    // the button are cleared together.
    SendDlgItemMessage(kFields, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    enable(kFieldAdd, false);
}

// Moves all selected fields back in two passes: first their texts are copied to the field list,
// while the indexes are still right, and then the entries are deleted.
void remoteCreate::remoteFieldRemove() {
    waitCursor(true);
    const LRESULT count = SendDlgItemMessage(kRemoteFields, LB_GETSELCOUNT, 0, 0);
    if (count > 0) {
        std::vector<int> selected(static_cast<std::size_t>(count));
        SendDlgItemMessage(kRemoteFields, LB_GETSELITEMS, static_cast<WPARAM>(count),
                           reinterpret_cast<LPARAM>(selected.data()));
        for (int i : selected) {
            const CString text = fieldListText(*this, kRemoteFields, i, 255);
            if (!text.IsEmpty()) listAdd(*this, kFields, text);
        }
        // Sorting through the reverse iterators puts the highest index first, so a deletion does
        // not shift the entries still to go. With 1 and 3 selected, 3 goes and then 1; the other
        // way round, entry 3 would have become 2 and the wrong field would be deleted.
        std::sort(selected.rbegin(), selected.rend());
        for (int i : selected) SendDlgItemMessage(kRemoteFields, LB_DELETESTRING, static_cast<WPARAM>(i), 0);
    }
    // Has to follow the deletions, because it decides from the fields that are left.
    setLeasesOnlyState();
    // An index of -1 with FALSE clears the selection of every entry.
    SendDlgItemMessage(kRemoteFields, LB_SETSEL, FALSE, static_cast<LPARAM>(-1));
    enable(kFieldRemove, false);
    waitCursor(false);
}

void remoteCreate::remoteFieldUp() { moveRemoteField(-1); }

void remoteCreate::remoteFieldDown() { moveRemoteField(1); }

// Moves the field at the caret by one place, which changes its column in the export, as columns
// follow list order. The first field cannot go up nor the last one down, and without a caret entry
// nothing happens.
void remoteCreate::moveRemoteField(int step) {
    const int i = static_cast<int>(SendDlgItemMessage(kRemoteFields, LB_GETCARETINDEX, 0, 0));
    const int to = i + step;
    if (i < 0 || to < 0 || to >= listCount(*this, kRemoteFields)) return;
    const CString text = fieldListText(*this, kRemoteFields, i, 255);
    // The target index holds in both directions although the entry is deleted first. Moving B down
    // in A, B, C deletes index 1, leaving A, C, and inserts at 2, giving A, C, B.
    SendDlgItemMessage(kRemoteFields, LB_DELETESTRING, static_cast<WPARAM>(i), 0);
    SendDlgItemMessage(kRemoteFields, LB_INSERTSTRING, static_cast<WPARAM>(to),
                       reinterpret_cast<LPARAM>(text.GetString()));
    // The selection and the caret follow the moved field, so pressing the button again moves the
    // same field on.
    SendDlgItemMessage(kRemoteFields, LB_SETSEL, FALSE, static_cast<LPARAM>(-1));
    SendDlgItemMessage(kRemoteFields, LB_SETSEL, TRUE, static_cast<LPARAM>(to));
    SendDlgItemMessage(kRemoteFields, LB_SETCARETINDEX, static_cast<WPARAM>(to), 0);
}

void remoteCreate::remoteFieldsAddAll() {
    waitCursor(true);
    // Runs from the last entry to the first because each add deletes the entry it moved, which
    // leaves the lower indexes valid. In an unsorted remote list the fields therefore arrive in
    // reverse: A, B, C is added as C, B, A.
    for (int i = listCount(*this, kFields) - 1; i >= 0; --i) {
        SendDlgItemMessage(kFields, LB_SETCURSEL, static_cast<WPARAM>(i), 0);
        // The command is sent to the dialog itself, so it runs remoteFieldAdd before returning and
        // works even while the button is disabled.
        SendMessage(WM_COMMAND, MAKEWPARAM(kFieldAdd, BN_CLICKED), 0);
    }
    enable(kFieldAdd, false);
    enable(kAddAll, false);
    waitCursor(false);
}

// Takes out of the field list one entry for each name in the remote list. The names are compared
// exactly, case included, unlike the search in listFind.
void remoteCreate::remoteFieldsMatch() {
    waitCursor(true);
    const std::vector<CString> remote = listTexts(kRemoteFields);
    for (auto it = remote.rbegin(); it != remote.rend(); ++it) {
        for (int i = listCount(*this, kFields) - 1; i >= 0; --i) {
            if (fieldListText(*this, kFields, i, 255) == *it) {
                SendDlgItemMessage(kFields, LB_DELETESTRING, static_cast<WPARAM>(i), 0);
                break;
            }
        }
    }
    waitCursor(false);
}

// Moves a source type and the ownership of its data block to the remote list. The block must
// belong to one entry at a time, because both lists are freed by freeSourceTypeItems.
void remoteCreate::remoteSourceTypeAdd() {
    const LRESULT sel = SendDlgItemMessage(kSourceTypes, LB_GETCURSEL, 0, 0);
    if (sel == LB_ERR) return;
    const LRESULT data = listData(m_hWnd, kSourceTypes, sel);
    // No block (0) or a failed read (-1): such an entry could not be saved later by
    // remoteConfigWrite, so it is not moved.
    if (data == 0 || data == -1) return;
    const CString text = fieldListText(*this, kSourceTypes, static_cast<int>(sel), 99);
    const int at = listAdd(*this, kRemoteSourceTypes, text);
    if (at < 0) return;
    SendDlgItemMessage(kRemoteSourceTypes, LB_SETITEMDATA, static_cast<WPARAM>(at), data);
    // The old entry gives up the pointer before it is deleted, so that only the new entry still
    // refers to the block.
    SendDlgItemMessage(kSourceTypes, LB_SETITEMDATA, static_cast<WPARAM>(sel), 0);
    SendDlgItemMessage(kSourceTypes, LB_DELETESTRING, static_cast<WPARAM>(sel), 0);
    enable(kSourceTypeAdd, false);
}

// The way back, with the same handover of the data block: it is set on the new entry, cleared on
// the old one, and only then is the old entry deleted.
void remoteCreate::remoteSourceTypeRemove() {
    const LRESULT sel = SendDlgItemMessage(kRemoteSourceTypes, LB_GETCURSEL, 0, 0);
    if (sel == LB_ERR) return;
    const LRESULT data = listData(m_hWnd, kRemoteSourceTypes, sel);
    if (data == 0 || data == -1) return;
    const CString text = fieldListText(*this, kRemoteSourceTypes, static_cast<int>(sel), 99);
    const int at = listAdd(*this, kSourceTypes, text);
    if (at < 0) return;
    SendDlgItemMessage(kSourceTypes, LB_SETITEMDATA, static_cast<WPARAM>(at), data);
    SendDlgItemMessage(kRemoteSourceTypes, LB_SETITEMDATA, static_cast<WPARAM>(sel), 0);
    SendDlgItemMessage(kRemoteSourceTypes, LB_DELETESTRING, static_cast<WPARAM>(sel), 0);
    enable(kSourceTypeRemove, false);
}

// Drops from the available list the source types that already stand in the remote list, matched by
// text. Here nothing is moved: the remote entry keeps its own block, so the block of the dropped
// entry is freed.
void remoteCreate::remoteSourceTypesMatch() {
    waitCursor(true);
    for (int r = listCount(*this, kRemoteSourceTypes) - 1; r >= 0; --r) {
        const CString text = fieldListText(*this, kRemoteSourceTypes, r, 99);
        for (int i = listCount(*this, kSourceTypes) - 1; i >= 0; --i) {
            if (fieldListText(*this, kSourceTypes, i, 99) != text) continue;
            const LRESULT data = listData(m_hWnd, kSourceTypes, i);
            if (data != 0 && data != -1) {
                CoTaskMemFree(reinterpret_cast<void*>(data));
                // Cleared before the deletion so that the entry does not point to freed memory
                // while it still exists.
                SendDlgItemMessage(kSourceTypes, LB_SETITEMDATA, static_cast<WPARAM>(i), 0);
                SendDlgItemMessage(kSourceTypes, LB_DELETESTRING, static_cast<WPARAM>(i), 0);
            }
            break;
        }
    }
    waitCursor(false);
}

// ---------------------------------------------------------------- definitions

int remoteCreate::remoteDefFromList(_RemoteDef* definition) {
    // Starts from an initialized definition, fills in the fields and the lease box, and returns
    // the number of fields recognized. The source types are left to remoteConfigWrite.
    rd::defInit(definition);
    int found = 0;
    const std::vector<CString> remote = listTexts(kRemoteFields);
    for (std::size_t i = 0; i < remote.size(); ++i) {
        const int field = rd::fieldByName(remote[i].str());
        if (field < 0) continue;
        // The column is the position in the remote list: "Lease" as the third entry gets column 2.
        // An unknown name is skipped but still uses up its position, so column numbers may have
        // gaps, which remoteConfigLoad steps over.
        definition->fields[field] = {1, static_cast<int32_t>(i)};
        ++found;
    }
    definition->leasesOnly = IsDlgButtonChecked(kLeasesOnly) == BST_CHECKED ? 1 : 0;
    return found;
}

// An empty text means that no field is missing; remoteConfigSave takes that as leave to write a
// UoM order definition.
CString remoteCreate::remoteDefMissingUoMFields() { return rd::missingUoMFields(listTexts(kRemoteFields)); }

// Judges the definition as it is stored in the file, not the lists on the screen. An empty path or
// a file that cannot be read answers 0, the same as a definition of another kind.
int remoteCreate::remoteDefIsUoMOrder(CString path) {
    if (path.IsEmpty()) return 0;
    rd::Definition def;
    if (rd::readDefinition(path, &def, false) != rd::ReadResult::Read) return 0;
    return rd::isUoMOrder(def.header) ? 1 : 0;
}

// Builds the whole content in memory and writes it in one go: the header, then one record per
// source type. E_UNEXPECTED means no file, no fields or a source type without its data, found
// before anything is written; E_FAIL means the write itself failed. Closing the file is left to
// the caller.
LONG remoteCreate::remoteConfigWrite(CFile* file, BOOL uomOrder) {
    if (!file || listCount(*this, kRemoteFields) == 0) return E_UNEXPECTED;
    rd::Definition def;
    remoteDefFromList(&def.header);
    // remoteImportOpen accepts only definitions of kind 1.
    def.header.kind = uomOrder ? 1 : -1;
    for (int i = 0, n = listCount(*this, kRemoteSourceTypes); i < n; ++i) {
        const CString text = fieldListText(*this, kRemoteSourceTypes, i, 99);
        const LRESULT data = listData(m_hWnd, kRemoteSourceTypes, i);
        // One unusable entry refuses the whole definition, rather than saving it with a source
        // type left out.
        if (data == 0 || data == -1 || text.IsEmpty()) return E_UNEXPECTED;
        const auto* item = reinterpret_cast<const _WaterSourceTypeListItem*>(data);
        _RemoteDefSourceType s{};
        s.watersourcetypeID = item->watersourcetypeID;
        s.category = item->watersharecategoryID;
        s.last = -1;
        // The name is what remoteConfigLoad uses to find the source type in the list again. A text
        // too long for the field is cut, with its terminator kept.
        if (s.watersourcetypeID > 0) std::snprintf(s.name, sizeof s.name, "%s", text.GetString());
        def.sourceTypes.push_back(s);
    }
    // The count has to agree with the records that follow, since the loader reads no more records
    // than it states.
    def.header.sourceTypeCount = static_cast<int32_t>(def.sourceTypes.size());
    std::string bytes = rd::encode(def.header);
    for (const _RemoteDefSourceType& s : def.sourceTypes) bytes += rd::encode(s);
    try {
        file->Write(bytes.data(), static_cast<UINT>(bytes.size()));
    } catch (const CFileException&) {
        return E_FAIL;
    }
    return S_OK;
}

// Plays a stored definition back through the add commands, so the lists should have just been
// reset: a field or source type that is no longer in the left-hand list is passed over. A missing
// file or a failed read also returns S_OK and leaves the lists as they are.
LONG remoteCreate::remoteConfigLoad(CFile* file) {
    if (!file) return S_OK;
    std::string bytes;
    try {
        file->SeekToBegin();
        bytes.resize(static_cast<std::size_t>(file->GetLength()));
        // Shrinks the buffer to what was really read, because the record count below is worked out
        // from its size.
        bytes.resize(file->Read(bytes.data(), static_cast<UINT>(bytes.size())));
    } catch (const CFileException&) {
        return S_OK;
    }
    _RemoteDef header;
    rd::defInit(&header);
    rd::decode(std::string_view(bytes).substr(0, rd::kHeaderSize), &header);
    // The remote list in column order, each field moved as the add command does.
    for (int column = 0; column < rd::kFieldCount; ++column) {
        // Two fields with the same column are both added, the lower field number first. A column
        // outside 0 to kFieldCount - 1 is never reached, so that field stays in the left-hand
        // list.
        for (int f = 0; f < rd::kFieldCount; ++f) {
            if (!header.fields[f].used || header.fields[f].column != column) continue;
            const int at = listFind(*this, kFields, rd::fieldName(f));
            if (at < 0) continue;
            SendDlgItemMessage(kFields, LB_SETCURSEL, static_cast<WPARAM>(at), 0);
            remoteFieldAdd();
        }
    }
    CheckDlgButton(kLeasesOnly, header.leasesOnly ? BST_CHECKED : BST_UNCHECKED);
    // Set from the stored fields, because adding fields can only enable the box and never disable
    // it.
    enable(kLeasesOnly, header.fields[rd::Lease].used || header.fields[rd::LeaseID].used);
    // Source types by their list text; one no longer listed is passed over.
    const std::size_t present =
        bytes.size() > rd::kHeaderSize ? (bytes.size() - rd::kHeaderSize) / rd::kSourceTypeSize : 0;
    // Takes the smaller of the records the file holds in full and the count in the header, with a
    // negative count as 0. A header that claims 5 source types in a file with room for 3 and a
    // half gives 3, so no read goes past the end.
    const std::size_t count = std::min<std::size_t>(
        present, header.sourceTypeCount > 0 ? static_cast<std::size_t>(header.sourceTypeCount) : 0);
    for (std::size_t i = 0; i < count; ++i) {
        _RemoteDefSourceType s{};
        rd::decode(std::string_view(bytes).substr(rd::kHeaderSize + i * rd::kSourceTypeSize, rd::kSourceTypeSize), &s);
        // A stored name may fill its array completely, so a terminator is forced before it is used
        // as text.
        s.name[sizeof s.name - 1] = '\0';
        const int at = listFind(*this, kSourceTypes, s.name);
        if (at < 0) continue;
        SendDlgItemMessage(kSourceTypes, LB_SETCURSEL, static_cast<WPARAM>(at), 0);
        remoteSourceTypeAdd();
    }
    // A last byte that is not zero means the stored path has no terminator within its array, and
    // it is shown as empty instead of being read past the end.
    const CString exportName = header.exportFile[sizeof header.exportFile - 1] ? CString() : rd::exportFileName(header);
    SetDlgItemText(kExportFile, exportName);
    SetDlgItemText(kExports, numberText(header.exportCount));
    SetDlgItemText(kImports, numberText(header.importCount));
    return S_OK;
}

// ---------------------------------------------------------------- save and delete

void remoteCreate::remoteConfigSave() {
    // Everything that can refuse the save, from the name to the empty field list, is checked
    // before the file is opened, because opening it empties an existing definition.
    CString text;
    GetDlgItemText(kName, text);
    if (text.IsEmpty()) {
        MessageBox("You must select a File Name \nfor the Remote File.\n\n", "Missing File Name", MB_OK);
        enable(kSave, false);
        enable(kDelete, false);
        if (CWnd* name = GetDlgItem(kName)) name->SetFocus();
        return;
    }
    // Set before the name is checked because the message boxes show it.
    m_strName = text + ".rmt";
    if (!rd::nameAllowed(text.str())) {
        MessageBox(m_strName + " could not be Opened or Created.\n\n" + "Ensure there are no special characters\n" +
                       "or spaces in the file name, then\n" + "try this operation again.\n",
                   "File Error", MB_OK);
        if (CWnd* name = GetDlgItem(kName)) name->SetFocus();
        return;
    }
    BOOL uomOrder = FALSE;
    const std::vector<CString> remote = listTexts(kRemoteFields);
    // Only a definition with the UoMOrder field can become a UoM order file, and only when none of
    // the fields that go with it is missing. Otherwise the user may save it as an ordinary
    // definition without that field, or go back to the lists unchanged.
    const auto uom = std::find(remote.begin(), remote.end(), CString("UoMOrder"));
    if (uom != remote.end()) {
        const CString missing = remoteDefMissingUoMFields();
        if (missing.IsEmpty()) {
            uomOrder = TRUE;
        } else {
            const int answer = MessageBox(
                CString("You are Saving a configuration file that\n") + "contains the UoMOrder field.\n\n" +
                    "For : " + m_strName + "\nto be used for UoM Orders, the following fields\n" +
                    "must be added :\n\n" + missing + "\nUoMOrder will be removed from the Remote Fields List.\n" +
                    "If this is intended to be a UoM Order File,\n" +
                    "please re-Add UoMOrder with the above missing fields.\n" +
                    "You may want to proceed saving this file with\n" + "UoMOrder removed.\n\n" +
                    "Proceed to save without UoMOrder ?\n",
                "UoMOrder missing fields", MB_YESNO);
            if (answer != IDYES) return;
            // The position found in the copied texts is still the list index, as the list has not
            // been changed since they were read. The field goes back to the left-hand list, and
            // uomOrder stays FALSE.
            SendDlgItemMessage(kRemoteFields, LB_DELETESTRING, static_cast<WPARAM>(uom - remote.begin()), 0);
            listAdd(*this, kFields, "UoMOrder");
        }
    }
    const CString path = rd::folder() + m_strName;
    CString oldExport;
    if (fileExists(path)) {
        // The path of the earlier export is stored only in the old definition, so it has to be
        // read before the file is overwritten.
        rd::Definition old;
        rd::readDefinition(path, &old, false);
        oldExport = rd::exportFileName(old.header);
        CString question = m_strName + "\n\nRemote Configuration file already exists.\n\n";
        if (!oldExport.IsEmpty())
            question += "There is also an Exported Remote file assigned.\nExported Remote File : " + oldExport +
                        "\n\n" + kExportParagraph + oldExport + " Remote Export File\n" +
                        "will become Invalid, and unusable.\n\n" + "Recommend you Create a new Configuration File,\n" +
                        "or at least Import : " + oldExport + ",\nthen come back to this operation.\n\n";
        question += "Overwrite it ?\n";
        if (MessageBox(question, "File Exists", MB_YESNO) != IDYES) return;
    }
    // Stands after the UoMOrder step because that can empty the list: if UoMOrder was the only
    // field and the user agreed to drop it, there is nothing left to save.
    if (listCount(*this, kRemoteFields) == 0) {
        MessageBox("You must select at least one Field\nfor the Remote File.\n\n", "Missing Fields", MB_OK);
        if (CWnd* fields = GetDlgItem(kFields)) fields->SetFocus();
        return;
    }
    // The folder comes as a Windows path and is translated for std::filesystem. Folders that exist
    // already are no error.
    std::filesystem::create_directories(plat::paths::toLinux(rd::folder().str()));
    CFile file;
    if (!file.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary | CFile::shareExclusive)) {
        MessageBox(m_strName + " could not be Opened or Created.\n\n" + "Ensure there are no special characters\n" +
                       "or spaces in the file name, then\n" + "try this operation again.\n",
                   "File Error", MB_OK);
        if (CWnd* name = GetDlgItem(kName)) name->SetFocus();
        return;
    }
    const LONG written = remoteConfigWrite(&file, uomOrder);
    try {
        file.Close();
    } catch (const CFileException&) {
    }
    // The old export goes only once the new definition stands, and only
    // when it is an export file (an absolute ".csv" path).
    if (written == S_OK && rd::exportPathUsable(oldExport.str()) && fileExists(oldExport)) {
        try {
            CFile::Remove(oldExport);
        } catch (const CFileException&) {
        }
    }
    // The box uses m_strName as its title, so it has to come before the reset, which clears the
    // name.
    MessageBox(written == S_OK ? "Remote file successfully created.\n\n" : "Remote file Creation failed.\n\n",
               m_strName, MB_OK);
    remoteReset();
    remoteConfigList();
}

// Deletes a definition and, with it, the export file it names. A name that is not allowed or has
// no file ends the command without a message.
void remoteCreate::remoteConfigDelete() {
    CString text;
    GetDlgItemText(kName, text);
    if (text.IsEmpty()) {
        MessageBox("You must select a Configuration File Name.\n", "Missing File Name", MB_OK);
        enable(kSave, false);
        enable(kDelete, false);
        if (CWnd* name = GetDlgItem(kName)) name->SetFocus();
        return;
    }
    m_strName = text + ".rmt";
    if (!rd::nameAllowed(text.str())) return;
    const CString path = rd::folder() + m_strName;
    if (!fileExists(path)) return;
    rd::Definition old;
    // Read before the deletion, since the export's path is known only from the definition.
    rd::readDefinition(path, &old, false);
    const CString oldExport = rd::exportFileName(old.header);
    CString question = m_strName + "\n\nRemote Configuration file already exists.\n\n";
    if (!oldExport.IsEmpty())
        question += "There is also an Exported Remote file assigned.\nExported Remote File : " + oldExport + "\n\n" +
                    kExportParagraph + oldExport + " Remote Export File\n" + "will become Invalid, and unusable.\n\n" +
                    "Recommend Importing : " + oldExport + ",\nthen come back to this operation.\n\n";
    question += "Proceed to Delete it ?\n";
    if (MessageBox(question, "File Exists Warning", MB_YESNO) == IDYES) {
        try {
            // The definition goes first: if it cannot be removed, the exception skips the next
            // step and its export file stays as well.
            CFile::Remove(path);
            if (rd::exportPathUsable(oldExport.str()) && fileExists(oldExport)) CFile::Remove(oldExport);
        } catch (const CFileException&) {
        }
    }
    // Runs after either answer, so declining the question also clears the dialog.
    remoteReset();
}

// ---------------------------------------------------------------- export and import

CString remoteCreate::chosenDefinitionPath(CString* baseName) {
    // An entry chosen in the box takes precedence over the name kept in m_strName. The result is
    // empty when there is no name or it is not allowed. Otherwise m_strName is left with its
    // extension: "north" gives the base name "north", m_strName "north.rmt" and the path of that
    // file in the folder.
    const LRESULT sel = SendDlgItemMessage(kName, CB_GETCURSEL, 0, 0);
    if (sel != CB_ERR) {
        const LRESULT length = SendDlgItemMessage(kName, CB_GETLBTEXTLEN, static_cast<WPARAM>(sel), 0);
        std::string text(length > 0 ? static_cast<std::size_t>(length) + 1 : 1, '\0');
        SendDlgItemMessage(kName, CB_GETLBTEXT, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(text.data()));
        m_strName = CString(std::string(text.c_str()));
    }
    if (m_strName.IsEmpty()) return "";
    const CString base = rd::withoutExtension(m_strName);
    if (!rd::nameAllowed(base.str())) return "";
    // The import passes null here, as it needs only the path.
    if (baseName) *baseName = base;
    m_strName = base + ".rmt";
    return rd::folder() + m_strName;
}

// Asks for the export file, proposing the definition's own name. `chosen` serves both ways: it
// goes in as the proposal and comes out as the path picked. On E_FAIL, which includes an empty
// choice, `file` is left untouched.
LONG remoteCreate::remoteExportFileGet(_RemoteDef*, CString* baseName, CString* file) {
    if (!m_pReport) return E_FAIL;
    char chosen[260] = "";
    char folder[256] = "";
    std::snprintf(chosen, sizeof chosen, "%s", baseName ? baseName->GetString() : "");
    std::snprintf(folder, sizeof folder, "%s", "\\kestrane\\Remote");
    if (m_pReport->remoteFileGet(".csv", "Remote Files", chosen, folder) != S_OK || !*chosen) return E_FAIL;
    CString path(chosen);
    // The ending is removed and added again so that "north" and "north.csv" both come out as
    // "north.csv".
    path.Replace(".csv", "");
    *file = path + ".csv";
    return S_OK;
}

// Stores the target file and the kind in the definition before the run, because the report book is
// given only the definition's path and not this header. The export count is raised and stored only
// after a run that returned S_OK.
void remoteCreate::remoteExport() {
    // The export, its pause and the lists filled again answer the windows
    // (the file dialog and the boxes stand the run down while they are up).
    StoredPress press(GetSafeHwnd());
    CString base;
    const CString path = chosenDefinitionPath(&base);
    if (path.IsEmpty()) return;
    rd::Definition def;
    if (rd::readDefinition(path, &def, false) != rd::ReadResult::Read) return;
    _RemoteDef& header = def.header;
    const CString stored = rd::exportFileName(header);
    if (header.exportCount > 0) {
        const int answer = MessageBox(stored + " has been previously Exported.\n\n" +
                                          "Exporting this file 'AGAIN', may\n" + "corrupt existing data that may\n" +
                                          "require Importing.\n\n" + "Continue to Export Again ?\n",
                                      "Already Imported", MB_YESNO);
        if (answer != IDYES) return;
    }
    CString chosen;
    if (remoteExportFileGet(&header, &base, &chosen) != S_OK || chosen.IsEmpty()) {
        MessageBox("No File specified.\n", "Remote Export", MB_OK);
        return;
    }
    // The path must be shorter than the array so that its last byte stays zero; remoteConfigLoad
    // shows no name when that byte is set.
    if (!rd::exportPathUsable(chosen.str()) || chosen.GetLength() >= static_cast<int>(sizeof header.exportFile)) {
        MessageBox(chosen + "\n\nThis file cannot be used as a Remote Export file.\n", "Remote Export", MB_OK);
        return;
    }
    waitCursor(true);
    // The counts belong to the export file, not to the definition. After two exports to one file,
    // a third to the same file makes the count 3, while one to another file starts again and makes
    // it 1.
    if (chosen != stored) {
        header.exportCount = 0;
        header.importCount = 0;
    }
    // Clearing the whole array removes the rest of a longer earlier path and supplies the
    // terminator that the copy does not bring along.
    std::memset(header.exportFile, 0, sizeof header.exportFile);
    std::memcpy(header.exportFile, chosen.GetString(), static_cast<std::size_t>(chosen.GetLength()));
    // Worked out afresh from the file on disk, whose fields this command does not change.
    header.kind = remoteDefIsUoMOrder(path) ? 1 : -1;
    if (!rd::writeHeader(path, header)) {
        waitCursor(false);
        return;
    }
    const LONG result = m_pReport ? m_pReport->remoteCreate(path) : E_UNEXPECTED;
    if (result == S_OK) {
        ++header.exportCount;
        rd::writeHeader(path, header);
        waitCursor(false);
        MessageBox(path + "\n\n" + "Remote Export file successfully created.\n", "Remote Export", MB_OK);
        waitCursor(true);
        storedPause(1500, GetSafeHwnd());
        waitCursor(false);
        // Reads the definition back from disk, so the dialog shows the export file and count that
        // were just stored.
        remoteConfigSelect();
    } else {
        waitCursor(false);
        MessageBox(path + "\n\n" + "Remote Export file had anomalies.\n", "Remote Export", MB_OK);
    }
}

// Opens the import only for a UoM order definition that has been exported at least once. The
// messages at the end name the first condition that failed. Declining to import again matches none
// of them and ends quietly, and so does a definition that cannot be read.
void remoteCreate::remoteImportOpen() {
    const CString path = chosenDefinitionPath(nullptr);
    rd::Definition def;
    if (!path.IsEmpty() && rd::readDefinition(path, &def, false) != rd::ReadResult::Read) return;
    const _RemoteDef& header = def.header;
    bool go = true;
    if (!path.IsEmpty() && header.importCount > 0) {
        go = MessageBox(rd::exportFileName(header) + " has been previously Imported.\n\n" +
                            "Importing this file 'AGAIN', may\n" + "corrupt existing data.\n\n" +
                            "Continue to Import Again ?\n",
                        "Already Imported", MB_YESNO) == IDYES;
    }
    if (!path.IsEmpty() && go && header.kind == 1 && header.exportCount >= 1) {
        // An import dialog that is already open is only brought to the front and keeps the
        // definition it was opened with. One whose window has been closed leaves its object
        // behind, which is deleted before a new one is made.
        if (m_pImport && m_pImport->GetSafeHwnd()) {
            m_pImport->SetFocus();
        } else {
            delete m_pImport;
            m_pImport = new remoteImport(this, m_pDatabase, path);
        }
        return;
    }
    if (path.IsEmpty())
        MessageBox("No File specified.\n", "Remote Import", MB_OK);
    else if (header.kind != 1)
        MessageBox("This is not a valid Import File.\n", "Remote Import", MB_OK);
    else if (header.exportCount < 1)
        MessageBox("No Export File has been created.\n", "Remote Import", MB_OK);
}

// Called by the close command, by OnDestroy and by the destructor. Clearing the pointer makes the
// later calls do nothing.
void remoteCreate::remoteImportClose() {
    if (!m_pImport) return;
    if (m_pImport->GetSafeHwnd()) m_pImport->DestroyWindow();
    delete m_pImport;
    m_pImport = nullptr;
}

// ---------------------------------------------------------------- the report book's side

LONG quillardReport::remoteCreate(CWnd* parent) { return remoteCreateDlg(parent); }

// Keeps at most one dialog for the report book. An object whose window has gone is deleted and
// made anew, and a dialog still open is shown and given the focus; `parent` matters only when a
// new one is made.
LONG quillardReport::remoteCreateDlg(CWnd* parent) {
    if (m_pRemoteDialog && !m_pRemoteDialog->GetSafeHwnd()) {
        delete m_pRemoteDialog;
        m_pRemoteDialog = nullptr;
    }
    if (!m_pRemoteDialog) {
        // The leading :: is needed because inside quillardReport the plain name means its member
        // function remoteCreate, which hides the dialog class.
        m_pRemoteDialog = new ::remoteCreate(parent, this);
    } else {
        m_pRemoteDialog->ShowWindow(SW_SHOWNORMAL);
        m_pRemoteDialog->SetFocus();
    }
    return S_OK;
}

// The certificate screens' lists and pickers: certificates found by holder,
// one certificate's row, a certificate's comments, and the source, type,
// category and source-type combo boxes.
#include <memory_resource>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "brastow/booklistsql.h"
#include "certificates.h"
#include "platform/dbconnection.h"
#include "platform/sqlrewrite.h"
#include "platform/winapi.h"
#include "quillard/watercertificate.h"
#include "transfers.h"
#include "quillard/kestranelistusers.h"

using namespace quillard::certificates;
using quillard::detail::Cells;
using quillard::detail::queryRows;
using quillard::rows::eachQueryRow;
using quillard::transfers::number;

void quillard::certificates::putRow(bookListSQL& list, LONG index, LONG key, const std::vector<CString>& columns) {
    if (index < 0) index = list.listInsertItem(list.listItemCount(), "", static_cast<LPARAM>(key));
    if (index < 0) return;
    list.listSetItemData(index, static_cast<LPARAM>(key));
    for (size_t i = 0; i < columns.size(); ++i) list.listSetItemText(index, static_cast<LONG>(i), columns[i]);
}

namespace {

// A certificate's row as the list shows it, from its names as read.
struct CertificateNames {
    CString holder, previous, source, type, category, abbreviation;
};

std::vector<CString> certificateColumns(kestraneCDatabase& d, const _WaterCertificate& c, const CertificateNames& n) {
    return {n.holder,
            c.certificateName,
            c.certificateType,
            c.active != 0 ? "Active" : "Inactive",
            n.source,
            n.type,
            n.abbreviation.IsEmpty() ? n.category : n.abbreviation,
            c.dtTo.Format("%m/%d/%Y"),
            n.previous,
            d.dbToCstr(c.amtShares),
            d.dbToCstr(c.amtVal)};
}

std::vector<CString> certificateColumns(kestraneCDatabase& d, const _WaterCertificate& c) {
    CertificateNames n;
    n.holder = d.GetName(c.userIDTo, nullptr, nullptr, nullptr, nullptr);
    n.previous = d.GetName(c.userIDFrom, nullptr, nullptr, nullptr, nullptr);
    n.source = d.GetWaterSource(c.watersourceID);
    n.type = d.GetWaterType(c.watertypeID);
    n.category = d.GetWaterShareCategoryName(c.watersharecategoryID, &n.abbreviation);
    return certificateColumns(d, c, n);
}

std::vector<CString> commentColumns(kestraneCDatabase& d, _WaterCertificateComment& c) {
    return {c.dt.Format("%m/%d/%Y"), number(c.watercertificatecomment), number(c.seq), c.type, c.certificatecomment};
}

// Fills a combo box with the (id, name) rows of a select, "<<None>>" (-1) first when asked.
void fillCombo(kestraneCDatabase& d, HWND combo, const CString& sql, bool none) {
    if (d.m_strConnect.IsEmpty()) return;
    SendMessage(combo, CB_RESETCONTENT, 0, 0);
    if (none) {
        const LRESULT at = SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("<<None>>"));
        if (at >= 0) SendMessage(combo, CB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(-1));
    }
    std::vector<Cells> rows;
    if (FAILED(queryRows(d.m_strConnect, sql, &rows))) return;
    for (const Cells& row : rows) {
        const std::string* name = quillard::rows::cellAt(row, 1);
        if (!name) continue;
        const LRESULT at = SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name->c_str()));
        if (at >= 0)
            SendMessage(combo, CB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(toLong(row, 0, -1)));
    }
}

}  // namespace

// One select reads every row with its names, read whole before the list is
// touched, so the fill grows with its rows.
LONG kestraneCDatabase::wcShowFind(CString search, bookListSQL* list) {
    if (!list || m_strConnect.IsEmpty()) return 0;
    CString sql =
        "select a.watercertificateID, a.certificateName, a.certificateType, a.active, a.dtTo, a.amtShares, "
        "a.amtVal, t.nameL, t.nameF, t.nameM, f.nameL, f.nameF, f.nameM, s.name, y.name, c.name, c.abbrv "
        "from watercertificate a join users b on ( ( b.userID = a.userIDTo ) or ( b.userID = a.userIDFrom ) ) "
        "left join users t on t.userID = a.userIDTo left join users f on f.userID = a.userIDFrom "
        "left join watersource s on s.watersourceID = a.watersourceID "
        "left join watertype y on y.watertypeID = a.watertypeID "
        "left join watersharecategory c on c.watersharecategoryID = a.watersharecategoryID ";
    const std::string text = search.str();
    if (text != "*" && !text.empty()) {
        const quillard::detail::NameParts parts = quillard::detail::splitHolderName(text);
        std::string byParts;
        const auto add = [&byParts](const std::string& condition) {
            byParts += (byParts.empty() ? "" : " and ") + condition;
        };
        if (!parts.last.empty()) add("b.nameL like " + plat::db::quoteLikePrefix(parts.last));
        if (!parts.first.empty()) add("b.nameF like " + plat::db::quoteLikePrefix(parts.first));
        if (!parts.middle.empty()) add("b.nameM like " + plat::db::quoteLikeContaining(parts.middle));
        // Or the holder's name as an entry shows it, for a part that holds a comma.
        if (!byParts.empty())
            sql += CString("where ( ( " + byParts + " ) or " + quillard::detail::shownNameStarts(text, "b.") + " ) ");
    }
    sql += "order by " KESTRANE_NAME_ORDER("b.") ", a.certificateName, a.dtTo, a.updt_dt, a.watercertificateID";
    // Each row becomes its key and the texts of its cells as it is read (no
    // copy of the cells kept), each certificate once (where its first holder
    // that matches puts it), its key kept in a set; the list is touched once
    // every row is read.
    struct Listed {
        LONG key;
        std::vector<CString> columns;
    };
    std::vector<Listed> listed;
    // The keys' nodes come from one pool, let go of at once.
    std::pmr::monotonic_buffer_resource pool;
    std::pmr::unordered_set<LONG> seen(&pool);
    _WaterCertificate blank;
    wcReset(&blank);
    const LONG read = eachQueryRow(m_strConnect, sql, [&](const Cells& row) {
        _WaterCertificate c = blank;
        c.watercertificateID = toLong(row, 0, -1);
        if (c.watercertificateID <= 0 || !seen.insert(c.watercertificateID).second) return;
        c.certificateName = toText(row, 1, c.certificateName);
        c.certificateType = toText(row, 2, c.certificateType);
        c.active = toLong(row, 3, c.active);
        c.dtTo = toTime(row, 4, c.dtTo);
        c.amtShares = toDouble(row, 5, c.amtShares);
        c.amtVal = toDouble(row, 6, c.amtVal);
        CertificateNames n;
        n.holder = quillard::detail::displayName(toText(row, 7, ""), toText(row, 8, ""), toText(row, 9, ""));
        n.previous = quillard::detail::displayName(toText(row, 10, ""), toText(row, 11, ""), toText(row, 12, ""));
        n.source = toText(row, 13, "");
        n.type = toText(row, 14, "");
        n.category = toText(row, 15, "");
        n.abbreviation = toText(row, 16, "");
        listed.push_back({c.watercertificateID, certificateColumns(*this, c, n)});
    });
    // The last look before the list changes, a deciding one: a Cancel seen by
    // now leaves the list as it was; a run around the fill offers none after it.
    if (!plat::db::runBeatNow(/*deciding=*/true)) return -1;
    list->listDeleteAllItems();
    if (FAILED(read)) return 0;
    LONG added = 0;
    for (Listed& row : listed) {
        plat::db::runBeat();
        const LONG before = list->listItemCount();
        // Let go of as it is listed: the last row is the end of the work.
        putRow(*list, -1, row.key, std::exchange(row.columns, {}));
        if (list->listItemCount() > before) ++added;
    }
    return added;
}

LONG kestraneCDatabase::wcShowFindOne(_WaterCertificate* certificate, bookListSQL* list) {
    if (!certificate || !list || m_strConnect.IsEmpty() || certificate->watercertificateID <= 0) return 0;
    if (GetTableID("select watercertificateID from watercertificate where watercertificateID = " +
                   number(certificate->watercertificateID)) <= 0)
        return 0;
    const LONG index = list->itemDataFind(static_cast<DWORD_PTR>(certificate->watercertificateID));
    _WaterCertificate c = *certificate;
    if (index >= 0 && FAILED(wcGet(&c))) return 0;
    putRow(*list, index, c.watercertificateID, certificateColumns(*this, c));
    return 0;
}

LONG kestraneCDatabase::wccShowFind(_WaterCertificateComment* comment, bookListSQL* list) {
    if (!comment || !list || m_strConnect.IsEmpty()) return 0;
    std::vector<Cells> rows;
    if (FAILED(
            queryRows(m_strConnect,
                      "select watercertificatecomment, seq from watercertificatecomment where watercertificateID = " +
                          number(comment->watercertificateID) + " order by dt, seq",
                      &rows)))
        return 0;
    // The rows listed already, found in a set: one walk of the list, not one a row.
    std::unordered_set<DWORD_PTR> listed = list->itemDataSet();
    for (const Cells& row : rows) {
        plat::db::runBeat();
        _WaterCertificateComment c;
        wccReset(&c);
        c.watercertificatecomment = toLong(row, 0, -1);
        c.seq = toLong(row, 1, 0);
        if (!listed.insert(static_cast<DWORD_PTR>(c.watercertificatecomment)).second) continue;
        if (FAILED(wccGet(&c))) continue;
        putRow(*list, -1, c.watercertificatecomment, commentColumns(*this, c));
    }
    return 0;
}

LONG kestraneCDatabase::wccShowFindOne(_WaterCertificateComment* comment, bookListSQL* list) {
    if (!comment || !list || m_strConnect.IsEmpty() || comment->watercertificatecomment <= 0) return 0;
    const LONG index = list->itemDataFind(static_cast<DWORD_PTR>(comment->watercertificatecomment));
    _WaterCertificateComment c = *comment;
    if (index >= 0 && FAILED(wccGet(&c))) return 0;
    putRow(*list, index, c.watercertificatecomment, commentColumns(*this, c));
    return 0;
}

void kestraneCDatabase::bookpageShowWaterSource(HWND combo, LONG s, LONG t, LONG, int none) {
    CString sql = "select a.watersourceID, a.name from watersource a ";
    if (t < 1)
        sql += s < 1 ? "where exists ( select 1 from watersourcetype b where b.watersourceID = a.watersourceID ) "
                     : "where exists ( select 1 from watersourcetype b where b.watersourceID = " + number(s) + " ) ";
    else
        sql += ", watersourcetype b where b.watersourceID = a.watersourceID and b.watertypeID = " + number(t);
    fillCombo(*this, combo, sql + " order by a.name, a.watersourceID", s < 1 || none);
}

void kestraneCDatabase::bookpageShowWaterType(HWND combo, LONG s, LONG t, LONG, int none) {
    CString sql = "select a.watertypeID, a.name from watertype a ";
    if (s < 1)
        sql += t < 1 ? "where exists ( select 1 from watersourcetype b where b.watertypeID = a.watertypeID ) "
                     : "where exists ( select 1 from watersourcetype b where b.watertypeID = " + number(t) + " ) ";
    else
        sql += ", watersourcetype b where b.watertypeID = a.watertypeID and b.watersourceID = " + number(s);
    fillCombo(*this, combo, sql + " order by a.name, a.watertypeID", t < 1 || none);
}

void kestraneCDatabase::bookpageShowWaterShareCategory(HWND combo, LONG, LONG, LONG c, int none) {
    CString sql = "select a.watersharecategoryID, a.name from watersharecategory a ";
    if (c >= 1) sql += "where a.watersharecategoryID = " + number(c);
    fillCombo(*this, combo, sql + " order by a.name, a.watersharecategoryID", c < 1 || none);
}

void kestraneCDatabase::bookpageShowWaterSourceType(HWND combo, LONG st, LONG s, LONG t, LONG, int) {
    CString sql =
        "select a.watersourcetypeID, b.name || ' ' || c.name from watersourcetype a, watersource b, "
        "watertype c where b.watersourceID = a.watersourceID and c.watertypeID = a.watertypeID ";
    if (st >= 1) {
        sql += "and a.watersourcetypeID = " + number(st) + " ";
    } else {
        if (s >= 1) sql += "and a.watersourceID = " + number(s) + " ";
        if (t >= 1) sql += "and a.watertypeID = " + number(t) + " ";
    }
    fillCombo(*this, combo, sql + "order by b.name, c.name, a.watersourcetypeID", false);
}

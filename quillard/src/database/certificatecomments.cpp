// The dated comments of a certificate. A comment keeps what was typed:
// quotes go into SQL doubled, and each line break is stored as the byte 0xFF
// (so the stored text holds no line end) and read back as CR LF.
#include "certificates.h"
#include "quillard/watercertificate.h"
#include "transfers.h"

using namespace quillard::certificates;
using quillard::detail::cdate;
using quillard::detail::Cells;
using quillard::detail::queryRows;
using quillard::transfers::number;
using quillard::transfers::write;

namespace {

// One byte stands for the whole CR LF pair, so stored and typed must both use this constant to
// undo each other.
constexpr char kLineBreak = '\xFF';

// The CR alone yields the mark and the LF is dropped, so a pair is counted once: "a", CR, LF, "b"
// is stored as three bytes, a, 0xFF, b.
CString stored(const CString& text) {
    std::string out;
    for (char ch : text.str()) {
        if (ch == '\r')
            out += kLineBreak;
        else if (ch != '\n')
            out += ch;
    }
    return CString(out);
}

// The inverse of stored: a, 0xFF, b comes back as the four characters a, CR, LF, b.
CString typed(const CString& text) {
    std::string out;
    for (char ch : text.str()) {
        if (ch == kLineBreak)
            out += "\r\n";
        else
            out += ch;
    }
    return CString(out);
}

}  // namespace

void kestraneCDatabase::wccReset(_WaterCertificateComment* c) {
    if (!c) return;
    *c = _WaterCertificateComment{};
    // One reading of the clock serves both dates, so a fresh record has them equal.
    c->dt = c->updt_dt = CTime::GetCurrentTime();
}

void kestraneCDatabase::wccCopy(_WaterCertificateComment* from, _WaterCertificateComment* to) {
    if (from && to && from != to) *to = *from;
}

CString kestraneCDatabase::wccProcessNewlines(_WaterCertificateComment* c) {
    return c ? stored(c->certificatecomment) : CString();
}

CString kestraneCDatabase::wccProcessNewlinesReverse(_WaterCertificateComment* c) {
    return c ? typed(c->certificatecomment) : CString();
}

// The caller's record takes its key, seq and date only once the unit has succeeded; after a
// failure it is as it was passed in. A null record answers 0, the same value as S_OK.
LONG kestraneCDatabase::wccAdd(_WaterCertificateComment* c) {
    if (!c) return 0;
    const CTime now = CTime::GetCurrentTime();
    const CString certificate = number(c->watercertificateID);
    // The next number of the certificate is taken by the insert itself, in
    // the unit that is the database's one writer meanwhile.
    const CString sql =
        "insert into watercertificatecomment ( watercertificateID, seq, certificatecomment, type, dt, "
        "updt_dt ) values ( " +
        certificate +
        " , ( select coalesce( max( seq ) + 1, 0 ) from watercertificatecomment where "
        "watercertificateID = " +
        certificate + " ) , " + quoted(stored(c->certificatecomment)) + ", " + quoted(c->type) + ", " + cdate(c->dt) +
        ", " + cdate(now) + " ) ";
    LONG key = -1, seq = -1;
    const LONG hr = plat::db::inUnit(m_pDatabase, "a certificate comment insert", [&]() -> LONG {
        // A first comment gets seq 0; after 0, 1 and 4 the next is 5. As the insert picks the
        // number, it has to be read back by the new key, inside the same unit.
        if (FAILED(write(*this, sql, &key)) || key <= 0) return E_FAIL;
        HRESULT status = S_OK;
        seq = GetTableID("select seq from watercertificatecomment where watercertificatecomment = " + number(key),
                         &status);
        // The insert stands only if its seq could be read: any status but S_OK fails the unit.
        return status == S_OK ? S_OK : E_FAIL;
    });
    if (FAILED(hr)) return E_FAIL;
    c->watercertificatecomment = key;
    c->seq = seq;
    c->updt_dt = now;
    return S_OK;
}

// Writes the text and the update date and nothing else: type, dt and seq stay as stored even if
// the record holds other values. The record's own updt_dt is not moved to the new date.
LONG kestraneCDatabase::wccSave(_WaterCertificateComment* c) {
    if (!c || c->watercertificatecomment <= 0) return 0;
    return write(*this, "update watercertificatecomment set certificatecomment = " +
                            quoted(stored(c->certificatecomment)) + ", updt_dt = " + cdate(CTime::GetCurrentTime()) +
                            " where watercertificatecomment = " + number(c->watercertificatecomment));
}

LONG kestraneCDatabase::wccDelete(_WaterCertificateComment* c) {
    if (!c || c->watercertificatecomment <= 0) return 0;
    const LONG hr = write(*this, "delete from watercertificatecomment where watercertificatecomment = " +
                                     number(c->watercertificatecomment));
    if (SUCCEEDED(hr)) {
        // With the key at -1, a later save or delete through this record returns 0 at its guard
        // without reaching the database.
        c->watercertificatecomment = -1;
        c->seq = 0;
    }
    return hr;
}

// Key and seq must both match, which is why wccShowFind selects the two together. A row not found
// answers 0 like a good read and leaves the record unchanged.
LONG kestraneCDatabase::wccGet(_WaterCertificateComment* c) {
    if (!c || c->watercertificatecomment <= 0) return E_FAIL;
    if (m_strConnect.IsEmpty()) return 0;
    std::vector<Cells> rows;
    if (FAILED(queryRows(m_strConnect,
                         "select * from watercertificatecomment where watercertificatecomment = " +
                             number(c->watercertificatecomment) + " and seq = " + number(c->seq),
                         &rows)))
        return E_FAIL;
    if (rows.empty()) return 0;
    // The cells are taken by position from a "select *", so the numbers below depend on the column
    // order of the table.
    const Cells& row = rows.front();
    c->watercertificatecomment = toLong(row, 0, c->watercertificatecomment);
    c->watercertificateID = toLong(row, 1, c->watercertificateID);
    c->seq = toLong(row, 2, c->seq);
    if (const auto comment = quillard::rows::cellText(row, 3)) c->certificatecomment = typed(*comment);
    c->type = toText(row, 4, c->type);
    c->dt = toTime(row, 5, c->dt);
    c->updt_dt = toTime(row, 6, c->updt_dt);
    return 0;
}

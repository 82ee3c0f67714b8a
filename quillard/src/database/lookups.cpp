// Lookups of the database object: the name or the record behind an id. Each
// reads its one row through a record set of its own (or, for a holding's
// source name, a query on a connection of its own); nothing is cached.
#include <cstring>

#include "detail.h"
#include "fillwalk.h"
#include "quillard/kestranecity.h"
#include "quillard/kestranelistusers.h"
#include "quillard/kestranelistwaterlease.h"
#include "quillard/kestranestate.h"
#include "quillard/kestraneusers.h"
#include "quillard/kestranewatergate.h"
#include "quillard/kestranewatersharecategory.h"
#include "quillard/kestranewatersource.h"
#include "quillard/kestranewatersourcetype.h"
#include "quillard/kestranewatertype.h"
#include "quillard/kestranewatertypeuser.h"

using quillard::detail::Cells;
using quillard::detail::displayName;
using quillard::detail::idOf;
using quillard::detail::OneRow;
using quillard::detail::onLiveRow;
using quillard::detail::openSnapshot;
using quillard::detail::put;
using quillard::detail::queryRows;
using quillard::detail::withNumber;

namespace {

// A stored text into a caller's buffer of 256 bytes.
void copyName(char* buffer, const CString& text) {
    if (!buffer) return;
    // strncpy writes no terminator when the text has 255 bytes or more, hence the next line. For a
    // shorter text it fills the rest with zeros, so the whole 256 bytes are written even for a
    // short name and a smaller buffer would be overrun.
    std::strncpy(buffer, text.GetString(), 255);
    buffer[255] = '\0';
}

}  // namespace

// The form that hands back the ids of city and state; the wider GetWaterTypeUser uses it and looks
// their names up itself. A userID below 1 returns before any out is written.
CString kestraneCDatabase::GetName(LONG userID, CString* addr_ln_1, LONG* cityID, LONG* stateID, CString* zip) {
    if (userID < 1) return CString();
    OneRow<kestraneUsers> user(m_pDatabase, withNumber("select * from users where userID = ", userID));
    // This tests `opened`, not `found`: when the select runs but has no row, the outs are still
    // written from the fields of a set without a row, and the returned name is empty.
    if (!user.opened) return CString();
    put(addr_ln_1, user->addr_ln_1);
    put(cityID, user->cityID);
    put(stateID, user->stateID);
    put(zip, user->zip);
    return user.found ? displayName(user->nameL, user->nameF, user->nameM) : CString();
}

CString kestraneCDatabase::GetName(LONG userID, CString* addr_ln_1, CString* city, CString* state, int abbreviation,
                                   CString* zip) {
    // The parameters left out go on as null, and a null out is simply not filled.
    return GetName(userID, addr_ln_1, city, state, abbreviation, zip, /*phoneArea=*/nullptr, /*phone=*/nullptr,
                   /*phoneExt=*/nullptr, /*phoneAreaAlt=*/nullptr, /*phoneAlt=*/nullptr,
                   /*phoneExtAlt=*/nullptr, /*id=*/nullptr, /*pw=*/nullptr);
}

CString kestraneCDatabase::GetName(LONG userID, CString* addr_ln_1, CString* city, CString* state, int abbreviation,
                                   CString* zip, CString* phoneArea, CString* phone, CString* phoneExt,
                                   CString* phoneAreaAlt, CString* phoneAlt, CString* phoneExtAlt, CString* id,
                                   CString* pw) {
    if (userID < 1) return CString();
    OneRow<kestraneUsers> user(m_pDatabase, withNumber("select * from users where userID = ", userID));
    if (!user.opened) return CString();
    put(addr_ln_1, user->addr_ln_1);
    // City and state each cost a further select on another table, so they are looked up only when
    // asked for. The out for state follows `abbreviation`: 0 gives the full name, anything else
    // the short one.
    if (city) *city = GetCity(user->cityID);
    if (state) *state = GetState(user->stateID, abbreviation);
    put(zip, user->zip);
    put(phoneArea, user->phoneArea);
    put(phone, user->phone);
    put(phoneExt, user->phoneExt);
    put(phoneAreaAlt, user->phoneAreaAlt);
    put(phoneAlt, user->phoneAlt);
    put(phoneExtAlt, user->phoneExtAlt);
    put(id, user->id);
    put(pw, user->pw);
    return user.found ? displayName(user->nameL, user->nameF, user->nameM) : CString();
}

// Gives the name in its three separate parts, unlike GetName, which joins them. Each buffer given
// must hold 256 bytes, see copyName; a null one is skipped. On E_UNEXPECTED, for a userID below 1
// or a user not found, the buffers are untouched.
LONG kestraneCDatabase::GetUserNames(LONG userID, char* nameL, char* nameF, char* nameM) {
    if (userID < 1) return E_UNEXPECTED;
    OneRow<kestraneListUsers> user(m_pDatabase, withNumber("select * from users where userID = ", userID));
    if (!user.found) return E_UNEXPECTED;
    copyName(nameL, user->nameL);
    copyName(nameF, user->nameF);
    copyName(nameM, user->nameM);
    return 0;
}

CString kestraneCDatabase::GetCity(LONG cityID) {
    if (cityID < 1) return CString();
    OneRow<kestraneCity> city(m_pDatabase, withNumber("select * from city where cityID = ", cityID));
    return city.found ? city->name : CString();
}

CString kestraneCDatabase::GetState(LONG stateID, int abbreviation) {
    if (stateID < 1) return CString();
    OneRow<kestraneState> state(m_pDatabase, withNumber("select * from state where stateID = ", stateID));
    if (!state.found) return CString();
    return abbreviation ? state->abbrv : state->name;
}

// The id is not tested first, so even -1 costs a select. An empty text stands for not found; an
// unnamed source looks the same to the caller.
CString kestraneCDatabase::GetWaterSource(LONG watersourceID) {
    OneRow<kestraneWaterSource> source(m_pDatabase,
                                       withNumber("select * from WaterSource where watersourceID = ", watersourceID));
    return source.found ? source->name : CString();
}

CString kestraneCDatabase::GetWaterType(LONG watertypeID) {
    OneRow<kestraneWaterType> type(m_pDatabase,
                                   withNumber("select * from WaterType where watertypeID = ", watertypeID));
    return type.found ? type->name : CString();
}

CString kestraneCDatabase::GetGateName(LONG watergateID) {
    OneRow<kestraneWaterGate> gate(m_pDatabase,
                                   withNumber("select * from WaterGate where watergateID = ", watergateID));
    return gate.found ? gate->name : CString();
}

CString kestraneCDatabase::GetWaterShareCategoryName(LONG watersharecategoryID, CString* abbreviation) {
    OneRow<kestraneWaterShareCategory> category(
        m_pDatabase,
        withNumber("select * from WaterShareCategory where watersharecategoryID = ", watersharecategoryID));
    // When the category is not found, `abbreviation` keeps what the caller had in it, so callers
    // that go on to use it start from an empty string.
    if (!category.found) return CString();
    put(abbreviation, category->abbrv);
    return category->name;
}

// From the id to its source and type. The overload below goes the other way, from the pair to the
// id; what separates the two calls is whether the second argument is a pointer or a number.
CString kestraneCDatabase::GetWaterSourceType(LONG watersourcetypeID, LONG* watersourceID, LONG* watertypeID) {
    OneRow<kestraneWaterSourceType> row(
        m_pDatabase, withNumber("select * from WaterSourceType where watersourcetypeID = ", watersourcetypeID));
    if (!row.found) return CString();
    put(watersourceID, row->watersourceID);
    put(watertypeID, row->watertypeID);
    // Source "River" and type "Primary" give "River Primary". The space is added even when one of
    // the two names is not found, so the text is empty only when the source type row itself is
    // missing.
    return GetWaterSource(row->watersourceID) + " " + GetWaterType(row->watertypeID);
}

CString kestraneCDatabase::GetWaterSourceType(LONG watersourceID, LONG watertypeID, LONG* watersourcetypeID) {
    OneRow<kestraneWaterSourceType> row(
        m_pDatabase, withNumber("select * from WaterSourceType where watersourceID = ", watersourceID) +
                         withNumber(" and watertypeID = ", watertypeID));
    // No row means this source and type are not combined; `watersourcetypeID` then keeps the
    // caller's value.
    if (!row.found) return CString();
    put(watersourcetypeID, row->watersourcetypeID);
    return GetWaterSource(row->watersourceID) + " " + GetWaterType(row->watertypeID);
}

// Adds up all holdings of one user. The sums are added to what the caller's variables already
// hold: holdings of 10 and 5 shares give 15 from a start of 0, but 17 from a start of 2. Set them
// to 0 first, unless a running total over several users is wanted.
LONG kestraneCDatabase::GetWaterTypeUser(LONG userID, double* waterShares, double* waterAcreFt) {
    kestraneWaterTypeUser holdings(m_pDatabase);
    // A user without holdings gets E_FAIL just as a failed open does, with the sums untouched; the
    // result does not tell the two apart.
    if (!openSnapshot(holdings, withNumber("select * from WaterTypeUser where userID = ", userID)) ||
        holdings.GetRecordCount() < 1)
        return E_FAIL;
    for (; !holdings.IsEOF(); holdings.MoveNext()) {
        if (holdings.IsDeleted()) continue;
        if (waterShares) *waterShares += holdings.waterShares;
        if (waterAcreFt) *waterAcreFt += holdings.waterAcreFt;
    }
    return 0;
}

LONG kestraneCDatabase::GetWaterTypeUser(LONG watertypeuserID, LONG* userID, LONG* watersourcetypeID,
                                         double* waterShares, double* waterAcreFt, double* shareAllocation,
                                         CString* certificate, CString* categoryName, CString* categoryAbbreviation,
                                         LONG* watersharecategoryID) {
    OneRow<kestraneWaterTypeUser> holding(
        m_pDatabase, withNumber("select * from WaterTypeUser where watertypeuserID = ", watertypeuserID));
    // Nothing has been written at this point, so after E_UNEXPECTED all outs still hold the
    // caller's own values. The wider overload below and GetLeaseWaterSourceType depend on that by
    // starting from -1.
    if (!holding.found) return E_UNEXPECTED;
    put(userID, holding->userID);
    put(watersourcetypeID, holding->watersourcetypeID);
    put(waterShares, holding->waterShares);
    put(waterAcreFt, holding->waterAcreFt);
    // The allocation is not taken from the holding but looked up by its source type. For a holding
    // without one, the caller's value stays.
    if (holding->watersourcetypeID > 0 && shareAllocation)
        GetShareAllocation(holding->watersourcetypeID, shareAllocation);
    put(certificate, holding->certificate);
    // One select serves both texts: the call writes the abbreviation directly and returns the
    // name. A holding without a category leaves both as the caller had them, while the category id
    // below is written whatever it is.
    if (holding->watersharecategoryID > 0 && (categoryName || categoryAbbreviation)) {
        const CString name = GetWaterShareCategoryName(holding->watersharecategoryID, categoryAbbreviation);
        put(categoryName, name);
    }
    put(watersharecategoryID, holding->watersharecategoryID);
    return 0;
}

LONG kestraneCDatabase::GetWaterTypeUser(LONG watertypeuserID, LONG* userID, LONG* watersourcetypeID,
                                         double* waterShares, double* waterAcreFt, double* shareAllocation,
                                         CString* holder, CString* sourceType, CString* addr_ln_1,
                                         CString* cityStateZip, LONG* watersourceID, LONG* watertypeID,
                                         CString* certificate, CString* categoryName, CString* categoryAbbreviation,
                                         LONG* watersharecategoryID) {
    // The rest of this method works from the caller's own `watersourcetypeID` and `userID`, filled
    // by this call. If the holding is not found they keep their old values and would be looked up
    // as they stand, so callers should set them to -1 beforehand.
    const LONG result =
        GetWaterTypeUser(watertypeuserID, userID, watersourcetypeID, waterShares, waterAcreFt, shareAllocation,
                         certificate, categoryName, categoryAbbreviation, watersharecategoryID);
    // With a null `watersourcetypeID` there is no id to go by: `sourceType` becomes empty, and
    // `watersourceID` and `watertypeID` are not written at all. A caller that wants the source or
    // type must therefore pass a variable for the source type id too.
    if (watersourcetypeID && *watersourcetypeID > 0) {
        LONG source = -1, type = -1;
        put(sourceType, GetWaterSourceType(*watersourcetypeID, &source, &type));
        put(watersourceID, source);
        put(watertypeID, type);
    } else {
        put(sourceType, CString());
    }
    CString name, address, zip, city, state;
    // The holder's name and address need `userID` in the same way; without it they come out empty,
    // even if `holder` was asked for.
    if (userID && *userID > 0) {
        LONG cityID = -1, stateID = -1;
        name = GetName(*userID, &address, &cityID, &stateID, &zip);
        city = GetCity(cityID);
        state = GetState(stateID, 1);
    }
    put(holder, name);
    put(addr_ln_1, address);
    // The separators are added regardless: with no holder the text is a comma and two spaces, not
    // empty, so it cannot be tested for emptiness to find a missing address.
    put(cityStateZip, city + ", " + state + " " + zip);
    // Tells only whether the holding was read; a name, city or source type that was not found does
    // not change it.
    return result;
}

// Builds the text from one joined select, plus a lookup of the category name when there is one.
// Source "River", type "Primary" and category "Class A", abbreviated "A", give "River Primary
// Class A", or "River Primary A" with a nonzero `abbreviation`.
CString kestraneCDatabase::GetWaterTypeUserSourceName(LONG watertypeuserID, int abbreviation) {
    CString sql = withNumber(
        "select c.name, d.name, a.watersharecategoryID "
        "from WaterTypeUser a, WaterSourceType b, WaterSource c, WaterType d "
        "where a.watertypeuserID = ",
        watertypeuserID);
    // The joins are inner ones: a holding whose source type, source or type has no row gives no
    // rows at all, and so an empty text. The category is left out of the join because a holding
    // may have none.
    sql +=
        " and b.watersourcetypeID = a.watersourcetypeID "
        "and c.watersourceID = b.watersourceID "
        "and d.waterTypeID = b.watertypeID ";
    std::vector<quillard::detail::Cells> rows;
    quillard::detail::queryRows(m_strConnect, sql, &rows);
    CString text;
    for (const auto& row : rows) {
        if (row.size() < 3) continue;
        if (const auto source = quillard::rows::cellText(row, 0)) text += *source;
        if (const auto type = quillard::rows::cellText(row, 1)) text += " " + *type;
        // A category cell without an id becomes -1, which the test below treats like 0: no
        // category, and the text ends after the type.
        const LONG category = quillard::rows::cellId(row, 2).value_or(-1);
        if (category > 0) {
            CString abbrv;
            const CString name = GetWaterShareCategoryName(category, &abbrv);
            if (!name.IsEmpty()) text += " " + (abbreviation ? abbrv : name);
        }
    }
    return text;
}

CString kestraneCDatabase::GetLeaseWaterShareCategoryName(LONG waterleaseID, LONG* watersharecategoryID,
                                                          CString* abbreviation) {
    OneRow<kestraneListWaterLease> lease(m_pDatabase,
                                         withNumber("select * from WaterLease where waterleaseID = ", waterleaseID));
    // A lease not found leaves both outs untouched, whereas from here on they are always written.
    if (!lease.found) return CString();
    LONG category = -1;
    CString name, abbrv;
    // The lease's own source type decides whose category counts, the same choice as in
    // GetLeaseWaterSourceTypeDeliver. A lease with a source type but no category falls into
    // neither branch and gives -1 and empty texts; the holding's category is not used in its
    // place.
    if (lease->watersourcetypeID <= 0) {
        // A lease of a holding's own water: the holding's category.
        GetWaterTypeUser(lease->watertypeuserID, /*userID=*/nullptr, /*watersourcetypeID=*/nullptr,
                         /*waterShares=*/nullptr, /*waterAcreFt=*/nullptr, /*shareAllocation=*/nullptr,
                         /*certificate=*/nullptr, &name, &abbrv, &category);
    } else if (lease->watersharecategoryID > 0) {
        category = lease->watersharecategoryID;
        name = GetWaterShareCategoryName(category, &abbrv);
    }
    put(abbreviation, abbrv);
    put(watersharecategoryID, category);
    return name;
}

// Reads the bValid of many holdings in one select, where WaterTypeUserCertificate asks for one
// holding at a time. A holding without an inventory gets no entry, so look up with find rather
// than operator[], which would add a 0 that reads as not valid.
bool kestraneCDatabase::WaterTypeUserCertificateStates(std::unordered_map<LONG, LONG>* states, bool last,
                                                       LONG watersourcetypeID) {
    CString sql = "select watertypeuserID, bValid from watercertificateinventory ";
    // A source type of 0 or less means no restriction: the inventories of all holdings are read.
    if (watersourcetypeID > 0)
        sql +=
            withNumber("where watertypeuserID in (select watertypeuserID from WaterTypeUser where watersourcetypeID = ",
                       watersourcetypeID) +
            ") ";
    std::vector<Cells> rows;
    // The order by inventory id is what gives "first" and "last" their meaning in the loop below.
    // On failure the map is left as it was.
    if (queryRows(m_strConnect, sql + "order by watercertificateinventoryID", &rows) != S_OK) return false;
    for (const Cells& row : rows) {
        const LONG holding = idOf(row, 0);
        // Assignment lets later rows win, emplace keeps the first. For holding 7 with rows 0 and
        // then 1, `last` gives 1 and otherwise 0. The map is not cleared, so without `last` an
        // entry the caller already had also stays.
        if (last)
            (*states)[holding] = idOf(row, 1);
        else
            states->emplace(holding, idOf(row, 1));
    }
    return true;
}

// The first certificate inventory decides, so the read takes that row itself
// (a plain single value would give the last one).
kestraneCDatabase::Certificate kestraneCDatabase::WaterTypeUserCertificate(LONG watertypeuserID) {
    HRESULT status = S_OK;
    const LONG state = GetTableID(withNumber("select top 1 bValid from watercertificateinventory "
                                             "where watertypeuserID = ",
                                             watertypeuserID) +
                                      " order by watercertificateinventoryID",
                                  &status);
    // Unread is kept apart from None, so that a failed read is not taken for a holding that has no
    // certificate.
    if (FAILED(status)) {
        plat::diag::log("data: the certificate of holding %d could not be read", static_cast<int>(watertypeuserID));
        return Certificate::Unread;
    }
    if (status == S_FALSE) return Certificate::None;
    // Only a value of exactly 1 counts as Valid; any other number read is NotValid.
    return state == 1 ? Certificate::Valid : Certificate::NotValid;
}

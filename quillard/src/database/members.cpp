// The member record sets of the database object: making them, their teardown
// with the object's, open, close, add and edit for each family, and reading
// one water order.
#include <memory>

#include "brastow/brastowappinterface.h"
#include "platform/database.h"
#include "platform/diaglog.h"
#include "platform/recordset.h"
#include "quillard/kestranecdatabase.h"
#include "quillard/kestranecertificate.h"
#include "quillard/kestranecity.h"
#include "quillard/kestranelistcity.h"
#include "quillard/kestraneliststate.h"
#include "quillard/kestranelistusers.h"
#include "quillard/kestranelistwaterassessment.h"
#include "quillard/kestranelistwaterassessmentind.h"
#include "quillard/kestranelistwatergate.h"
#include "quillard/kestranelistwaterlease.h"
#include "quillard/kestranelistwatermeterorder.h"
#include "quillard/kestranelistwaterorder.h"
#include "quillard/kestranelistwatersharecategory.h"
#include "quillard/kestranelistwatersource.h"
#include "quillard/kestranelistwatersourcetype.h"
#include "quillard/kestranelistwatertax.h"
#include "quillard/kestranelistwatertaxentity.h"
#include "quillard/kestranelistwatertype.h"
#include "quillard/kestranelistwatertypeuser.h"
#include "quillard/kestranestate.h"
#include "quillard/kestraneusers.h"
#include "quillard/kestraneusersco.h"
#include "quillard/kestranewaterassessment.h"
#include "quillard/kestranewaterassessmentind.h"
#include "quillard/kestranewatergate.h"
#include "quillard/kestranewatergateuser.h"
#include "quillard/kestranewaterlease.h"
#include "quillard/kestranewatermeterorder.h"
#include "quillard/kestranewatermeterreadings.h"
#include "quillard/kestranewaterorder.h"
#include "quillard/kestranewatersharecategory.h"
#include "quillard/kestranewatersource.h"
#include "quillard/kestranewatersourcetype.h"
#include "quillard/kestranewatertax.h"
#include "quillard/kestranewatertaxentity.h"
#include "quillard/kestranewatertype.h"
#include "quillard/kestranewatertypeuser.h"
#include "quillard/rounding.h"

namespace {

// Logs the error and returns E_FAIL, so a catch block can return its result directly. `what` is
// put before the set's table name in the message, as in "opening" or "adding to".
LONG failed(const char* what, CRecordset* set, const CException& e) {
    plat::diag::log("data: %s %s failed: %s", what, set ? set->GetDefaultSQL().GetString() : "", e.what());
    return E_FAIL;
}

}  // namespace

// ---------------------------------------------------------------- lifetime

void kestraneCDatabase::makeMemberSets() {
    // The sets all work on this one connection, so m_pDatabase has to be in place before the call
    // and has to outlive them. Call this once for an object: the pointers are overwritten without
    // deleting what they held. The m_pList sets are not made here.
    CDatabase* db = m_pDatabase;
    m_pWaterShareCategory = new kestraneWaterShareCategory(db);
    m_pWaterAssessment = new kestraneWaterAssessment(db);
    m_pWaterAssessmentInd = new kestraneWaterAssessmentInd(db);
    m_pWaterTax = new kestraneWaterTax(db);
    m_pWaterTaxEntity = new kestraneWaterTaxEntity(db);
    m_pWaterLease = new kestraneWaterLease(db);
    m_pWaterOrder = new kestraneWaterOrder(db);
    m_pUsers = new kestraneUsers(db);
    m_pUsersCO = new kestraneUsersCO(db);
    m_pWaterType = new kestraneWaterType(db);
    m_pWaterTypeUser = new kestraneWaterTypeUser(db);
    m_pWaterGate = new kestraneWaterGate(db);
    m_pWaterGateUser = new kestraneWaterGateUser(db);
    m_pWaterSource = new kestraneWaterSource(db);
    m_pWaterSourceType = new kestraneWaterSourceType(db);
    m_pState = new kestraneState(db);
    m_pCity = new kestraneCity(db);
    m_pCertificate = new kestraneCertificate(db);
    m_pWaterMeterReadings = new kestraneWaterMeterReadings(db);
    m_pWaterMeterOrder = new kestraneWaterMeterOrder(db);
}

kestraneCDatabase::~kestraneCDatabase() {
    // A set closes itself when deleted; an addition or change left without
    // its Update is reported by the close.
    auto drop = [this](auto*&... sets) { ((memberClose(sets), delete sets, sets = nullptr), ...); };
    // The fold runs from left to right, and for each set closes, deletes and nulls it before going
    // on to the next. A null pointer passes through harmlessly, since memberClose returns at once
    // and deleting null does nothing. A set added to makeMemberSets must be added here as well, or
    // it leaks.
    drop(m_pWaterShareCategory, m_pWaterAssessment, m_pWaterAssessmentInd, m_pWaterTax, m_pWaterTaxEntity, m_pWaterGate,
         m_pWaterGateUser, m_pWaterLease, m_pWaterOrder, m_pUsers, m_pWaterType, m_pWaterTypeUser, m_pWaterSource,
         m_pWaterSourceType, m_pUsersCO, m_pState, m_pCity, m_pCertificate, m_pWaterMeterReadings, m_pWaterMeterOrder);
    drop(m_pListWaterShareCategory, m_pListWaterAssessment, m_pListWaterAssessmentInd, m_pListWaterTax,
         m_pListWaterTaxEntity, m_pListWaterLease, m_pListUsers, m_pListCity, m_pListState, m_pListWaterType,
         m_pListWaterTypeUser, m_pListWaterGate, m_pListWaterSource, m_pListWaterSourceType, m_pListWaterMeterOrder);

    // The connection goes only after the sets, because closing a set may still use it.
    if (m_pDatabase) {
        m_pDatabase->Close();
        delete m_pDatabase;
        m_pDatabase = nullptr;
    }
    // Last of all, once the sets and the connection are gone; DeinitDB has to be called while the
    // object still exists.
    if (m_pInterface) {
        m_pInterface->DeinitDB();
        delete m_pInterface;
        m_pInterface = nullptr;
    }
}

// ---------------------------------------------------------------- families

#define KESTRANE_FAMILY_OPERATIONS(Family, Class, member)                                     \
    LONG kestraneCDatabase::Family##Open(const char* sql) { return memberOpen(member, sql); } \
    LONG kestraneCDatabase::Family##OpenToAdd() { return memberOpenToAdd(member); }           \
    LONG kestraneCDatabase::Family##Close() { return memberClose(member); }                   \
    LONG kestraneCDatabase::Family##Add() { return memberAdd(member); }                       \
    LONG kestraneCDatabase::Family##Edit() { return memberEdit(member); }
// Each entry of the list yields five methods: for a family X these are XOpen, XOpenToAdd, XClose,
// XAdd and XEdit, all passing their member set to the shared functions below. A change to one of
// those functions therefore changes every family at once.
KESTRANE_MEMBER_FAMILIES(KESTRANE_FAMILY_OPERATIONS)
#undef KESTRANE_FAMILY_OPERATIONS

LONG kestraneCDatabase::memberClose(CRecordset* set) {
    // Closing a null or already closed set succeeds, which lets the open functions and the
    // destructor call this without asking first.
    if (!set || !set->IsOpen()) return 0;
    // The member sets are shared by every page: a page that left an addition
    // or change without its Update loses it here; say so.
    if (set->IsUpdatePending())
        plat::diag::log("data: an addition or change to %s was never saved and is dropped",
                        set->GetDefaultSQL().GetString());
    set->Close();
    return 0;
}

namespace {
// Opens a set and puts it on its first row. A select that finds nothing is still a success with 0,
// so callers must test IsEOF before they read fields.
LONG openMember(CRecordset* set, const char* sql, DWORD options) {
    if (!set) return E_FAIL;
    try {
        if (!set->Open(CRecordset::snapshot, sql, options)) return E_FAIL;
        // MoveFirst is called only when there are rows, since moving in an empty set throws.
        if (set->GetRecordCount() > 0 && (set->IsBOF() || set->IsEOF())) set->MoveFirst();
    } catch (const CException& e) {
        // Leaves the set closed after a failure, so that a later open starts from a clean state.
        set->Close();
        return failed("opening", set, e);
    }
    return 0;
}
}  // namespace

LONG kestraneCDatabase::memberOpen(CRecordset* set, const char* sql) {
    // The member may still be open from an earlier use. Closing it first lets it take another
    // select, and reports a change left unsaved. For a null set this does nothing and openMember
    // then returns E_FAIL.
    memberClose(set);
    return openMember(set, sql, CRecordset::skipDeletedRecords);
}

// No select is sent: the set only takes the rows added.
LONG kestraneCDatabase::memberOpenToAdd(CRecordset* set) {
    memberClose(set);
    return openMember(set, nullptr, CRecordset::appendOnly);
}

LONG kestraneCDatabase::memberAdd(CRecordset* set) {
    // The set must have been opened in a way that allows additions, through the family's Open or
    // OpenToAdd.
    if (!set || !set->CanAppend()) return E_UNEXPECTED;
    try {
        // This only begins the addition. The caller then fills the fields and calls Update on the
        // set; until that is done nothing is stored, and a close or another open drops the row.
        set->AddNew();
    } catch (const CException& e) {
        return failed("adding to", set, e);
    }
    return 0;
}

LONG kestraneCDatabase::memberEdit(CRecordset* set) {
    // A null set counts as nothing to do and gives 0, where memberAdd gives E_UNEXPECTED.
    if (!set) return 0;
    try {
        // Begins a change of the current row; as with AddNew, it is stored only by the caller's
        // Update.
        set->Edit();
    } catch (const CException& e) {
        // No current row: the set was opened on a select that found none.
        return failed("editing", set, e);
    }
    return 0;
}

LONG kestraneCDatabase::OrderGet(LONG waterorderID, LONG* userID, LONG* watersourcetypeID, double* waterOrder,
                                 CTime* strt_dt, CTime* end_dt, double* shareAllocation, LONG* watergateID,
                                 LONG* waterleaseID, LONG* watersharecategoryID, LONG* inventoryID) {
    // Reads through a set of its own rather than m_pWaterOrder, so a page's open select, its
    // position and any pending change in that shared set are not disturbed.
    auto order = std::make_unique<kestraneListWaterOrder>(m_pDatabase);
    CString sql;
    sql.Format("select * from WaterOrder where waterorderID = %d", waterorderID);
    try {
        // The count is looked at only after a successful open. An order that does not exist gives
        // E_UNEXPECTED, while an exception gives E_FAIL and a log entry; in both cases no out has
        // been written.
        if (!order->Open(CRecordset::snapshot, sql, CRecordset::skipDeletedRecords) || order->GetRecordCount() <= 0)
            return E_UNEXPECTED;
        if (order->IsBOF() || order->IsEOF()) order->MoveFirst();
        // A row marked as deleted is treated like an order that does not exist.
        if (order->IsDeleted()) return E_UNEXPECTED;
    } catch (const CException& e) {
        return failed("reading an order from", order.get(), e);
    }
    // The two amounts, waterOrder and shareAllocation, are rounded to this number of places on
    // their way out, so they can differ slightly from the stored values. The other outs are passed
    // on as read, and any of them may be null.
    const int places = DecimalPlaces();
    if (userID) *userID = order->userID;
    if (watersourcetypeID) *watersourcetypeID = order->watersourcetypeID;
    if (waterOrder) *waterOrder = quillard::dbRoundDouble(order->waterOrder, places, nullptr);
    if (strt_dt) *strt_dt = order->strt_dt;
    if (end_dt) *end_dt = order->end_dt;
    if (shareAllocation) *shareAllocation = quillard::dbRoundDouble(order->shareAllocation, places, nullptr);
    if (watergateID) *watergateID = order->watergateID;
    if (waterleaseID) *waterleaseID = order->waterleaseID;
    if (watersharecategoryID) *watersharecategoryID = order->watersharecategoryID;
    if (inventoryID) *inventoryID = order->inventoryID;
    return 0;
}

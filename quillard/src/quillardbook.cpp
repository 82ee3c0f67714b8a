// The data book: its database object, its pages and their teardown.
#include <cstdlib>

#include "quillard/quillardbook.h"

#include "pages/bookpageorder.h"
#include "pages/bookpages.h"
#include "platform/dbconnection.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "quillard/kestranecdatabase.h"
#include "quillard/quillard.h"

const quillardbook::PageSlot quillardbook::kPages[14] = {
    {0, "Meter", &quillardbook::m_pPageMeter},
    {1, "Order", &quillardbook::m_pPageOrder},
    {2, "User Shares", &quillardbook::m_pPageWaterTypeUser},
    {3, "Certificates", &quillardbook::m_pPageWaterCertificate},
    {4, "Share Categories", &quillardbook::m_pPageWaterShareCategory},
    {5, "User Gates/Meters", &quillardbook::m_pPageGateUser},
    {6, "Gates/Meters", &quillardbook::m_pPageGate},
    {7, "Sources/Types", &quillardbook::m_pPageWaterSourceType},
    {8, "Types", &quillardbook::m_pPageWaterType},
    {9, "Sources", &quillardbook::m_pPageWaterSource},
    {10, "In Care Of", &quillardbook::m_pPageUsersCO},
    {11, "User", &quillardbook::m_pPageUsers},
    {12, "Cities", &quillardbook::m_pPageCity},
    {13, "States", &quillardbook::m_pPageState},
};

quillardbook::quillardbook(CWnd* parent, UINT id, LONG* result) : book(parent, id, result) {
    // A failure of the tab window is in *result already and stops the book below.
    makeDatabase(result);
    if (!m_pDatabase) return;
    makePages(result);
    if (*result == 0) bookToPage(0);
}

quillardbook::quillardbook(CWnd* parent, LONG* result) : book(parent) { makeDatabase(result); }

quillardbook::quillardbook(CWnd* parent) : book(parent) {}

quillardbook::~quillardbook() { quillardbook::Destroy(); }

void quillardbook::makeDatabase(LONG* result) {
    m_pDatabase = new kestraneCDatabase(this, result);
    if (*result != 0) {
        delete m_pDatabase;
        m_pDatabase = nullptr;
        *result = E_FAIL;
    }
}

void quillardbook::makePages(LONG* result) {
    for (const PageSlot& slot : kPages) {
        // Each page answers into a code of its own, so that a page made after a
        // failing one cannot clear the failure.
        LONG code = 0;
        this->*slot.page = quillard::pageMaker(slot.index)(this, slot.caption, slot.index, &code);
        if (code != 0) {
            *result = code;
            // The Meter page comes first; when it fails no further page is made.
            if (slot.index == 0) return;
        }
    }
    // The order page takes the first day of the water week it is made with.
    if (auto* order = dynamic_cast<bookpageOrder*>(m_pPageOrder))
        order->WaterOrderWaterWeekSetDay(std::atoi(QuillardApp.getProfileString("WaterWeekDay", "1")));
}

void quillardbook::Destroy() {
    // The order page first, then the meter page, then the others; the
    // database object after every page.
    bookpage* quillardbook::*const order[] = {
        &quillardbook::m_pPageOrder,
        &quillardbook::m_pPageMeter,
        &quillardbook::m_pPageUsers,
        &quillardbook::m_pPageUsersCO,
        &quillardbook::m_pPageWaterType,
        &quillardbook::m_pPageWaterTypeUser,
        &quillardbook::m_pPageWaterCertificate,
        &quillardbook::m_pPageWaterShareCategory,
        &quillardbook::m_pPageWaterSource,
        &quillardbook::m_pPageGateUser,
        &quillardbook::m_pPageGate,
        &quillardbook::m_pPageWaterSourceType,
        &quillardbook::m_pPageState,
        &quillardbook::m_pPageCity,
    };
    for (auto member : order) {
        delete (this->*member);
        this->*member = nullptr;
    }
    delete m_pDatabase;
    m_pDatabase = nullptr;
    book::Destroy();
}

void quillardbook::bookShow(BOOL show) {
    // A hidden book leaves no UoM Order List or schedule dialog open over
    // other windows.
    if (!show)
        if (auto* order = dynamic_cast<bookpageOrder*>(m_pPageOrder)) {
            order->uomOrderListClose();
            order->scheduleClose();
        }
    book::bookShow(show);
}

BOOL quillardbook::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    return book::OnNotify(wParam, lParam, result);
}

ULONGLONG quillardbook::bookGetDiskSpaceFree() {
    // The folder of the database file (any drive, also a drive-less or Linux
    // path); "C:" when there is no file.
    std::string where = "C:";
    if (m_pDatabase) {
        const std::string file = plat::db::databaseFile(m_pDatabase->GetODBCConnectStr().str());
        if (!file.empty()) {
            const std::string full = plat::paths::toWindows(file);
            where = full.substr(0, full.find_last_of('\\') + 1);
        }
    }
    ULARGE_INTEGER available{};
    if (!GetDiskFreeSpaceEx(where.c_str(), &available, nullptr, nullptr)) return 0;
    return available.QuadPart;
}

// The running values of the inventory, share and order summary reports'
// blocks: one set per writer, made afresh at the first field of each result.
#pragma once
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

#include "brastow/strbinding.h"
#include "platform/cstring.h"
#include "platform/ctime.h"
#include "quillard/kestranecdatabase.h"
#include "quillard/quillardbookreport.h"
#include "pagefigures.h"
#include "readonce.h"

class bookMfcSQL;

namespace quillard::summary {

// What one query row says about an order or a holding; every value starts
// afresh at the row's first field.
struct RowValues {
    LONG holding = -1, lease = -1, inventory = -1, user = -1;
    LONG sourceType = -1, source = -1, type = -1, category = -1, gate = -1;
    std::string startText, endText;
    CTime start, end;
    bool timed = false;  // start and end read from the row
    double amount = 0.0, perDay = 0.0, prorated = 0.0;
    // The holder figures of the inventory and share reports.
    double shares = 0.0, leasedShares = 0.0, leasedAcreFt = 0.0, leaseOrders = 0.0, extra = 0.0;
    int hasLeases = 0;
    CString name, sourceText, typeText, gateName;
};

// Whose an order is, by its holding, lease or inventory: what resolving that
// id set in a row (a field left alone stays empty). Kept for one result only:
// the rows of a report ask the same few ids again and again.
struct Owner {
    std::array<std::optional<LONG>, 5> fields;  // user, source type, category, source, type
};
struct OwnerCache {
    std::unordered_map<LONG, Owner> holdings;
    std::array<std::unordered_map<LONG, Owner>, 2> leases, inventories;  // by the `deliver` rule
    // And the names the lines show, for the same result: a source type's
    // source and type ids (none when it is not found), its name, its name
    // with a share category, a user's name.
    std::unordered_map<LONG, std::optional<std::pair<LONG, LONG>>> sourceTypeIds;
    std::unordered_map<LONG, CString> sourceTypeNames;
    quillard::report::ReadOnce<CString> userNames, gateNames;
    std::map<std::pair<LONG, LONG>, CString> sourceTypeCategoryNames;
    // A result that names many holdings has them read all in one statement
    // rather than one by one: every holding's user, source type and category.
    int holdingsLookedUp = 0;
    std::optional<std::unordered_map<LONG, std::array<LONG, 3>>> everyHolding;
    // So too every extra inventory's owner, by the `deliver` rule.
    std::array<int, 2> inventoriesLookedUp{};
    std::array<std::optional<std::unordered_map<LONG, kestraneCDatabase::InventoryOwner>>, 2> everyInventory;
};

// A number at the engine's decimal places in `width`, without leading blanks.
std::string amountText(bookMfcSQL* engine, double value, UINT width);

}  // namespace quillard::summary

struct quillardbookReport::SummaryState {
    quillard::summary::RowValues row;
    bool inLine = false;           // a made-up line is passing through the engine
    bool rowPending = true;        // the next field starts a row
    STR_BINDING* first = nullptr;  // the row's first cell
    bool scaleOrders = false;      // "ScaleOrders": an order counts whole over the range
    LONG prevUser = -1, prevSourceType = -1, prevCategory = -1, prevSource = -1, prevGate = -1;
    CString groupName, groupSource;  // texts of the group being summed
    std::string groupStartText;      // the first start of the group being summed
    quillard::summary::OwnerCache owners;
    // 2, 4 to 9: every holder's figures, read at the first row that asks,
    // and the ids and names of sources and types, read once each.
    std::shared_ptr<const HolderFigures> holderFigures;
    std::map<std::string, LONG> sourceIds, typeIds;
    std::map<std::pair<LONG, LONG>, LONG> sourceTypeIds;
    std::unordered_map<LONG, CString> sourceNames, typeNames;
    int groupLines = 0;  // lines written for the group being summed

    std::string groupStart() const { return groupStartText; }
};

namespace quillard::summary {

// While a line writer hands the engine its made-up cells, the blocks let
// them pass, whoever asked for the line.
class LineGuard {
public:
    explicit LineGuard(quillardbookReport& writer);
    ~LineGuard();
    LineGuard(const LineGuard&) = delete;
    LineGuard& operator=(const LineGuard&) = delete;

private:
    quillardbookReport::SummaryState& state_;
    bool was_;
};

}  // namespace quillard::summary

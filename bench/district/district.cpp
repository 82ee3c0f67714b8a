/*
 * Fills an empty database with a reproducible water district and builds the SQL of its season
 * report. Values come from hashing row numbers, with no random state, so a property of a holding
 * can be worked out again wherever another table needs it instead of being read back. Rows pass
 * through Batch, which turns them into multi-row inserts on the connection of one unit of work,
 * committed at the very end. Foreign keys are plain row numbers: the code counts on a fresh
 * database numbering a table's rows from 1 in the order of insertion, so the loops' order and
 * counts are part of the data's meaning.
 */
#include "district.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "platform/dbconnection.h"
#include "platform/sqlrewrite.h"

namespace district {
namespace {

// Rows of one table, written a few hundred at a time as one insert; flush()
// writes the last ones.
class Batch {
public:
    // Keeps a reference to the connection, which must outlive the batch. There is no destructor to
    // write rows still held, so a batch dropped without flush() loses them.
    Batch(plat::db::Connection& connection, std::string table, std::string columns)
        : connection_(connection), head_("insert into " + std::move(table) + " (" + std::move(columns) + ") values ") {}

    // Opens a row and leaves it open: its closing parenthesis comes from the next row() or from
    // flush(). Values must then follow in the order of the column list, as nothing here checks
    // their number. With 1,200 rows, the 501st and 1,001st calls write 500 rows each and the final
    // flush() the other 200.
    Batch& row() {
        if (rows_ == kRows) flush();
        sql_ += rows_++ ? "),(" : "(";
        first_ = true;
        return *this;
    }
    Batch& num(long v) { return raw(std::to_string(v)); }
    // Two decimals are stored, so 1 / 1.5 goes in as 0.67; quarter shares such as 20.75 come
    // through exactly.
    Batch& dbl(double v) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.2f", v);
        return raw(buf);
    }
    Batch& text(std::string_view v) { return raw(plat::db::quote(v)); }
    // A day of 2026 (0: January 1st) and seconds into it, as stored.
    Batch& date(long day, long seconds = 0) {
        static const int kMonthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        // Years are counted as 365 days, which holds for 2026 and 2027; day 365 is January 1st
        // 2027. Day 90 loses 31, 28 and 31 in the loop below and ends as day 0 of month index 3,
        // April 1st. The day must not be negative.
        long y = 2026 + day / 365, d = day % 365;
        int m = 0;
        while (d >= kMonthDays[m]) d -= kMonthDays[m++];
        // Seconds must stay within 0 to 86399, since an excess is not carried into the day: 86399
        // gives 23:59:59, but 86400 would give hour 24.
        char buf[96];
        std::snprintf(buf, sizeof buf, "'%04ld-%02d-%02ld %02ld:%02ld:%02ld'", y, m + 1, d + 1, seconds / 3600,
                      seconds / 60 % 60, seconds % 60);
        return raw(buf);
    }

    void flush() {
        // With no rows there is no statement to send, so flushing an empty batch, or flushing
        // twice, does nothing.
        if (!rows_) return;
        sql_ += ")";
        plat::db::Statement st(connection_);
        st.executeOrThrow(head_ + sql_);
        sql_.clear();
        rows_ = 0;
    }

private:
    static constexpr int kRows = 500;
    Batch& raw(std::string_view v) {
        if (!first_) sql_ += ',';
        first_ = false;
        sql_ += v;
        return *this;
    }
    plat::db::Connection& connection_;
    std::string head_;
    std::string sql_;
    int rows_ = 0;
    // True until the open row has its first value; raw() uses it to put commas between values but
    // not after the parenthesis.
    bool first_ = true;
};

// The same numbers for the same row every time.
uint64_t mix(uint64_t x) {
    // Works on its argument alone, so the order of calls does not matter and a loop can be changed
    // without disturbing another's values. Changing a constant or a shift changes the whole
    // district.
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}
// Gives 0 to n - 1; n must be above zero. Callers multiply the row number by a different factor
// for different properties, so that a holding's source type (h * 11) and category (h * 13) do not
// move together. Reusing a factor with the same row number repeats the same draw.
long pick(uint64_t seed, long n) { return static_cast<long>(mix(seed) % static_cast<uint64_t>(n)); }

// The draws in generate() spell out the lengths of the two name lists, 24 and 20. Shortening a
// list without changing its number there would read past the end, and a name added would not be
// drawn.
const char* const kLast[] = {"Allred",   "Bastian", "Christensen", "Dalton",   "Eckersley", "Farnsworth",
                             "Gull",     "Hatch",   "Iverson",     "Jensen",   "Kimball",   "Larsen",
                             "Madsen",   "Nielson", "O'Brien",     "Peterson", "Quayle",    "Rasmussen",
                             "Sorensen", "Thorne",  "Udall",       "Valdez",   "Whitaker",  "Young"};
const char* const kFirst[] = {"Ada",   "Brigham", "Clara", "Dean",  "Elsa",  "Ferris", "Greta", "Heber", "Ida", "Jed",
                              "Karen", "Lorin",   "Mae",   "Nephi", "Orrin", "Pearl",  "Reed",  "Sadie", "Ty",  "Vera"};
const char* const kSources[] = {"Big Ditch",  "Mill Creek", "North Canal", "South Canal", "Spring Creek",
                                "Bear River", "Well 1",     "Well 2",      "Reservoir",   "Cold Spring"};
const char* const kTypes[] = {"Primary", "Secondary", "Stock", "Culinary", "Storage"};
const char* const kCategories[][2] = {{"Irrigation", "IR"}, {"Stock", "ST"}, {"Municipal", "MU"}, {"Industrial", "IN"}};

// These must match the lengths of the arrays above; the source types have no array and are made by
// formula, two for a source.
constexpr long kSources_ = 10, kTypes_ = 5, kSourceTypes = 20, kCategories_ = 4;
// 31 + 28 + 31 days come before April 1st, hence 90, and the season's last day is 90 + 214 - 1 =
// 303, October 31st. Both must agree with kSeasonStart and kSeasonEnd, by which the report
// filters.
constexpr long kSeasonFirstDay = 90;  // April 1st
constexpr long kSeasonDays = 214;     // to October 31st

// A key into WaterSourceType, 1 to 20. The certificate, lease, inventory and order loops call this
// again for the same holding and rely on getting the same answer.
long sourceTypeOf(long h) { return 1 + pick(h * 11, kSourceTypes); }
long categoryOf(long h) { return 1 + pick(h * 13, kCategories_); }
// From 1 to 20.75 shares in steps of a quarter.
double sharesOf(long h) { return 1 + pick(h * 17, 80) * 0.25; }
// The drought grant of extra inventory covers the holdings of the first
// source types, as User Shares grants one: a group for each source type and
// category, a row for each holding of it.
constexpr long kGrantedSourceTypes = 2;
// Source types 1 and 2 of 20, so about one holding in ten.
bool granted(long h) { return sourceTypeOf(h) <= kGrantedSourceTypes; }
// Numbers the groups from 1 without gaps: source type 1 takes 1 to 4 and source type 2 takes 5 to
// 8, so type 2 with category 3 is group 7.
long grantOf(long h) { return (sourceTypeOf(h) - 1) * kCategories_ + categoryOf(h); }
// About one order in four on a granted holding draws on its extra inventory.
bool onInventory(long order, long h) { return granted(h) && pick(order * 47, 4) == 0; }

}  // namespace

Size sizeAt(double scale) {
    // At least one of each, however small the scale: the modulo and pick() calls in generate()
    // divide by these counts.
    auto at = [scale](long n) { return std::max(1L, std::lround(n * scale)); };
    Size s;
    s.holders = at(5000);
    s.holdings = at(20000);
    s.leases = at(1000);
    // Whether a holding is granted is a draw, not a fixed fraction, so the holdings are walked and
    // counted. generate() makes the same test, and the figure equals the rows it inserts.
    for (long h = 1; h <= s.holdings; ++h) s.inventories += granted(h) ? 1 : 0;
    s.gates = at(500);
    s.readings = at(15000);
    s.orders = at(250000);
    // The number of towns stops growing at scale 8, where 50 * 8 reaches 400.
    s.cities = std::min(400L, at(50));
    return s;
}

std::string seasonReportSql() {
    // WaterOrder.userID holds a holding's key, not a holder's, so the holder is reached through
    // WaterTypeUser. Orders drawn on an extra inventory carry -1 there and drop out of the join.
    // Ending the sort on the order's key settles ties between equal names and start times, so the
    // rows come in one fixed order.
    return std::string(
               "select o.waterorderID as [Order], u.nameL as [Last], u.nameF as [First], s.name as [Source], "
               "t.name as [Type], c.abbrv as [Cat], o.strt_dt as [Start], o.end_dt as [End], "
               "o.waterOrder as [Ordered], o.shareAllocation as [Allocation], g.name as [Gate] "
               "from WaterOrder o, WaterTypeUser h, users u, WaterSourceType st, WaterSource s, WaterType t, "
               "WaterShareCategory c, WaterGate g "
               "where h.watertypeuserID = o.userID and u.userID = h.userID "
               "and st.watersourcetypeID = o.watersourcetypeID and s.watersourceID = st.watersourceID "
               "and t.waterTypeID = st.watertypeID and c.watersharecategoryID = o.watersharecategoryID "
               "and g.watergateID = o.watergateID and o.strt_dt >= '") +
           kSeasonStart + "' and o.strt_dt <= '" + kSeasonEnd +
           "' order by u.nameL, u.nameF, o.strt_dt, o.waterorderID";
}

Size generate(const std::string& connectStr, double scale) {
    const Size n = sizeAt(scale);
    plat::db::UnitOfWork unit(connectStr);
    plat::db::Connection& db = unit.connection();
    {
        plat::db::Statement st(db);
        // One query covers both tables, and any sum but 0 is refused: existing rows would shift
        // the keys that the loops below take for granted. The other tables are not looked at.
        st.executeOrThrow("select (select count(*) from users) + (select count(*) from WaterOrder)");
        std::string count;
        if (st.fetch() && st.text(1, count) && count != "0")
            throw std::runtime_error("the database already holds users or orders: a district needs a fresh one");
    }
    // Handed to date() as its day, so 0 means January 1st.
    const long year = 0;
    {
        // The single state gets key 1, which the cities and users name as a literal.
        Batch b(db, "state", "name, abbrv");
        b.row().text("Utah").text("UT");
        b.flush();
    }
    {
        Batch b(db, "city", "name, stateID");
        for (long i = 1; i <= n.cities; ++i) b.row().text("Town " + std::to_string(i)).num(1);
        b.flush();
    }
    {
        Batch b(db, "users",
                "nameF, nameM, nameL, email, addr_ln_1, addr_ln_2, zip, phoneArea, phone, phoneExt, phoneAreaAlt, "
                "phoneAlt, phoneExtAlt, cityID, stateID, pw, id, updt_dt");
        // Names repeat, but the number i in the e-mail address and in the id keeps those distinct.
        // The seeds i * 3, i * 3 + 1 and i * 3 + 2 do not overlap between holders.
        for (long i = 1; i <= n.holders; ++i) {
            std::string last = kLast[pick(i * 3, 24)];
            std::string first = kFirst[pick(i * 3 + 1, 20)];
            b.row().text(first).text(std::string(1, static_cast<char>('A' + pick(i * 3 + 2, 26)))).text(last);
            b.text(first + "." + std::to_string(i) + "@example.org");
            b.text(std::to_string(100 + pick(i * 5, 9000)) + " North Main")
                .text("")
                .text("84" + std::to_string(100 + i % 900));
            b.text("435").text(std::to_string(5550000 + i % 10000)).text("").text("").text("").text("");
            b.num(1 + pick(i * 7, n.cities)).num(1).text("").text("H" + std::to_string(i)).date(year, i % 86400);
        }
        b.flush();
    }
    {
        Batch b(db, "WaterSource", "name, updt_dt");
        for (long i = 0; i < kSources_; ++i) b.row().text(kSources[i]).date(0);
        b.flush();
    }
    {
        Batch b(db, "WaterType", "name, sharesAcreFt, acreftShare, shareAllocation, updt_dt");
        for (long i = 0; i < kTypes_; ++i)
            b.row().text(kTypes[i]).dbl(1 + i * 0.5).dbl(1 / (1 + i * 0.5)).dbl(1).date(0);
        b.flush();
    }
    {
        Batch b(db, "WaterSourceType",
                "watersourceID, watertypeID, sharesAcreFt, acreftShare, shareAllocation, updt_dt");
        // Row i belongs to source 1 + i / 2 and type 1 + (i * 3) % 5: rows 0 and 1 give source 1
        // types 1 and 4, rows 2 and 3 give source 2 types 2 and 5. The certificates repeat this
        // formula, so the two must change together.
        for (long i = 0; i < kSourceTypes; ++i)
            b.row().num(1 + i / 2).num(1 + (i * 3) % kTypes_).dbl(2).dbl(0.5).dbl(1 + (i % 4) * 0.25).date(0);
        b.flush();
    }
    {
        Batch b(db, "WaterShareCategory", "name, abbrv, updt_dt");
        for (long i = 0; i < kCategories_; ++i) b.row().text(kCategories[i][0]).text(kCategories[i][1]).date(0);
        b.flush();
    }
    // Holding h belongs to holder 1 + (h - 1) % holders: every holder has one.
    auto holderOf = [&](long h) { return 1 + (h - 1) % n.holders; };
    {
        Batch b(db, "WaterTypeUser",
                "userID, watersourcetypeID, waterShares, waterAcreFt, updt_dt, certificate, ActionCD, "
                "watersharecategoryID");
        // The time of day wraps with h % 86400 because large scales have more holdings than a day
        // has seconds: holding 86,401 is stamped 00:00:01.
        for (long h = 1; h <= n.holdings; ++h)
            b.row()
                .num(holderOf(h))
                .num(sourceTypeOf(h))
                .dbl(sharesOf(h))
                .dbl(sharesOf(h) * 2)
                .date(0, h % 86400)
                .text("C-" + std::to_string(h))
                .text("Add")
                .num(categoryOf(h));
        b.flush();
    }
    {
        Batch b(db, "watercertificate",
                "watertypeuserID, waterleaseID, inventoryID, waterinventorytransferID, userIDFrom, dtFrom, userIDTo, "
                "dtTo, watertypeID, watersourceID, watersharecategoryID, certificateName, amtBuy, amtSell, amtShares, "
                "amtUoM, amtVal, amtShareAllocation, certificateType, active, strt_dt, end_dt, updt_dt, "
                "watercertificateIDSplitFrom, watercertificateIDCombineTo");
        for (long h = 1; h <= n.holdings; ++h) {
            long st = sourceTypeOf(h);
            b.row().num(h).num(-1).num(-1).num(-1).num(-1).date(0).num(holderOf(h)).date(0);
            // Works type and source back out of the source type's key, less 1 as keys start at 1.
            // Key 4 gives type 1 + 9 % 5 = 5 and source 1 + 3 / 2 = 2, as its WaterSourceType row
            // has. The type comes first here, the reverse of that table's columns.
            b.num(1 + ((st - 1) * 3) % kTypes_).num(1 + (st - 1) / 2).num(categoryOf(h)).text("C-" + std::to_string(h));
            b.dbl(0).dbl(0).dbl(sharesOf(h)).dbl(sharesOf(h) * 2).dbl(sharesOf(h) * 150).dbl(1).text("Original");
            b.num(1).date(0).date(364, 86399).date(0, h % 86400).num(-1).num(-1);
        }
        b.flush();
    }
    // Lease l lets holding 1 + (l * 7) % holdings to another holder.
    auto leaseHolding = [&](long l) { return 1 + (l * 7) % n.holdings; };
    {
        Batch b(db, "WaterLease",
                "watertypeuserID, userID, waterShares, waterAcreFt, shareAllocation, strt_dt, end_dt, updt_dt, "
                "bValid, certificate, ActionCD, watersourcetypeID, watersharecategoryID");
        for (long l = 1; l <= n.leases; ++l) {
            // Lease 1 takes holding 8, which belongs to holder 8 at scale 1 and is let to holder
            // 9; the last holder's goes round to holder 1. Half of the holding's shares are let.
            long h = leaseHolding(l);
            b.row()
                .num(h)
                .num(1 + holderOf(h) % n.holders)
                .dbl(sharesOf(h) / 2)
                .dbl(sharesOf(h))
                .dbl(1)
                .date(kSeasonFirstDay)
                .date(kSeasonFirstDay + kSeasonDays - 1, 86399)
                .date(kSeasonFirstDay - 10)
                .num(1)
                .text("L-" + std::to_string(l))
                .text("Add")
                .num(sourceTypeOf(h))
                .num(categoryOf(h));
        }
        b.flush();
    }
    // Extra inventories as User Shares writes them: the grant's allocation
    // times the holding's shares, no source type of their own. Row k is
    // the k-th granted holding's.
    std::vector<long> inventoryOf(n.holdings + 1, -1);
    {
        Batch b(db, "Inventory",
                "grpID, watertypeuserID, waterleaseID, inventory, strt_dt, end_dt, shareAllocation, updt_dt, "
                "bIncludeLeases, Reason, watersourcetypeID, waterShares");
        // Counts the rows as they are inserted, so that it equals the key the database gives them.
        // The orders store it as their inventoryID; a row added or skipped without counting would
        // point them at another holding's inventory.
        long row = 0;
        for (long h = 1; h <= n.holdings; ++h) {
            if (!granted(h)) continue;
            inventoryOf[h] = ++row;
            b.row()
                .num(grantOf(h))
                .num(h)
                .num(-1)
                .dbl(sharesOf(h) * 0.5)
                .date(kSeasonFirstDay)
                .date(kSeasonFirstDay + kSeasonDays - 1, 86399)
                .dbl(0.5)
                .date(kSeasonFirstDay - 1)
                .num(0)
                .text("Drought")
                .num(-1)
                .dbl(sharesOf(h));
        }
        b.flush();
    }
    {
        Batch b(db, "WaterGate", "name, updt_dt");
        for (long g = 1; g <= n.gates; ++g) b.row().text("Gate " + std::to_string(g)).date(0);
        b.flush();
    }
    {
        Batch b(db, "WaterGateUser", "watergateID, userID, updt_dt");
        // The draw on u * 19 is made again for the orders, which puts an order at its holder's own
        // gate. Change both together.
        for (long u = 1; u <= n.holders; ++u) b.row().num(1 + pick(u * 19, n.gates)).num(u).date(0);
        b.flush();
    }
    {
        Batch b(db, "WaterMeterReadings",
                "watergateID, watermeterreading, waterUoMvolume, strt_dt, end_dt, flags, updt_dt");
        for (long r = 1; r <= n.readings; ++r) {
            // Readings go round the gates in turn, a week apart for a gate. At scale 1, reading
            // 501 is gate 1 with k = 1: April 8th to 14th, the meter at 1012.50 after 1000.00,
            // entered on the 15th.
            long gate = 1 + (r - 1) % n.gates, k = (r - 1) / n.gates;  // the gate's k-th reading
            long day = kSeasonFirstDay + (k * 7) % kSeasonDays;
            b.row().num(gate).dbl(1000 + k * 12.5).dbl(12.5).date(day).date(day + 6, 86399).num(0).date(day + 7);
        }
        b.flush();
    }
    {
        // Most orders fall in the season; about one in seven is stock water in winter.
        Batch b(db, "WaterOrder",
                "userID, watersourcetypeID, waterOrder, strt_dt, end_dt, shareAllocation, updt_dt, watergateID, "
                "waterleaseID, ActionCD, watersharecategoryID, inventoryID");
        for (long i = 1; i <= n.orders; ++i) {
            long h = 1 + pick(i * 23, n.holdings);
            // One draw in seven is winter, split evenly by a second draw between days 0 to 89 and
            // days 304 to 364, November 1st to December 31st. The rest fall on days 90 to 303. No
            // day passes 364, so the orders stay within 2026.
            long day = pick(i * 29, 7) == 0
                           ? (pick(i * 31, 2)
                                  ? pick(i * 37, kSeasonFirstDay)
                                  : kSeasonFirstDay + kSeasonDays + pick(i * 37, 365 - kSeasonFirstDay - kSeasonDays))
                           : kSeasonFirstDay + pick(i * 37, kSeasonDays);
            // Starts on a full hour. The end is six hours later but held to 23:59:59, so an order
            // from 18:00 on ends the same day and date() is not given more seconds than a day has.
            long start = pick(i * 41, 24) * 3600;
            // As the Order page writes them: an order names either the
            // holding or the extra inventory it draws on, never both.
            const bool inventory = onInventory(i, h);
            // The -1 values and the inventory key exclude each other. inventoryOf[h] is a real key
            // here because onInventory() requires a granted holding, and the 0.5 allocation is the
            // one stored with the grant.
            b.row()
                .num(inventory ? -1 : h)
                .num(inventory ? -1 : sourceTypeOf(h))
                .dbl(0.25 * (1 + pick(i * 43, 40)))
                .date(day, start)
                .date(day, std::min(86399L, start + 6 * 3600))
                .dbl(inventory ? 0.5 : 1)
                .date(day, start)
                .num(1 + pick(holderOf(h) * 19, n.gates))
                .num(-1)
                .text("Add")
                .num(inventory ? -1 : categoryOf(h))
                .num(inventory ? inventoryOf[h] : -1);
        }
        b.flush();
    }
    // Nothing is committed before this point, so an exception from an earlier insert leaves
    // without a commit. A commit that reports failure is turned into an exception too, so a
    // returned Size means the rows were committed.
    if (!unit.commit()) throw std::runtime_error("the district could not be committed");
    return n;
}

}  // namespace district

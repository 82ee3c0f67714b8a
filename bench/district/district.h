// A district made up for the benches and for tests that need volume: holders,
// their holdings and certificates, leases, a season's inventories and orders,
// gates with their meters and readings. The same scale gives the same rows on
// either database, key for key, so figures and checks can be compared.
#pragma once
#include <string>

namespace district {

// How many of each at a scale; 1 is an office's season: 5,000 holders,
// 20,000 holdings, 250,000 orders.
struct Size {
    long holders = 0;
    long holdings = 0;  // WaterTypeUser, one certificate each
    long leases = 0;
    long inventories = 0;  // extra inventories: a drought grant to the holdings of two source types
    long gates = 0;
    long readings = 0;  // WaterMeterReadings, spread over the gates
    long orders = 0;    // WaterOrder over the season
    long cities = 0;
};
Size sizeAt(double scale);

// The season the orders fall in, and the share of them inside it (the rest
// are winter stock water before or after it).
inline constexpr const char* kSeasonStart = "2026-04-01 00:00:00";
inline constexpr const char* kSeasonEnd = "2026-10-31 23:59:59";

// The season report: every order of the season drawn on a holding, with its
// holder, source and category, as the report pages put one together.
std::string seasonReportSql();

// Fills a fresh database (the schema made, no rows) with the district at the
// scale, in one unit of work. Throws CDBException when a statement fails and
// std::runtime_error when the database already holds users or orders.
Size generate(const std::string& connectStr, double scale);

}  // namespace district

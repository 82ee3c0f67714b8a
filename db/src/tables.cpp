// The tables of the system, in steps. Columns are in their stored order
// (select * binds by position); the key is first. A later subsystem adds its
// tables as a new step at the end; a step once released never changes.
#include "tables_parts.h"

namespace kdb {

namespace {

void append(Step& step, parts::Group g) {
    for (auto& t : g.tables) step.tables.push_back(std::move(t));
    for (auto& i : g.indexes) step.indexes.push_back(std::move(i));
}

Step firstStep() {
    Step step{1, {}, {}};
    parts::Group sources;
    for (auto group : {parts::peopleTables(), parts::waterTables(), parts::orderTables(), parts::moneyTables(),
                       parts::certificateTables()}) {
        for (const auto& t : group.tables) sources.tables.push_back(t);
        append(step, std::move(group));
    }
    append(step, parts::historyTables(sources));
    return step;
}

// The comments kept for each share certificate.
Step certificateCommentsStep() {
    Step step{2, {}, {}};
    append(step, parts::certificateCommentTables());
    return step;
}

// The orders of a week or a day: an order overlaps them when it ends after
// they start and starts before they end. By its end, then its start, the
// read takes only the orders that end after the start (this week's, at the
// end of a season) and never goes to a row it does not show.
Step orderDatesStep() {
    Step step{3, {}, {}};
    step.indexes.push_back({"WaterOrder", "end_dt", "strt_dt"});
    return step;
}

}  // namespace

const std::vector<Step>& steps() {
    static const std::vector<Step> all = {firstStep(), certificateCommentsStep(), orderDatesStep()};
    return all;
}

}  // namespace kdb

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

}  // namespace

const std::vector<Step>& steps() {
    static const std::vector<Step> all = {firstStep(), certificateCommentsStep()};
    return all;
}

}  // namespace kdb

// The orders the delivery statistics weigh: a source's (its source types')
// or one source type's, in start order; with a day, only those active on it.
// The select is wider than the rule the statistics apply to each order.
#pragma once
#include "platform/cstring.h"
#include "platform/ctime.h"
#include "platform/types.h"

// The statement's columns, in its order.
namespace quillard::reportcolumns::volumeorders {
enum Column : LONG { Order, Holding, Lease, Inventory, Amount, Count };
}

namespace quillard::volumestats {

// The statement (its columns: volumeorders above). leaseOwnFirst: a lease
// counts under its own source type when it names one, else under its
// holding's.
CString volumeOrdersSql(LONG id, bool sourceType, bool leaseOwnFirst, const CTime* day);

}  // namespace quillard::volumestats

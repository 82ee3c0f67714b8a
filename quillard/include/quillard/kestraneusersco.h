// kestraneUsersCO: a record set of users addressed in another user's care (table usersCO).
#pragma once
#include "quillard/tablespeople.h"

class kestraneUsersCO : public quillard::TableSet<quillard::UsersCOTable> {
public:
    explicit kestraneUsersCO(CDatabase* db = nullptr);
};

// kestraneUsers: a record set of the users (people and companies that hold, order, lease or are billed for water)
// (table users).
#pragma once
#include "quillard/tablespeople.h"

class kestraneUsers : public quillard::TableSet<quillard::UsersTable> {
public:
    explicit kestraneUsers(CDatabase* db = nullptr);
};

// kestraneListUsers: the list twin of table users; its rows come in name order
// (last, first, middle, then address and key, so holders of one name keep one
// order; the sort text is appended to every statement it opens).
#pragma once
#include "quillard/tablespeople.h"

class kestraneListUsers : public quillard::TableSet<quillard::UsersTable> {
public:
    static constexpr const char* kNameOrder = "nameL, nameF, nameM, addr_ln_1, userID";
    explicit kestraneListUsers(CDatabase* db = nullptr);
};

// kestraneListUsers: the list twin of table users; its rows come in name order
// (last, first, middle, then address and key, so holders of one name keep one
// order; the sort text is appended to every statement it opens).
#pragma once
#include "quillard/tablespeople.h"

// A column in the order both databases sort it: its NULL before every value,
// as SQLite sorts NULLs and PostgreSQL only when told (it puts them last), so
// rows told apart only by a missing value list alike on both.
#define KESTRANE_NULLS_FIRST(column) column " is not null, " column
// A holder's name parts in that order, for the users table of an alias ("a."
// or ""): namesakes without a middle or first name list alike on both
// databases. A string literal, for the statements built of literals.
#define KESTRANE_NAME_ORDER(alias)      \
    KESTRANE_NULLS_FIRST(alias "nameL") \
    ", " KESTRANE_NULLS_FIRST(alias "nameF") ", " KESTRANE_NULLS_FIRST(alias "nameM")

class kestraneListUsers : public quillard::TableSet<quillard::UsersTable> {
public:
    static constexpr const char* kNameOrder = KESTRANE_NAME_ORDER("") ", " KESTRANE_NULLS_FIRST("addr_ln_1") ", userID";
    explicit kestraneListUsers(CDatabase* db = nullptr);
};

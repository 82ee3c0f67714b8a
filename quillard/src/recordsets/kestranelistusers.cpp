#include "quillard/kestranelistusers.h"

kestraneListUsers::kestraneListUsers(CDatabase* db) : UsersTable(db, "nameL") {}

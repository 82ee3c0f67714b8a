#include "quillard/kestranelistusers.h"

kestraneListUsers::kestraneListUsers(CDatabase* db) : TableSet(db, "nameL, nameF, nameM, addr_ln_1, userID") {}

#include "quillard/kestraneusers.h"

kestraneUsers::kestraneUsers(CDatabase* db) : UsersTable(db) {}

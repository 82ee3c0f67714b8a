/*
 * Constructs kestraneListUsers, passing kNameOrder to TableSet along with the database.
 */
#include "quillard/kestranelistusers.h"

kestraneListUsers::kestraneListUsers(CDatabase* db) : TableSet(db, kNameOrder) {}

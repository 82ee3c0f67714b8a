/*
 * Constructs kestraneUsers; the database pointer is all TableSet receives.
 */
#include "quillard/kestraneusers.h"

kestraneUsers::kestraneUsers(CDatabase* db) : TableSet(db) {}

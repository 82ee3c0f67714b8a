/*
 * Constructs kestraneCity on the given database; TableSet gets nothing else.
 */
#include "quillard/kestranecity.h"

kestraneCity::kestraneCity(CDatabase* db) : TableSet(db) {}

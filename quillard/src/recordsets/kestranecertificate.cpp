/*
 * Constructs kestraneCertificate by passing just the database pointer to TableSet.
 */
#include "quillard/kestranecertificate.h"

kestraneCertificate::kestraneCertificate(CDatabase* db) : TableSet(db) {}

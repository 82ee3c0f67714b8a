/*
 * Constructs kestraneListCertificate, handing its database pointer on to TableSet.
 */
#include "quillard/kestranelistcertificate.h"

kestraneListCertificate::kestraneListCertificate(CDatabase* db) : TableSet(db) {}

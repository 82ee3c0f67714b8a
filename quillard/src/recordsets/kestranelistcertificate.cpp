#include "quillard/kestranelistcertificate.h"

kestraneListCertificate::kestraneListCertificate(CDatabase* db) : CertificateTable(db) {}

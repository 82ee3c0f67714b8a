#include "quillard/kestranecertificate.h"

kestraneCertificate::kestraneCertificate(CDatabase* db) : CertificateTable(db) {}

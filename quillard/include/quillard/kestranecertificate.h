// kestraneCertificate: a record set of the certificate names of holdings (table Certificate).
#pragma once
#include "quillard/tableswater.h"

class kestraneCertificate : public quillard::TableSet<quillard::CertificateTable> {
public:
    explicit kestraneCertificate(CDatabase* db = nullptr);
};

// kestraneListCertificate: the list twin of table Certificate, made for one call at a time.
#pragma once
#include "quillard/tableswater.h"

class kestraneListCertificate : public quillard::TableSet<quillard::CertificateTable> {
public:
    explicit kestraneListCertificate(CDatabase* db = nullptr);
};

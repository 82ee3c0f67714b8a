// _WaterCertificate: one share certificate (a row of watercertificate) with
// the values derived from it, as the certificate screens and operations pass
// it by pointer. Ids are -1 when they name nothing; a new record starts
// empty (ids -1, amounts 0), its dates at the zero time.
#pragma once
#include "platform/cstring.h"
#include "platform/ctime.h"
#include "platform/types.h"

struct _WaterCertificate {
    LONG watercertificateID = -1;  // the key
    LONG watertypeuserID = -1;     // the holding the certificate was made for
    LONG waterleaseID = -1;
    LONG inventoryID = -1;
    LONG waterinventorytransferID = -1;
    LONG userIDFrom = -1;  // the previous holder
    CTime dtFrom;
    LONG userIDTo = -1;  // the holder
    CTime dtTo;
    LONG watersourceID = -1;
    LONG watertypeID = -1;
    LONG watersourcetypeID = -1;  // of the source and type; kept in memory only
    LONG watersharecategoryID = -1;
    CString certificateName;  // the certificate's identifying text
    double amtBuy = 0.0;
    double amtSell = 0.0;
    double amtShares = 0.0;
    double amtUoM = 0.0;  // the certificate's inventory in acre-feet
    double amtVal = 0.0;
    double amtShareAllocation = 0.0;  // acre-feet per share
    CString certificateType;          // "Primary", "Lease", "Transfer" or "E-Inventory"
    LONG active = 0;                  // 1 active, 0 inactive
    CTime strt_dt;
    CTime end_dt;
    CTime updt_dt;
    LONG watercertificateIDSplitFrom = -1;
    LONG watercertificateIDCombineTo = -1;
    double amtSharesAvailable = 0.0;  // amtShares less the shares of the holdings attached
    CString ActionCD;                 // "Cert" once a holding was made for the certificate
    LONG reservedValue = 0;           // only reset and copied
};

// One watercertificatehist row: its own key, then the certificate as it was.
struct _WaterCertificateHist : _WaterCertificate {
    LONG watercertificatehist = -1;
};

// One comment of a certificate (a row of watercertificatecomment). The text
// is as the user typed it, line breaks as CR LF.
struct _WaterCertificateComment {
    LONG watercertificatecomment = -1;  // the key
    LONG watercertificateID = -1;
    LONG seq = 0;  // the comment's number within its certificate, from 0
    CString certificatecomment;
    CString type;  // "db" for comments typed in the comments dialog
    CTime dt;      // when it was entered
    CTime updt_dt;
};

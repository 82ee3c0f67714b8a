// _WaterCertificateInventory: one attachment of a share holding to a
// certificate (a row of watercertificateinventory) together with the figures
// of its holding, as the inventory dialogs pass it by pointer. Ids are -1
// when they name nothing.
#pragma once
#include "platform/ctime.h"
#include "platform/types.h"
#include "quillard/watercertificate.h"

struct _WaterCertificateInventory {
    LONG watercertificateinventoryID = -1;  // the key
    LONG watercertificateID = -1;
    LONG watertypeuserID = -1;  // the holding
    LONG waterleaseID = -1;
    LONG inventoryID = -1;
    LONG watertransferID = -1;
    LONG watersourceID = -1;         // of the holding's source type
    LONG watertypeID = -1;           // of the holding's source type
    LONG watersourcetypeID = -1;     // the holding's
    LONG watersharecategoryID = -1;  // the holding's; -1 for none
    double waterAcreFt = 0.0;        // the holding's inventory
    double transferTotal = 0.0;      // transferred out of the holding
    double waterShares = 0.0;        // the holding's shares
    double shareAllocation = 0.0;    // acre-feet per share of its source type
    double sharesAvailable = 0.0;    // waterShares less sharesLeased
    double orderTotal = 0.0;         // ordered on the holding
    double sharesLeased = 0.0;       // leased out of the holding (every lease)
    CTime dtCreated;
    CTime updt_dt;
    LONG bValid = 0;         // 1 counts; 2 while the certificate is not active
    LONG reservedValue = 0;  // only reset and copied
};

// A certificate with one of its attachments.
struct _WaterCertificateVital {
    _WaterCertificate certificate;
    _WaterCertificateInventory inventory;
};

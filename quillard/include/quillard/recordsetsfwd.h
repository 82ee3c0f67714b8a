// The record-set classes of the data-access library, declared only: for
// headers that hold record sets by pointer. A source that opens, reads or
// makes one includes its own header (quillard/kestrane<Table>.h), or
// quillard/recordsets.h for all of them.
#pragma once

class kestraneCertificate;
class kestraneCity;
class kestraneInventory;
class kestraneListCertificate;
class kestraneListCity;
class kestraneListInventory;
class kestraneListOrderBill;
class kestraneListOrderBillRate;
class kestraneListSchedule;
class kestraneListState;
class kestraneListUsers;
class kestraneListVolumes;
class kestraneListWaterAssessment;
class kestraneListWaterAssessmentInd;
class kestraneListWaterBill;
class kestraneListWaterGate;
class kestraneListWaterGateUser;
class kestraneListWaterLease;
class kestraneListWaterMeterOrder;
class kestraneListWaterMeterReadings;
class kestraneListWaterOrder;
class kestraneListWaterShareCategory;
class kestraneListWaterSource;
class kestraneListWaterSourceType;
class kestraneListWaterTax;
class kestraneListWaterTaxEntity;
class kestraneListWaterType;
class kestraneListWaterTypeUser;
class kestraneState;
class kestraneUsers;
class kestraneUsersCO;
class kestraneVolumes;
class kestraneWaterAssessment;
class kestraneWaterAssessmentInd;
class kestraneWaterBill;
class kestraneWaterGate;
class kestraneWaterGateUser;
class kestraneWaterLease;
class kestraneWaterMeterOrder;
class kestraneWaterMeterReadings;
class kestraneWaterOrder;
class kestraneWaterShareCategory;
class kestraneWaterSource;
class kestraneWaterSourceType;
class kestraneWaterTax;
class kestraneWaterTaxEntity;
class kestraneWaterType;
class kestraneWaterTypeUser;

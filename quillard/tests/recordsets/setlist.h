// Every record-set class of the library, as one list the tests walk.
#pragma once
#include <cxxabi.h>

#include <cstdlib>
#include <string>
#include <typeinfo>

#include "quillard/recordsets.h"

// Carries a list of record-set classes as types alone, so a test can run one templated callable
// for each of them without building an object. The walk is a fold over the comma operator, which
// runs left to right in the order AllSets gives them. A class left out of AllSets is silently left
// out of the walk.
template <class... Sets>
struct SetList {
    // Calls f.template operator()<Set>() for every class in turn.
    template <class F>
    static void each(F&& f) {
        (f.template operator()<Sets>(), ...);
    }
    static constexpr size_t size = sizeof...(Sets);
};

using AllSets =
    SetList<kestraneUsers, kestraneListUsers, kestraneUsersCO, kestraneState, kestraneListState, kestraneCity,
            kestraneListCity, kestraneWaterGate, kestraneListWaterGate, kestraneWaterGateUser,
            kestraneListWaterGateUser, kestraneWaterSource, kestraneListWaterSource, kestraneWaterType,
            kestraneListWaterType, kestraneWaterSourceType, kestraneListWaterSourceType, kestraneWaterShareCategory,
            kestraneListWaterShareCategory, kestraneWaterTypeUser, kestraneListWaterTypeUser, kestraneCertificate,
            kestraneListCertificate, kestraneInventory, kestraneListInventory, kestraneWaterOrder,
            kestraneListWaterOrder, kestraneListSchedule, kestraneWaterMeterReadings, kestraneListWaterMeterReadings,
            kestraneWaterMeterOrder, kestraneListWaterMeterOrder, kestraneVolumes, kestraneListVolumes,
            kestraneWaterLease, kestraneListWaterLease, kestraneWaterTax, kestraneListWaterTax, kestraneWaterTaxEntity,
            kestraneListWaterTaxEntity, kestraneWaterAssessment, kestraneListWaterAssessment,
            kestraneWaterAssessmentInd, kestraneListWaterAssessmentInd, kestraneWaterBill, kestraneListWaterBill,
            kestraneListOrderBillRate, kestraneListOrderBill>;

template <class Set>
std::string className() {
    // A null buffer makes __cxa_demangle allocate the text with malloc, so it is copied into a
    // std::string and released with free. When demangling fails the raw type name is returned
    // instead, and free(nullptr) does nothing.
    int status = 0;
    char* s = abi::__cxa_demangle(typeid(Set).name(), nullptr, nullptr, &status);
    std::string out = status == 0 && s ? s : typeid(Set).name();
    std::free(s);
    return out;
}

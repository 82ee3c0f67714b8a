// The columns of the people, places and gates tables, in binding order (the
// order of the table): users, usersCO, state, city, WaterGate, WaterGateUser.
#pragma once
#include "quillard/tableset.h"

namespace quillard {

// Describes users, their places and their gates as plain structs whose kFields lists let TableSet
// bind each row in table order. A user points to a city and a state, a city points to its state,
// and two link tables join a user to another user or to a gate. The links are bare numbers with no
// check here, so code that deletes a user, city or gate has to deal with the rows that still name
// it.
struct UsersTable {
    LONG userID;
    CString nameF;
    CString nameM;
    CString nameL;
    CString email;
    CString addr_ln_1;  // street address
    CString addr_ln_2;  // company
    // Text, not a number, so a leading zero survives: 01234 read as a LONG would come back as
    // 1234.
    CString zip;
    // Each phone number is split over three text columns, here and again in the Alt set, so code
    // showing or comparing a number has to join the parts itself.
    CString phoneArea;
    CString phone;
    CString phoneExt;
    CString phoneAreaAlt;
    CString phoneAlt;
    CString phoneExtAlt;
    LONG cityID;
    // Stored beside cityID although the city row has a stateID too; code that changes the city
    // should set this along with it.
    LONG stateID;
    CString pw;
    CString id;  // the user's own identification text, not the key
    CTime updt_dt;

    static constexpr const char* kTable = "users";
    static constexpr plat::db::Field<UsersTable> kFields[] = {
        longField("userID", &UsersTable::userID),
        textField("nameF", &UsersTable::nameF),
        textField("nameM", &UsersTable::nameM),
        textField("nameL", &UsersTable::nameL),
        textField("email", &UsersTable::email),
        textField("addr_ln_1", &UsersTable::addr_ln_1),
        textField("addr_ln_2", &UsersTable::addr_ln_2),
        textField("zip", &UsersTable::zip),
        textField("phoneArea", &UsersTable::phoneArea),
        textField("phone", &UsersTable::phone),
        textField("phoneExt", &UsersTable::phoneExt),
        textField("phoneAreaAlt", &UsersTable::phoneAreaAlt),
        textField("phoneAlt", &UsersTable::phoneAlt),
        textField("phoneExtAlt", &UsersTable::phoneExtAlt),
        longField("cityID", &UsersTable::cityID),
        longField("stateID", &UsersTable::stateID),
        textField("pw", &UsersTable::pw),
        textField("id", &UsersTable::id),
        dateField("updt_dt", &UsersTable::updt_dt, DateInit::Now),
    };
};

// One care-of link between two users. For mail to user 5 in care of user 9, userID is 5 and
// userIDCO is 9; both are LONG, so swapping them compiles and reverses the address.
struct UsersCOTable {
    LONG userCOID;
    LONG userID;    // the user addressed in another's care
    LONG userIDCO;  // the user in whose care
    CTime updt_dt;

    static constexpr const char* kTable = "usersCO";
    static constexpr plat::db::Field<UsersCOTable> kFields[] = {
        longField("userCOID", &UsersCOTable::userCOID),
        longField("userID", &UsersCOTable::userID),
        longField("userIDCO", &UsersCOTable::userIDCO),
        dateField("updt_dt", &UsersCOTable::updt_dt, DateInit::Now),
    };
};

// There is no date column, so the constructor has nothing to stamp and a fresh set is just a zero
// key and two empty texts.
struct StateTable {
    LONG stateID;
    CString name;
    CString abbrv;

    static constexpr const char* kTable = "state";
    static constexpr plat::db::Field<StateTable> kFields[] = {
        longField("stateID", &StateTable::stateID),
        textField("name", &StateTable::name),
        textField("abbrv", &StateTable::abbrv),
    };
};

struct CityTable {
    LONG cityID;
    CString name;
    // Part of telling cities apart: two states can each have a city of the same name, so a search
    // by name should compare this as well.
    LONG stateID;

    static constexpr const char* kTable = "city";
    static constexpr plat::db::Field<CityTable> kFields[] = {
        longField("cityID", &CityTable::cityID),
        textField("name", &CityTable::name),
        longField("stateID", &CityTable::stateID),
    };
};

struct WaterGateTable {
    LONG watergateID;
    CString name;
    CTime updt_dt;

    static constexpr const char* kTable = "WaterGate";
    static constexpr plat::db::Field<WaterGateTable> kFields[] = {
        longField("watergateID", &WaterGateTable::watergateID),
        textField("name", &WaterGateTable::name),
        dateField("updt_dt", &WaterGateTable::updt_dt, DateInit::Now),
    };
};

// Links one gate to one user per row, so a gate can serve several users and a user can have
// several gates. Nothing here stops a repeated pair; code adding a link should look for it first.
struct WaterGateUserTable {
    LONG watergateuserID;
    LONG watergateID;
    LONG userID;
    CTime updt_dt;

    static constexpr const char* kTable = "WaterGateUser";
    static constexpr plat::db::Field<WaterGateUserTable> kFields[] = {
        longField("watergateuserID", &WaterGateUserTable::watergateuserID),
        longField("watergateID", &WaterGateUserTable::watergateID),
        longField("userID", &WaterGateUserTable::userID),
        dateField("updt_dt", &WaterGateUserTable::updt_dt, DateInit::Now),
    };
};

}  // namespace quillard

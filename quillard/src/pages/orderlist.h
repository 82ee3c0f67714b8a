// The "UoM Order List" of the "Order" page: a query grid under the page's
// order list showing the listed orders in columns, with the holder's name,
// the water each draws on and its gate filled in by the grid's writer.
// Choosing a row selects the same order (by its id) on the page and loads it.
#pragma once
#include "brastow/cfsqlexecsql.h"
#include "brastow/mfccontrolframe.h"

class book;
class bookpageOrder;
class kestraneCDatabase;

class MfcControlSQLOrderList : public MfcControlSQL {
public:
    MfcControlSQLOrderList(CWnd* parent, LONG kind, CString title, RECT* rect, int reset, kestraneCDatabase* database,
                           bookpageOrder* page);
    explicit MfcControlSQLOrderList(CWnd* parent);
    ~MfcControlSQLOrderList() override;

    // The grid over `rect` (screen) with its writer, the page's order list
    // its coordinate window; null when it could not be made.
    static MfcControlSQLOrderList* open(book* owner, RECT* rect, kestraneCDatabase* database, bookpageOrder* page);
    // Runs the statement, sizes the columns and shows the grid.
    LONG run(const CString& sql);
    // Selects the row of the order selected in the page's list.
    void follow();
    // The page's order list follows the chosen row: "Select Order" on it.
    LONG CoordCoord() override;

private:
    bookpageOrder* m_pPage = nullptr;
};

class cfUoMOrderList : public cfSQLExecSQL {
public:
    explicit cfUoMOrderList(LONG* result);
    cfUoMOrderList(LONG* result, MfcControlSQLOrderList* grid, UINT, int, kestraneCDatabase* database);

    LONG SQLExecute();
    LONG MfcSQLOutput(char* text, STR_BINDING* cell, LONG* row, LONG column, void* statement) override;

private:
    // What the row's first cells told, for its later cells.
    struct Row {
        LONG order = -1, holding = -1, user = -1, sourceType = -1, category = -1, lease = -1, inventory = -1,
             inventoryLease = -1, gate = -1;
        CString reason;
    };
    void writeCell(STR_BINDING* cell, const CString& text);

    kestraneCDatabase* m_pDatabase = nullptr;
    MfcControlSQLOrderList* m_pGrid = nullptr;
    Row m_row;
};

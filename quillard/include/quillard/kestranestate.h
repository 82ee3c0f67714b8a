// kestraneState: a record set of the states of addresses (table state).
#pragma once
#include "quillard/tablespeople.h"

class kestraneState : public quillard::TableSet<quillard::StateTable> {
public:
    explicit kestraneState(CDatabase* db = nullptr);
};

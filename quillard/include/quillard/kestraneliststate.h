// kestraneListState: the list twin of table state; its rows come ordered by name
// (the sort text is appended to every statement it opens).
#pragma once
#include "quillard/tablespeople.h"

class kestraneListState : public quillard::TableSet<quillard::StateTable> {
public:
    explicit kestraneListState(CDatabase* db = nullptr);
};

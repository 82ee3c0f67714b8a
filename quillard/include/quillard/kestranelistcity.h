// kestraneListCity: the list twin of table city; its rows come ordered by name
// (the sort text is appended to every statement it opens).
#pragma once
#include "quillard/tablespeople.h"

class kestraneListCity : public quillard::TableSet<quillard::CityTable> {
public:
    explicit kestraneListCity(CDatabase* db = nullptr);
};

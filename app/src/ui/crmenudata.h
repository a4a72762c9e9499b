#pragma once

#include "sys/csingleton.h"

// The shop and cooking tables of the menus. The tables come with the
// shops and the cooking scene; until then both are empty.
class CRMenuData : public pel::CSingleton<CRMenuData> {
public:
    CRMenuData() = default;
    ~CRMenuData() override = default;

    // Rows of the cooking table, and the second value of row `row` (0 for
    // a row outside the table).
    int GetRecipeRowCount() const { return 0; }
    int GetRecipeSecondValue(int /*row*/) const { return 0; }
};

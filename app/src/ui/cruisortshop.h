#pragma once

#include <vector>

#include "ui/crshopsortdata.h"
#include "ui/cruisortbase.h"

// The list of a shop scene: its goods entries of one tab.
class CRUISortShop : public CRUISortBase {
public:
    // One list position per goods entry.
    CRUISortShop(int maxRows, int maxColumns, const std::vector<CRShopSortData>* goods);

    // Lists, in the goods' order, the entries whose shop row shows on tab `a`.
    void BuildIndexList(int* count, int a, int b, int c) override;

    const std::vector<CRShopSortData>* goods = nullptr;
};

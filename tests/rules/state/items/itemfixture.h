#pragma once

#include <gtest/gtest.h>

#include "rules/state/itemtable.h"
#include "rules/state/rulesmode.h"

// Installs a small item table built through the same constructor as the
// built-in one: food 0 (graded, price 60, stamina 3), food 3 (graded, 65),
// food 23 (ungraded, 50), food 65 (1500), goods 300 (stackable), goods 320
// (single, special).
class ItemFixture : public ::testing::Test {
protected:
    static FARMMAIN::ItemTable MakeTable()
    {
        using namespace FARMMAIN;
        std::vector<ItemRow> rows(kItemCount);
        for (int32_t id = 256; id < kItemCount; ++id) {
            rows[id].itemClass = kItemClassGoods;
        }
        for (int32_t id : {0, 3}) {
            rows[id].graded = 1;
            rows[id].category = 0;
        }
        rows[0].price = 60;
        rows[0].stamina = 3;
        rows[3].price = 65;
        rows[23].price = 50;
        rows[23].stamina = 3;
        rows[65].price = 1500;
        rows[30].collectable = 1;
        rows[31].collectable = 1;
        rows[320].stackable = 0;
        rows[320].special = 1;
        rows[0].nameId = 29000100;
        return ItemTable(std::move(rows));
    }

    void SetUp() override
    {
        FARMMAIN::ItemTable::Use(&m_table);
        FARMMAIN::SetRulesModeOption(1);
    }
    void TearDown() override
    {
        FARMMAIN::ItemTable::Use(nullptr);
        FARMMAIN::SetRulesModeOption(0);
    }

    FARMMAIN::ItemTable m_table = MakeTable();
};

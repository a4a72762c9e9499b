#pragma once

// The kitchen's windows over the storage fixture: the layouts of the
// recipe window, its count window, the confirmation panel, the picker and
// the big item panel.

#include "game/scenes/shop/cshopobjzakkaselect.h"
#include "game/scenes/storage/storagefixture.h"

namespace storagetest {

class CookTest : public StorageTest {
protected:
    static constexpr int32_t kItemX = 9;
    static constexpr int32_t kDish = 200;

    void SetUp() override
    {
        StorageTest::SetUp();
        AddCookLayouts();
        texts->texts[16000073] = u"high first";
        texts->texts[16000074] = u"low first";
    }
    void AddCookLayouts()
    {
        AddLayouts();
        AddLayout("cook_window_null.zem", WindowLayout("wn", 3));
        AddLayout("cook_window_03.zem", shopkittest::FlatWindowLayout(11, {3, 6}));
        AddLayout("zakka_window_02.zem", shopkittest::FlatWindowLayout(41, {8, 11, 18, 21, 24, 27, 35, 39}, true));
        AddLayout("zakka_assign.zem", shopkittest::FlatWindowLayout(35));
        AddLayout("item_big.zem", shopkittest::FlatWindowLayout(5, {}, true));
        AddLayout("zakka_btn.zem", shopkittest::ZakkaButtonLayout());
    }
    // The order label's text among an object's labels.
    static std::u16string OrderLabel(const CRUIBaseObj& window)
    {
        for (const CAdvUILabel* l : window.GetLabels()) {
            if (l->m_text == u"high first" || l->m_text == u"low first") return l->m_text;
        }
        return u"<none>";
    }
};

} // namespace storagetest

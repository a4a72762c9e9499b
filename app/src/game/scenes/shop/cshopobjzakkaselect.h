#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "ui/scene/cobjtouch.h"
#include "ui/scene/cruishopobj.h"

namespace pel {
class CBone;
} // namespace pel

class CRShopSortData;

// How a goods list row is built; read once by its constructor.
struct SZakkaSelectDesc {
    pel::CBone* parentNode = nullptr;
    CRUIBaseObj* parent = nullptr;
    int32_t rowIndex = 0;
    const CRShopSortData* firstRow = nullptr;
    void* reserved = nullptr;
    // The price label stays shown.
    bool showPrice = false;
    // The row is greyed while the farm's building order runs.
    bool jobGrey = false;
};

// One row of a shop's goods list: icon, name, price, the "new" badge and
// the cursor look. The owner decides what each row shows (SelectItem);
// a tap on the row reaches the scene's OnTouchEvent.
class CShopObj_zakka_select : public CRUIShopObj {
public:
    static constexpr const char* kModelName = "zakka_select.zem";
    static constexpr int32_t kTouchEventBase = 0x41F30000;
    static constexpr int kNewMarkFlags = 4;
    static constexpr int kFrameNode = 1;
    static constexpr int kCursorNodes[2] = {3, 9};
    static constexpr int kIconNode = 11;
    static constexpr int kNameNode = 14;
    static constexpr int kPriceNode = 17;
    static constexpr int kNewNode = 25;
    static constexpr int kTouchNode = 31;
    static constexpr size_t kPulseMaterial = 5;

    // Refuses goods the owner cannot hand over; the name turns red.
    using RefusePredicate = std::function<bool(const CRShopSortData*, CShopObj_zakka_select*)>;

    class CZakkaSelectObjTouch : public CObjTouch {
    public:
        using CObjTouch::CObjTouch;
        void OnEvent(CUIWindowObj* sender, int32_t event, int32_t parameter) override;
    };

    CShopObj_zakka_select(CRUIBaseScene* scene, const SZakkaSelectDesc& desc);
    ~CShopObj_zakka_select() override;

    void Draw(pel::CContext& /*context*/, const pel::geom::Camera& /*camera*/) override {}
    void Update(float /*seconds*/) override {}
    void SetTouchEnable(bool enable) override;

    // With no row the row hides and takes no touch.
    void SelectItem(const CRShopSortData* entry, int32_t cursorRow, const std::u16string* text = nullptr);
    void SetRow(const CRShopSortData* entry, const std::u16string* text = nullptr);
    // Owners call it each update for the cursor row.
    void UpdateCursorBlink();
    void SetCurrentItemId(const CRShopSortData* entry);
    void ClearNewMark();
    void UpdateNewBadge();
    void SetRefusePredicate(RefusePredicate predicate) { m_refuse = std::move(predicate); }

    const CRShopSortData* GetRow() const { return m_entry; }
    int32_t GetRowIndex() const { return m_rowIndex; }
    int32_t GetCurrentItemId() const { return m_currentItem; }
    CZakkaSelectObjTouch* GetTouch() const { return m_touch.get(); }
    // The item id whose new mark a row carries; -1 for none.
    static int32_t ItemIdOf(const CRShopSortData* entry);

private:
    void SetMaterialsColour(float r, float g, float b, float a);
    void ShowNode(int node, bool shown);

    RefusePredicate m_refuse;
    const CRShopSortData* m_entry = nullptr;
    int32_t m_rowIndex = 0;
    bool m_jobGrey = false;
    int32_t m_currentItem = -1;
    int32_t m_pulseStep = 0;
    float m_pulse = 0.0f;
    std::shared_ptr<CZakkaSelectObjTouch> m_touch;
};

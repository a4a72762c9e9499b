#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "ui/scene/cobjtouch.h"
#include "ui/scene/cruishopobj.h"

namespace pel {
class CBone;
class CUINumericLabel;
} // namespace pel

class CRShopSortData;

// How a quantity picker is built; read once by its constructor.
struct SZakkaAssignDesc {
    // The node of the owner's model the picker hangs under.
    pel::CBone* parentNode = nullptr;
    CRUIBaseObj* parent = nullptr;
    // Gives the maximum; may be none.
    CRShopSortData* entry = nullptr;
    const void* reserved = nullptr;
    int32_t start = 1;
    int32_t minimum = 1;
    // -1 means 1 until a goods row sets it.
    int32_t maximum = -1;
    bool showAllDigits = false;
    // The digits through a numeric label instead of the picker's own.
    bool numericLabel = false;
    int32_t reservedItem = 421;
};

// A new range and value for the picker.
struct SAssignSetup {
    int32_t maximum = 1;
    int32_t start = 1;
    int32_t minimum = 1;
    int32_t reserved = 0;
};

// A count of up to three decimal digits, one of them selected, with an up
// and a down arrow at the selected digit. The owner calls UpdateRepeat
// once an update while the picker takes the pad, maps the touch events
// (0x41FD0000 + 0..2 select a digit, 3/5/7 up, 4/6/8 down) to
// SetDigitIndex and AddValue, and reads GetValue when the player decides.
// The digits turn red while the owner scene would refuse the count.
class CShopObj_zakka_assign : public CRUIShopObj {
public:
    static constexpr const char* kModelName = "zakka_assign.zem";
    static constexpr int32_t kTouchEventBase = 0x41FD0000;
    static constexpr int kDigits = 3;
    static constexpr int kTouchCount = 9;

    // Passes its taps to the scene's touch events.
    class CZakkaAssignBtn : public CObjTouch {
    public:
        using CObjTouch::CObjTouch;
        void OnEvent(CUIWindowObj* sender, int32_t event, int32_t parameter) override;
    };

    // Cleared whenever the input restarts.
    struct Work {
        int32_t inputStep = 0;
        int32_t lockout = 0;
        // 10 while an arrow pops, else 0.
        int32_t popMarker = 0;
        int32_t popNode = -1;
        int32_t popStep = 0;
        float popTime = 0.0f;
        int32_t pulseStep = 0;
        float pulseTime = 0.0f;
    };

    CShopObj_zakka_assign(CRUIBaseScene* scene, const SZakkaAssignDesc& desc);
    ~CShopObj_zakka_assign() override;

    void Draw(pel::CContext& /*context*/, const pel::geom::Camera& /*camera*/) override {}
    // Reports the show request to OnShow and OnHide.
    void Update(float seconds) override;
    void OnShow() override;
    void OnHide() override;
    // The select areas of the other digits follow `enable`; the arrows go
    // off until the next RefreshCursor.
    void SetTouchEnable(bool enable) override;

    // A new item: the range from the setup, or the maximum from the owner
    // scene for the row.
    void Setup(CRShopSortData* entry, const SAssignSetup* setup);
    void Reset(CRShopSortData* entry);
    void SetMaxFromRow(CRShopSortData* entry);
    // The pad; true when the display was refreshed.
    bool UpdateRepeat(CRShopSortData* entry);
    // The touch step, +1 or -1 at the selected digit; shown by the next
    // UpdateRepeat.
    void AddValue(int32_t delta);
    void ShowValue(int32_t value);
    // Only shows a stored count.
    void ShowFixedValue(int32_t count);
    // The owner scene would refuse this count (no room, feed stock full).
    bool IsRefused(CRShopSortData* entry);
    void RefreshCursor(int32_t digit);

    int32_t GetValue() const { return m_value; }
    int32_t GetMinimum() const { return m_minimum; }
    int32_t GetMaximum() const { return m_maximum; }
    int32_t GetDigitIndex() const { return m_digit; }
    int32_t GetTopDigit() const { return m_topDigit; }
    // For the select-digit touch events.
    void SetDigitIndex(int32_t digit) { m_digit = digit; }
    const Work& GetWork() const { return m_work; }
    pel::CUINumericLabel* GetNumericLabel() const { return m_label; }
    CZakkaAssignBtn* GetTouch(int index) const;

private:
    void ShowNode(int node, bool shown);
    void EnableTouch(int index, bool enable);
    int32_t Clamp(int64_t value) const;
    void PaintRefusal(CRShopSortData* entry);
    void PulseCursorFrames();

    Work m_work;
    int32_t m_value = 0;
    int32_t m_previous = 0;
    int32_t m_start = 0;
    int32_t m_maximum = 1;
    int32_t m_minimum = 0;
    int32_t m_digit = 0;
    int32_t m_topDigit = 0;
    // The scene's control once added to its UI manager.
    pel::CUINumericLabel* m_label = nullptr;
    std::array<std::shared_ptr<CZakkaAssignBtn>, kTouchCount> m_touches;
};

#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "game/scenes/menu/crmenuchara.h"
#include "game/scenes/shop/cshopobjzakkaselect.h"
#include "ui/cruisortbase.h"
#include "ui/scene/cruibaseobj.h"

class CRMenuCharaCamera;

namespace pel {
class CBone;
} // namespace pel

// Where a wardrobe window hangs; the third value is carried, not used.
struct SCosWindowDesc {
    pel::CBone* parentNode = nullptr;
    CRUIBaseObj* parent = nullptr;
    intptr_t third = 0;
};

// The frame the preview character turns in; its node 1 carries the draw.
class CObj_cos_charaframe : public CRUIBaseObj {
public:
    static constexpr const char* kModelName = "cos_charaframe.zem";
    static constexpr int kPreviewNode = 1;
    static constexpr int kShiftedNode = 3;

    CObj_cos_charaframe(CRUIBaseScene* scene, const SCosWindowDesc& desc);

    void Draw(pel::CContext& /*context*/, const pel::geom::Camera& /*camera*/) override {}
    void Update(float /*seconds*/) override {}
};

// One row of the costume list: the name, the cursor look and the worn mark.
class CObj_cos_window_01_select : public CShopObj_zakka_select {
public:
    static constexpr int kWornNode = 23;
    static constexpr const char* kIconTexture = "icon_costumechange_000";

    CObj_cos_window_01_select(CRUIBaseScene* scene, const SZakkaSelectDesc& desc);

    // No entry hides the row.
    void SetRow(const SCostumeEntry* entry, int32_t cursorRow);
    bool IsWornMark() const { return m_worn; }

private:
    void ShowRowNode(int node, bool shown);

    bool m_worn = false;
};

// The wardrobe's window: eight rows over the costume table, the frame with
// the turning preview of the cursor entry and one preview character per
// costume number.
class CObj_cos_window_01 : public CRUIBaseObj {
public:
    static constexpr const char* kModelName = "cos_window_01.zem";
    static constexpr int kRows = 8;
    static constexpr int kFirstRowNode = 2;
    static constexpr int kScrollBarNode = 11;
    static constexpr float kStartYaw = -0.7853982f;
    static constexpr float kStickThreshold = 0.4f;
    static constexpr uint8_t kKeyRight = 205;
    static constexpr uint8_t kKeyLeft = 203;
    static constexpr float kVerticalFactor = 8.0f;
    static constexpr float kHorizontalFactor = 1.8f;
    static constexpr float kPreviewScale = 1.35f;

    CObj_cos_window_01(CRUIBaseScene* scene, const SCosWindowDesc& desc);
    ~CObj_cos_window_01() override;

    void Draw(pel::CContext& /*context*/, const pel::geom::Camera& /*camera*/) override {}
    // The preview characters' update and step.
    void Update(float seconds) override;
    // Each row's touch is on when `enable` is and the row is shown.
    void SetTouchEnable(bool enable) override;

    // The preview's turn, then the list cursor.
    void UpdateInput();
    // A row with no entry behind it leaves the cursor where it is.
    void SetCursorRow(int32_t row);
    void RefreshRows();
    void OnCursorMoved();
    void DrawPreview(const SCostumeEntry& entry, pel::CBone* frameNode, float verticalFactor, float alpha, float yaw);
    // The preview characters go before their archives do: they are built
    // on the archives' bytes.
    void ReleasePreviews();

    const std::optional<SCostumeEntry>& GetSelected() const { return m_selected; }
    float GetYaw() const { return m_yaw; }
    void SetYaw(float yaw) { m_yaw = yaw; }
    int32_t GetCharaId() const { return m_charaId; }
    CRUISortBase* GetSorter() const { return m_sorter.get(); }
    const std::vector<SCostumeEntry>& GetEntries() const { return m_entries; }
    CObj_cos_window_01_select* GetRow(int row) const;
    CObj_cos_charaframe* GetFrame() const { return m_frame.get(); }
    CRMenuCharaList& GetCharas() { return *m_charas; }
    CRMenuCharaCamera& GetCamera() { return *m_camera; }

private:
    std::shared_ptr<CObj_cos_charaframe> m_frame;
    std::array<std::shared_ptr<CObj_cos_window_01_select>, kRows> m_rows;
    std::unique_ptr<CRUISortBase> m_sorter;
    std::vector<SCostumeEntry> m_entries;
    SCosWindowDesc m_desc;
    float m_yaw = kStartYaw;
    std::optional<SCostumeEntry> m_selected;
    std::unique_ptr<CRMenuCharaCamera> m_camera;
    std::unique_ptr<CRMenuCharaList> m_charas;
    int32_t m_charaId = 1;
    ListCursorOptions m_options{false, true, true, true, true, false, false, false, true, false, true};
    // What the frame's draw hook holds on to, to know whether the window
    // still lives.
    std::shared_ptr<CObj_cos_window_01*> m_self = std::make_shared<CObj_cos_window_01*>(this);
};

#pragma once

#include <cstdint>
#include <optional>

#include "ui/scene/cruishopobj.h"

namespace pel {
class CBone;
class CTexture;
} // namespace pel

class CRShopSortData;

// Where the big item panel hangs and what it shows: the item when given,
// else the shop entry's goods.
struct SItemBigDesc {
    pel::CBone* parentNode = nullptr;
    CRUIBaseObj* parent = nullptr;
    const CRShopSortData* shopEntry = nullptr;
    std::optional<int32_t> item;
    bool showName = false;
};

// The large picture of one item in the shop and storage screens, with an
// optional name, its appear and leave clips and a dimmed backdrop.
class CShopObj_item_big : public CRUIShopObj {
public:
    static constexpr const char* kModelName = "item_big.zem";
    static constexpr const char* kAppearClip = "Appear_item_big";
    static constexpr const char* kLeaveClip = "Leave_item_big";
    static constexpr float kBackdropAlpha = 0.6f;
    static constexpr int kIconNode = 3;
    static constexpr size_t kStateWorkSize = 128;
    using StateFn = void (*)(CShopObj_item_big& panel, float seconds);

    CShopObj_item_big(CRUIBaseScene* scene, const SItemBigDesc& desc);

    void Draw(pel::CContext& /*context*/, const pel::geom::Camera& /*camera*/) override {}
    // Runs the state function.
    void Update(float seconds) override;
    // Null is the empty state; the work area is cleared.
    void SetStateFn(StateFn fn);
    StateFn GetStateFn() const { return stateFn; }
    uint8_t* GetStateWork() { return stateWork; }

    // The icon on node 3.
    void SetItemIcon(const CRShopSortData* entry);
    void SetMainItemIcon(std::optional<int32_t> item);
    void SetIconByItemId(int32_t item);
    void SetIconTexture(pel::CTexture* texture);
    using CRUIShopObj::SetIconByItemId;
    using CRUIShopObj::SetItemIcon;
    using CRUIShopObj::SetMainItemIcon;
    // Null without a model.
    pel::CBone* GetIconNode() const;

    void PlayAppear();
    bool IsAppearDone();
    void StopAppear();
    void PlayLeave();
    bool IsLeaveDone();
    void StopLeave();

    static void EmptyState(CShopObj_item_big& /*panel*/, float /*seconds*/) {}

protected:
    StateFn stateFn = &EmptyState;
    uint8_t stateWork[kStateWorkSize] = {};

private:
    void Play(const char* clip, float backdropAlpha);
};

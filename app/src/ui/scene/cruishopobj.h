#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "ui/scene/cruibaseobj.h"

namespace pel {
class CBone;
class CControllerOld;
} // namespace pel

class CRShopSortData;
struct ShopBuyRequest;

// How a clerk's talk ends: with `stay` the conversation stays open (and
// the decide binding registered) for the shop to go on with; with `close`
// and no `stay` the talk closes the conversation itself.
struct ClerkTalkFlags {
    bool stay = false;
    bool close = false;
};

// Called as the talk opens and once the player has read the line.
struct ClerkTalkCallbacks {
    std::function<void()> onOpen;
    std::function<void()> onDone;
};

// What a shop's clerk talk shows: opening (the speaker name's message),
// portrait and the line.
struct ClerkTalkLine {
    int32_t opening = 0;
    int32_t portrait = 0;
    int32_t message = 0;
};

// The base of the list and shop windows: puts a goods entry's name,
// description, icon, price and material counts on the controls of its
// layout and runs a clerk's message through the conversation scene.
// Nothing happens for a missing control, node or entry.
class CRUIShopObj : public CRUIBaseObj {
public:
    static constexpr int kClerkKinds = 18;
    // The pad binding that reads a click as decide while a clerk talks.
    static constexpr int kClerkDecideBinding = 0xF100;
    static constexpr int32_t kNoPortrait = 235;
    // A message id that asks for the kind's numbered line.
    static constexpr int32_t kLineMessage = 28000000;

    CRUIShopObj() = default;
    explicit CRUIShopObj(CRUIBaseScene* scene) : CRUIBaseObj(scene) {}
    CRUIShopObj(void* owner, CRUIBaseScene* scene) : CRUIBaseObj(owner, scene) {}

    // Texts of the label on a node of the model.
    void SetItemName(const CRShopSortData* entry, int node);
    void SetItemDesc(const CRShopSortData* entry, int node);
    void SetItemNameById(int32_t item, int node);
    // The item's or tool's icon, or the row's own texture name for an
    // entry without goods.
    void SetItemIcon(const CRShopSortData* entry, int node);
    // The price and "G"; "------G" for an entry sold out or not offered
    // today. Red while the money does not reach the price (outside special
    // shops); colours halved for an unavailable entry.
    void SetPriceText(const CRShopSortData* entry, int node, int32_t money);
    // The amount and "G", red when negative.
    // 64 bits, so that a money-after figure cannot wrap.
    void SetGoldText(int64_t amount, int node);

    // The first (0) or second (1) material of a crafted entry.
    void SetMaterialName(const CRShopSortData* entry, int which, int node);
    void SetItemIconByGrade(const CRShopSortData* entry, int which, int node);
    // "required / owned", red while the player owns fewer.
    void SetRequiredCount(const CRShopSortData* entry, int which, int node, bool includeStorage);
    int32_t GetRequiredCount(const CRShopSortData* entry, int which) const;
    int32_t GetOwnedMaterialCount(const CRShopSortData* entry, int which, bool includeStorage) const;
    // 103 for none.
    int32_t GetToolId(const CRShopSortData* entry) const;

    // "barnpet_animal_NN" of the entry's preview index, the grown form's
    // picture for an owned animal; no texture for preview 0.
    void SetBarnPetIcon(const CRShopSortData* entry, int node);
    // The texture name; empty for none.
    static std::string GetBarnPetTexture(const CRShopSortData* entry);

    // Through the owning scene; 0 without one.
    int RequestBuy(const ShopBuyRequest& request);
    int GetMaxBuyCount(const CRShopSortData* entry);

    // The kind's opening, portrait and line: the given message, or for
    // kLineMessage the kind's line base + line - 1; three lines change
    // while the house has no refrigerator. Nothing for a kind outside
    // 0..17.
    static std::optional<ClerkTalkLine> GetClerkLine(int shopKind, int line, int32_t messageId);
    // One step of the clerk's talk a call; true once done (at once for a
    // kind outside 0..17 or without a conversation scene).
    bool ShowClerkMessage(int shopKind, int32_t& step, int line, const ClerkTalkFlags& flags, int32_t messageId,
                          const ClerkTalkCallbacks& callbacks, float seconds = 1.0f / 60.0f);
    static bool RunShopClerkTalk(int32_t& step, const ClerkTalkLine& talk, const ClerkTalkFlags& flags,
                                 const ClerkTalkCallbacks& callbacks, float seconds);
    // Whether a conversation opening shows the speaker name large.
    static bool IsLargeOpening(int32_t opening);

    // The follow-up of a two-choice window: 0 closes (step 3000, both
    // flags), 7 closes and goes on (step 2000), 1-9 go on with the choice;
    // above 9 nothing changes. `index` is left as it is.
    void GetChoiceResult(int32_t choice, int32_t& step, int32_t& outChoice, bool& close, bool (&flags)[2],
                         int32_t& index, bool quiet);

    // The node's first material shows the named texture.
    void SetNodeTextureByName(const std::string& name, pel::CBone* node);
    void SetNodeTextureByIndex(const std::string& name, int node);
    // The texture named by the item's icon name.
    void SetIconByItemId(int32_t item, int node);
    // The item's icon; "tofu" for no item.
    void SetMainItemIcon(std::optional<int32_t> item, int node);
    // The tile at (column, row) of the node's first material: "UTrans" =
    // column x the tile width, "VTrans" = -row x its height, the tile being
    // the first mesh's texture-coordinate extent.
    void SetNodeValues(int node, int column, int row);
    void SetNodeMaterialOffsets(pel::CBone* node, int column, int row);
    void SetNodeUOffset(pel::CBone* node, int column);
    void SetNodeVOffset(pel::CBone* node, int row);
    // The name of FindOwnedTool(kind, n); nothing when the player owns
    // none.
    void SetOwnedToolName(int32_t toolKind, int node, int32_t n);

protected:
    // In the label's own colour, or red; halved for an unavailable row.
    void ShowColouredText(const std::string& text, int node, bool red, bool halved);

private:
    // The label of this object anchored at the node and its colour from
    // the model; null when the label is not one of this object's.
    const pel::Color4f* OwnLabelColour(int node, pel::Color4f& out) const;
};

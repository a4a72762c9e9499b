#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "ui/scene/cruishopobj.h"

namespace pel {
class CBone;
} // namespace pel

class CFarmObj_ranch_window_01;

// Where a panel of the ranch window hangs: a node of the window's model
// (none for the window itself), the window and which panel of its kind it is.
struct SFarmObjDesc {
    pel::CBone* parentNode = nullptr;
    CFarmObj_ranch_window_01* owner = nullptr;
    int index = 0;
};

// What every object of the ranch window shares: its own layout in the
// scene, hung on the parent node, drawn by the scene through its model and
// updated through a state callback that stays empty. Nothing here can be
// selected or changed.
class CFarmObjBase : public CRUIShopObj {
public:
    static constexpr size_t kStateWorkSize = 128;
    using StateFn = void (*)(CFarmObjBase& object, float seconds);

    CFarmObjBase(CRUIBaseScene* scene, const SFarmObjDesc& desc);

    void Draw(pel::CContext& /*context*/, const pel::geom::Camera& /*camera*/) override {}
    void Update(float seconds) override;

    const SFarmObjDesc& GetDesc() const { return m_desc; }
    int GetIndex() const { return m_desc.index; }
    StateFn GetStateFn() const { return m_stateFn; }
    static void EmptyState(CFarmObjBase& /*object*/, float /*seconds*/) {}

protected:
    // Loads the layout as a window model of the scene; labels are bound by
    // the caller before the model's root hangs on the parent node, since a
    // label finds its node by name below the model's root.
    void LoadLayout(const char* name);
    void AttachToParent();
    // The layout with a label on every "pos_txt" node, hung on the parent.
    void LoadPanel(const char* name);
    void SetStateFn(StateFn fn);
    // The node's texture, or the name noted as missing with the window.
    void SetNodeTexture(const std::string& name, int node);
    void SetNodeShown(int node, bool shown);

    SFarmObjDesc m_desc;
    StateFn m_stateFn = &EmptyState;
    uint8_t m_stateWork[kStateWorkSize] = {};
};

// One family line: the partner or the child with a portrait, a name and,
// for the partner, a count; a placeholder without a partner.
class CFarmObj_ranch_family : public CFarmObjBase {
public:
    static constexpr const char* kLayout = "ranch_family.zem";

    CFarmObj_ranch_family(CRUIBaseScene* scene, const SFarmObjDesc& desc);

    // kind: the panel index 0..2.
    void Refresh(int kind);
    void ShowPerson(int32_t villager, bool withNumber);
};

// Icon 0 shows the fatigue halving, icons 1-10 one stamina step each.
class CFarmObj_ranch_icon : public CFarmObjBase {
public:
    static constexpr const char* kLayout = "ranch_icon.zem";

    CFarmObj_ranch_icon(CRUIBaseScene* scene, const SFarmObjDesc& desc);
    void Refresh(int index);
};

// One of the seven rings, shown while its event variable is set and lined
// up after the shown rings before it.
class CFarmObj_ranch_icon_ring : public CFarmObjBase {
public:
    static constexpr const char* kLayout = "ranch_icon_ring.zem";
    static constexpr float kSpacing = 0.48f;

    CFarmObj_ranch_icon_ring(CRUIBaseScene* scene, const SFarmObjDesc& desc);
    void Refresh(int index);
};

// A count of livestock or of a feed stock with its atlas cell.
class CFarmObj_ranch_info_animal : public CFarmObjBase {
public:
    static constexpr const char* kLayout = "ranch_info_animal.zem";

    CFarmObj_ranch_info_animal(CRUIBaseScene* scene, const SFarmObjDesc& desc);
    void Refresh(int index);
};

// A barn-pet place: its pet, or free or locked by the ranch level.
class CFarmObj_ranch_pet : public CFarmObjBase {
public:
    static constexpr const char* kLayout = "ranch_pet.zem";

    CFarmObj_ranch_pet(CRUIBaseScene* scene, const SFarmObjDesc& desc);
    void Refresh(int index);
};

// The ranch information window of the ranch data page: the player's
// portrait, year, rank, birthday, partner and family, house, stocks,
// stamina icons, rings, livestock and barn pets, read from the game state
// when it is refreshed.
class CFarmObj_ranch_window_01 : public CFarmObjBase {
public:
    static constexpr const char* kLayout = "ranch_window_01.zem";
    static constexpr int kFamilyPanels = 3;
    static constexpr int kIcons = 11;
    static constexpr int kRings = 7;
    static constexpr int kAnimals = 7;
    static constexpr int kPets = 5;

    CFarmObj_ranch_window_01(CRUIBaseScene* scene, const SFarmObjDesc& desc);

    // Every panel, then the texts.
    void Refresh();
    void RefreshTexts();

    // A texture a panel wanted and the cache does not hold: logged once a
    // name when the refresh ends.
    void NoteMissingTexture(const std::string& name);

    CFarmObj_ranch_family* GetFamily(int i) const { return m_family.at(static_cast<size_t>(i)).get(); }
    CFarmObj_ranch_icon* GetIcon(int i) const { return m_icons.at(static_cast<size_t>(i)).get(); }
    CFarmObj_ranch_icon_ring* GetRing(int i) const { return m_rings.at(static_cast<size_t>(i)).get(); }
    CFarmObj_ranch_info_animal* GetAnimal(int i) const { return m_animals.at(static_cast<size_t>(i)).get(); }
    CFarmObj_ranch_pet* GetPet(int i) const { return m_pets.at(static_cast<size_t>(i)).get(); }

private:
    template <class Panel, size_t N>
    void MakePanels(std::array<std::shared_ptr<Panel>, N>& panels, int firstNode, bool sameNode);
    void ReportMissingTextures();

    std::array<std::shared_ptr<CFarmObj_ranch_family>, kFamilyPanels> m_family;
    std::array<std::shared_ptr<CFarmObj_ranch_icon>, kIcons> m_icons;
    std::array<std::shared_ptr<CFarmObj_ranch_icon_ring>, kRings> m_rings;
    std::array<std::shared_ptr<CFarmObj_ranch_info_animal>, kAnimals> m_animals;
    std::array<std::shared_ptr<CFarmObj_ranch_pet>, kPets> m_pets;
    std::set<std::string> m_missing;
};

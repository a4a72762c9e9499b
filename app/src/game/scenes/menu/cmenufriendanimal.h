#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/scenes/menu/cmenufriend.h"
#include "game/scenes/menu/cmenufriendresidents.h"
#include "ui/cruisortbase.h"
#include "ui/gamestate/itemtableview.h"

class CRMenuCharaList;
class CRMenuPetCamera;

// One entry of the farm animal and pet lists.
struct CMenuFriendObj_300_ItemBar_Data {
    bool pet = false;
    std::string faceTexture;
    std::u16string name;
    int32_t hearts = 0;
    int32_t heartSlots = 10;
    uint8_t statusB = 0;
    // 0 no mark, 1 dim, 2 lit.
    int32_t statusA = 0;
    uint8_t pregnant = 0;
    int32_t pregnancyFrame = 0;
    uint8_t prize = 0;
    uint8_t waiting = 0;
    int32_t careMark = 0;
    uint8_t barnKind = 0;
    uint8_t petFlag = 0;
    int32_t dayCounter = 0;
    std::array<uint8_t, 2> grownMarks{};
    // -1: no model (a pet code outside the table).
    int32_t modelKind = -1;
    int32_t descriptionMessage = ItemTableView::kNoDescriptionMessage;
    // 0: none.
    int32_t modelCode = 0;
    float modelScale = 1.0f;
    int32_t growthValue = 0;
    uint8_t variantFlag = 0;
};

// The menu model of a farm animal's kind 0..21 and of a pet's 0..10; 0
// for a kind outside its table.
int32_t FriendAnimalModelCode(int32_t kind);
int32_t FriendPetModelCode(int32_t kind);
// The pet kind of a character code; -1 outside ':'..'C'.
int32_t FriendPetKind(int32_t code);

// The entries of the animals and the pets as the live state holds them.
void BuildFriendAnimalEntries(std::vector<CMenuFriendObj_300_ItemBar_Data>& entries);
void BuildFriendPetEntries(std::vector<CMenuFriendObj_300_ItemBar_Data>& entries);

// A row of the farm animal list (pet false) or of the pet list.
class CMenuFriendObj_300_ItemBar : public CObjTouch {
public:
    static constexpr int kHearts = 10;
    static constexpr float kNarrowScale = 0.9f;

    CMenuFriendObj_300_ItemBar(CRUIBaseScene* scene, CUIWindowObj* parent, bool pet);
    static std::shared_ptr<CRUIBaseObj> Create(CRUIBaseScene* scene, CUIWindowObj* parent, intptr_t pet);

    void Fill(const CMenuFriendObj_300_ItemBar_Data& entry, bool highlighted);
    int32_t OnTap() override;

    CMenuFriendObj_LoveIcon* GetIcon(int index) const;
    bool IsPetRow() const { return m_pet; }

private:
    void FillAnimal(const CMenuFriendObj_300_ItemBar_Data& entry);
    void FillPet(const CMenuFriendObj_300_ItemBar_Data& entry);
    bool m_pet = false;
};

// The pet list's rows.
class CMenuFriendObj_400_ItemBar : public CMenuFriendObj_300_ItemBar {
public:
    CMenuFriendObj_400_ItemBar(CRUIBaseScene* scene, CUIWindowObj* parent)
        : CMenuFriendObj_300_ItemBar(scene, parent, true)
    {
    }
    static std::shared_ptr<CRUIBaseObj> Create(CRUIBaseScene* scene, CUIWindowObj* parent, intptr_t userData);
};

// The farm animal list: five rows over the barn's and the coop's animals;
// decide or a tap sends the entry to the animal description.
class CMenuFriendObj_300_Animal : public CMenuFriendSubList {
public:
    static constexpr int kRows = 5;
    static constexpr int32_t kGuideType = 33;
    static constexpr int32_t kTitleMessage = 24000003;

    CMenuFriendObj_300_Animal(CRUIBaseScene* scene, CUIWindowObj* parent);
    ~CMenuFriendObj_300_Animal() override;
    static std::shared_ptr<CRUIBaseObj> Create(CRUIBaseScene* scene, CUIWindowObj* parent, intptr_t userData);

    static void BuildEntries(std::vector<CMenuFriendObj_300_ItemBar_Data>& entries);
    static bool HasEntries();

    void UpdateOpened(float seconds) override;
    void OnEvent(CUIWindowObj* sender, int32_t event, int32_t parameter) override;
    void RefreshRows();

    // The entry the open event's index names; null for another.
    const CMenuFriendObj_300_ItemBar_Data* GetAnimalEntry(int32_t index) const;
    const std::vector<CMenuFriendObj_300_ItemBar_Data>& GetEntries() const { return m_entries; }
    const std::vector<CMenuFriendObj_300_ItemBar*>& GetRows() const { return m_rows; }
    CRUISortBase* GetSorter() const { return m_sorter.get(); }

protected:
    CMenuFriendObj_300_Animal(CRUIBaseScene* scene, CUIWindowObj* parent, bool pet);

private:
    void OpenSelected();

    bool m_pet = false;
    int32_t m_tapEvent = FriendEvent::kAnimalTapped;
    std::vector<CMenuFriendObj_300_ItemBar*> m_rows;
    std::unique_ptr<CRUISortBase> m_sorter;
    ListCursorOptions m_options{false, true, true, true, true, false, true, false, true, false, false};
    std::vector<CMenuFriendObj_300_ItemBar_Data> m_entries;
    // Taps count only once the idle state has run.
    bool m_stateRan = false;
};

// The pet list: the horse, then the pets.
class CMenuFriendObj_400_Pet : public CMenuFriendObj_300_Animal {
public:
    static constexpr int32_t kTitleMessage = 24000004;

    CMenuFriendObj_400_Pet(CRUIBaseScene* scene, CUIWindowObj* parent);
    static std::shared_ptr<CRUIBaseObj> Create(CRUIBaseScene* scene, CUIWindowObj* parent, intptr_t userData);

    static void BuildEntries(std::vector<CMenuFriendObj_300_ItemBar_Data>& entries);
    static bool HasEntries();
};

// The animal description: name, text and the animal's turning model.
// While it is open a touch counts as cancel; the binding goes with the
// window however it ends.
class CMenuFriendObj_310_AnimalDesc : public CUIWindowObj {
public:
    static constexpr int32_t kGuideType = 21;
    static constexpr int32_t kTouchBinding = 0xFE00;
    static constexpr float kStartYaw = 5.4105206f;
    static constexpr float kYawStep = 1.7453292e-2f;
    static constexpr float kFullTurn = 6.2831855f;
    static constexpr int kModelItem = 9;
    static constexpr float kVerticalFactor = 8.0f;
    static constexpr float kHorizontalFactor = 1.8f;
    static constexpr float kDrop = 0.23f;

    CMenuFriendObj_310_AnimalDesc(CRUIBaseScene* scene, CUIWindowObj* parent);
    ~CMenuFriendObj_310_AnimalDesc() override;
    static std::shared_ptr<CRUIBaseObj> Create(CRUIBaseScene* scene, CUIWindowObj* parent, intptr_t userData);

    void Update(float seconds) override;
    void UpdateOpened(float seconds) override;
    void OnEvent(CUIWindowObj* sender, int32_t event, int32_t parameter) override;
    using CUIWindowObj::DrawModel;
    // Run by the layout as it draws model item 9: the shown entry's model
    // through the pet camera, the current camera put back after.
    void DrawModel();

    const CMenuFriendObj_300_ItemBar_Data* GetEntry() const { return m_entry; }
    float GetYaw() const { return m_yaw; }
    CRMenuCharaList* GetModels() const { return m_models.get(); }
    CRMenuPetCamera* GetCamera() const { return m_camera.get(); }

private:
    CUIWindowObj* m_sender = nullptr;
    const CMenuFriendObj_300_ItemBar_Data* m_entry = nullptr;
    std::unique_ptr<CRMenuPetCamera> m_camera;
    std::unique_ptr<CRMenuCharaList> m_models;
    float m_yaw = kStartYaw;
};

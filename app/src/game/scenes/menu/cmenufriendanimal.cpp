// The friendship page's farm animal and pet lists, their rows and the animal description.
#include "game/scenes/menu/cmenufriendanimal.h"

#include <cmath>

#include "game/scenes/hud/cgameendscene.h"
#include "game/scenes/menu/crmenuchara.h"
#include "game/scenes/menu/crmenupetcamera.h"
#include "game/talk/cadvuilabel.h"
#include "game/talk/cmessage.h"
#include "render/camera/cuicamera.h"
#include "render/model/cbone.h"
#include "render/model/cmeshdraw.h"
#include "sys/input/ccontrollerold.h"
#include "sys/input/cperipheral.h"
#include "sys/input/ctouch.h"
#include "ui/cuishopmodel.h"
#include "ui/gamestate/animalhouseview.h"
#include "ui/scene/cruibasescene.h"

namespace {

using Animal = AnimalHouseView::FriendAnimal;

// Turns the live state's farm animals and pets into flat list entries, shows them five rows at a
// time and opens a window with a turning model for the chosen one. The entries are built once, in
// the list's constructor; RefreshRows then maps a stretch of them onto the reused row objects.
// Choosing an entry ends in OpenSelected, which sends its index, and the description asks the
// sending list for that entry. The description keeps a pointer into the list's vector, so the list
// must outlive its use there. Closing sends kOpenQuiet back, which makes the list redraw.
constexpr int32_t kOpenQuiet = 2;
constexpr int kLoveKind = 7;

// Indexed by modelKind: 0 to 11 are cows, 12 to 15 sheep, 16 to 19 hens, 20 and 21 rabbits. Kinds
// can share a code, as 12 and 13 do with 'Q'; growthValue then tells them apart.
constexpr int32_t kAnimalModels[22] = {'H', 'I', 'I', 'J', 'K', 'K', 'L', 'M', 'M', 'N', 'O',
                                       'O', 'Q', 'Q', 'R', 'R', 'F', 'D', 'G', 'E', 'P', 'P'};
constexpr int32_t kPetModels[11] = {'9', 'A', 'B', 'C', '>', '?', '@', ':', ';', '<', '='};
// Indexed by character code minus ':', and the inverse of kPetModels: 'A' is entry 7, which gives
// kind 1, and kPetModels[1] is 'A' again. Change the two tables together.
constexpr int32_t kPetKinds[10] = {7, 8, 9, 10, 4, 5, 6, 1, 2, 3};
// Indexed by breed * 3 + growth stage. Kinds run backwards within a breed: breed 0 gives kind 2 at
// stage 0 and kind 0 at stage 2.
constexpr int32_t kCowKinds[12] = {2, 1, 0, 5, 4, 3, 8, 7, 6, 11, 10, 9};
constexpr int32_t kHenKinds[4] = {17, 16, 19, 18};

// Row layouts: the animal row's, then the pet row's.
struct RowLayout {
    const char* file;
    int32_t nameNode;
    int32_t tapNode;
    int firstHeartNode;
    const char* selectOn;
    const char* selectOff;
};
constexpr RowLayout kAnimalRow{"friend_animal_list.zem", 14, 33, 17, "friendship_select1_on", "friendship_select1_off"};
constexpr RowLayout kPetRow{"friend_pet_list.zem", 22, 35, 12, "friendship_select1_on", "friendship_select1_off"};

SWindowObjLabel AnimalLabel(int32_t node, int32_t message, int align, int32_t step = 0)
{
    SWindowObjLabel label = WindowLabel(node, message, align);
    label.nodeStep = step;
    return label;
}

SObjTouchDesc AnimalRowDesc(bool pet)
{
    const RowLayout& layout = pet ? kPetRow : kAnimalRow;
    std::vector<SWindowObjChild> icons;
    for (int i = 0; i < CMenuFriendObj_300_ItemBar::kHearts; ++i) {
        // The heart nodes are consecutive: 17 to 26 in the animal row's layout, 12 to 21 in the
        // pet row's.
        icons.push_back({layout.firstHeartNode + i, &CMenuFriendObj_LoveIcon::Create, kLoveKind});
    }
    SObjTouchDesc desc;
    desc.window.Set(layout.file, 0, -1, 0.0f, {{"FrameBlink", 0.0f, 80.0f, 1, 0, nullptr}}, {}, {}, {},
                    {AnimalLabel(layout.nameNode,
                                 pet ? CMenuFriendObj_400_Pet::kTitleMessage : CMenuFriendObj_300_Animal::kTitleMessage,
                                 1)},
                    std::move(icons), {});
    desc.eventId = -1;
    desc.touchNodeIndex = layout.tapNode;
    return desc;
}

SWindowObjDesc AnimalListDesc(bool pet)
{
    std::vector<SWindowObjChild> rows;
    for (int i = 0; i < CMenuFriendObj_300_Animal::kRows; ++i) {
        // The five rows hang on nodes 6 to 10. Their order here is the order of m_rows, which
        // RefreshRows relies on when it maps entries to slots.
        rows.push_back({6 + i, pet ? &CMenuFriendObj_400_ItemBar::Create : &CMenuFriendObj_300_ItemBar::Create, 0});
    }
    SWindowObjDesc desc;
    desc.Set("friend_window_02.zem", 0, CMenuFriendObj_300_Animal::kGuideType, 0.0f,
             {{"Appear", 0.0f, 20.0f, 0, 0, nullptr}, {"Repeat", 20.0f, 20.0f, 1, 0, nullptr},
              {"Leave", 20.0f, 40.0f, 0, 0, nullptr}},
             {}, "Appear", "Leave",
             {AnimalLabel(2, pet ? CMenuFriendObj_400_Pet::kTitleMessage : CMenuFriendObj_300_Animal::kTitleMessage, 0)},
             std::move(rows), {});
    return desc;
}

SWindowObjDesc AnimalDescDesc()
{
    SWindowObjDesc desc;
    // The title message only fills the two labels at first; the open event puts the entry's name
    // in label 0 and its description in label 1.
    desc.SetWithoutAnimNames("chicken_window_01.zem", 20, CMenuFriendObj_310_AnimalDesc::kGuideType, 0.15f,
                             {AnimalLabel(2, CMenuFriendObj_300_Animal::kTitleMessage, -1, 2),
                              AnimalLabel(10, CMenuFriendObj_300_Animal::kTitleMessage, -1)},
                             {}, {});
    return desc;
}

bool FontGroupZero()
{
    // Without a message store this is false, so the layouts keep their ordinary text scale and
    // spacing.
    const CMessage* store = CMessage::GetInstance();
    return store != nullptr && store->GetFontGroup() == 0;
}

// Pointer 0 held, unless the quit confirmation has the screen.
bool AnimalTouchCountsAsCancel()
{
    pel::CTouch* touch = pel::CTouch::GetInstance();
    const pel::TouchPoint* point = touch != nullptr ? touch->FindTouch(0) : nullptr;
    return point != nullptr && point->held != 0 && !GameEndSceneExists();
}

// Frame n of the horizontal strip on the item's first mesh: "UTrans" of
// its material is n times the mesh's texture width.
void SetStripFrame(pel::CUIShopModel* model, int item, int frame)
{
    const pel::CBone* node = model != nullptr ? model->GetNode(static_cast<size_t>(item)) : nullptr;
    const pel::CMeshDraw* mesh = node != nullptr && !node->m_meshes.empty() ? node->m_meshes.front() : nullptr;
    // A null model also ends here, because it leaves node and mesh null; the loop below can
    // therefore use model unchecked.
    if (mesh == nullptr || mesh->m_material == nullptr) return;
    for (size_t i = 0; i < model->m_materials.size() && i < model->m_materialParams.size(); ++i) {
        // Materials and their parameters are parallel arrays, so the index of the mesh's material
        // also finds its parameters. With a width of 0.25, frame 3 moves the strip by 0.75.
        if (model->m_materials[i].get() != mesh->m_material) continue;
        if (float* u = model->m_materialParams[i][pel::CUIShopModel::kUTrans]) {
            *u = static_cast<float>(frame) * mesh->m_uvExtent[0];
        }
        return;
    }
}

// Copies what farm animals and pets have in common. The model kind and the marks differ by kind
// and are left to FarmEntry and PetEntry.
void Complete(CMenuFriendObj_300_ItemBar_Data& entry, const Animal& animal)
{
    entry.name = animal.name;
    entry.hearts = animal.hearts;
    entry.faceTexture = animal.faceTexture;
    entry.descriptionMessage = animal.descriptionMessage;
    entry.prize = animal.prize ? 1 : 0;
}

CMenuFriendObj_300_ItemBar_Data FarmEntry(const Animal& a)
{
    CMenuFriendObj_300_ItemBar_Data e;
    Complete(e, a);
    e.heartSlots = a.heartSlots;
    e.statusB = a.scriptMark;
    e.pregnant = a.pregnant ? 1 : 0;
    // Growth 20 is the first grown value for a sheep. Rabbits have their own limit below, and hens
    // go by age instead.
    const bool sheepGrown = a.growth >= 20;
    switch (a.kind) {
    case Animal::Kind::Cow:
        // The breed comes bounded, so the row is always in the table.
        e.modelKind = kCowKinds[a.breed * 3 + a.growthStage];
        // Breed 1 at stage 2 reads kCowKinds[5], kind 3, model 'J'. The stage is kept as well,
        // since stages 0 and 1 of a breed share one model.
        e.growthValue = a.growthStage;
        e.barnKind = 1;
        e.pregnancyFrame = 0;
        break;
    case Animal::Kind::Sheep:
        // Breed 0 gives kind 12 grown and 13 young, any other breed 14 and 15. Each pair has one
        // model code, so growthValue has to carry the difference to the description.
        e.modelKind = (a.breed != 0 ? (sheepGrown ? 14 : 15) : (sheepGrown ? 12 : 13));
        e.growthValue = sheepGrown ? 1 : 0;
        e.variantFlag = a.woolB ? 1 : 0;
        e.pregnancyFrame = a.breed != 0 ? 2 : 1;
        break;
    case Animal::Kind::Hen:
        // The age adds 1 from day 7 on and the breed adds 2: breed 1 at age 7 reads kHenKinds[3],
        // kind 18, and at age 6 kind 19.
        e.modelKind = kHenKinds[(a.age > 6 ? 1 : 0) + a.breed * 2];
        e.growthValue = a.age > 6 ? 1 : 0;
        e.pregnancyFrame = 3;
        break;
    case Animal::Kind::Rabbit:
        // Both kinds have the model 'P'; growth 15 is the first to count as grown.
        e.modelKind = a.growth > 14 ? 20 : 21;
        e.growthValue = a.growth > 14 ? 1 : 0;
        e.variantFlag = a.woolA ? 1 : 0;
        e.pregnancyFrame = 3;
        break;
    default: break;
    }
    const bool barnOrRabbit = a.kind != Animal::Kind::Hen;
    // Hens and rabbits keep statusA at 0, which hides the mark in FillAnimal rather than dimming
    // it.
    if (a.kind == Animal::Kind::Cow || a.kind == Animal::Kind::Sheep) e.statusA = a.talkedToday ? 2 : 1;
    if (barnOrRabbit) {
        e.careMark = a.productTaken ? 2 : 1;
        // Set only while the product is neither taken nor ready. Hens skip this block, so their
        // careMark and waiting stay 0 and both items are hidden.
        e.waiting = !a.productTaken && !a.productReady ? 1 : 0;
    }
    // Has to follow the switch, which sets modelKind. A kind the switch doesn't handle leaves -1,
    // and so the code 0.
    e.modelCode = FriendAnimalModelCode(e.modelKind);
    return e;
}

CMenuFriendObj_300_ItemBar_Data PetEntry(const Animal& a)
{
    CMenuFriendObj_300_ItemBar_Data e;
    e.pet = true;
    Complete(e, a);
    e.petFlag = a.scriptFlag;
    if (a.kind == Animal::Kind::Horse) {
        const bool grown = a.age >= 90;
        e.modelKind = 0;
        e.statusA = a.talkedToday ? 2 : 1;
        // For a grown horse the mark comes from the breed, for a younger one from the script mark.
        e.statusB = grown ? static_cast<uint8_t>(a.breed != 0 ? 1 : 0) : a.scriptMark;
        e.dayCounter = a.fedDays;
        e.growthValue = grown ? 1 : 0;
        // FillPet hides items 6 and 8 for marks of 1, so a horse loses both at age 90. Other pets
        // keep the zeros and show them.
        e.grownMarks = {static_cast<uint8_t>(grown ? 1 : 0), static_cast<uint8_t>(grown ? 1 : 0)};
    } else {
        // A pet's breed field holds a character code, not a small index: ';' becomes kind 8. A
        // code outside the table gives kind -1 and then model code 0, which the description takes
        // as no model.
        e.modelKind = FriendPetKind(a.breed);
        e.statusB = a.scriptMark;
        e.dayCounter = a.counter;
        e.growthValue = a.age >= 60 ? 1 : 0;
    }
    e.modelCode = FriendPetModelCode(e.modelKind);
    return e;
}

} // namespace

int32_t FriendAnimalModelCode(int32_t kind) { return kind >= 0 && kind < 22 ? kAnimalModels[kind] : 0; }
int32_t FriendPetModelCode(int32_t kind) { return kind >= 0 && kind < 11 ? kPetModels[kind] : 0; }
// The range test comes before the subtraction is used as an index, so ':' reads entry 0 and 'C'
// entry 9.
int32_t FriendPetKind(int32_t code) { return code >= ':' && code <= 'C' ? kPetKinds[code - ':'] : -1; }

void BuildFriendAnimalEntries(std::vector<CMenuFriendObj_300_ItemBar_Data>& entries)
{
    // Clearing can invalidate pointers handed out by GetAnimalEntry. For a list's own entries this
    // runs just in the constructor, before a pointer can be taken.
    entries.clear();
    for (const Animal& animal : GetAnimalHouseView()->GetFriendFarmAnimals()) entries.push_back(FarmEntry(animal));
}

void BuildFriendPetEntries(std::vector<CMenuFriendObj_300_ItemBar_Data>& entries)
{
    entries.clear();
    for (const Animal& animal : GetAnimalHouseView()->GetFriendPets()) entries.push_back(PetEntry(animal));
}

// --- Rows -------------------------------------------------------------------

CMenuFriendObj_300_ItemBar::CMenuFriendObj_300_ItemBar(CRUIBaseScene* scene, CUIWindowObj* parent, bool pet)
    : CObjTouch(scene, parent, AnimalRowDesc(pet)), m_pet(pet)
{
    if (pet && m_model != nullptr) m_model->AlignNodeHalfWidth(30, true);
    if (FontGroupZero() && !windowLabels.empty()) {
        if (CAdvUILabel* label = windowLabels.front()) {
            // Multiplies the scale the label already has, so a scale of 1.0 becomes 0.9. It must
            // run once per label, or the text would shrink again.
            label->SetTextScale(label->m_textScaleX * kNarrowScale, label->m_textScaleY * kNarrowScale);
        }
    }
}

std::shared_ptr<CRUIBaseObj> CMenuFriendObj_300_ItemBar::Create(CRUIBaseScene* scene, CUIWindowObj* parent,
                                                                intptr_t pet)
{
    return std::make_shared<CMenuFriendObj_300_ItemBar>(scene, parent, pet != 0);
}

std::shared_ptr<CRUIBaseObj> CMenuFriendObj_400_ItemBar::Create(CRUIBaseScene* scene, CUIWindowObj* parent,
                                                                intptr_t /*userData*/)
{
    return std::make_shared<CMenuFriendObj_400_ItemBar>(scene, parent);
}

CMenuFriendObj_LoveIcon* CMenuFriendObj_300_ItemBar::GetIcon(int index) const
{
    return FriendRowIcon(*this, index);
}

int32_t CMenuFriendObj_300_ItemBar::OnTap()
{
    // The parameter is always 0; the list finds out which row was tapped by comparing the sender
    // with m_rows.
    SendEvent(m_pet ? FriendEvent::kPetTapped : FriendEvent::kAnimalTapped, 0);
    return 0;
}

void CMenuFriendObj_300_ItemBar::Fill(const CMenuFriendObj_300_ItemBar_Data& entry, bool highlighted)
{
    SetItemVisible(0, true);
    if (m_pet) SetActiveInTree(true, 0);
    SetLabelText(0, entry.name);
    if (!entry.faceTexture.empty()) SetItemTexture(5, entry.faceTexture);
    for (int n = 1; n <= kHearts; ++n) {
        if (CMenuFriendObj_LoveIcon* icon = GetIcon(n - 1)) {
            // With 3 hearts, icons 0 to 2 are lit and the others unlit.
            icon->SetLit(entry.hearts >= n);
            // Farm animals hide the icons past heartSlots, while a pet row shows all ten.
            icon->SetVisible(m_pet || n <= entry.heartSlots);
        }
    }
    if (m_pet) {
        FillPet(entry);
    } else {
        FillAnimal(entry);
    }
    if (m_model != nullptr) {
        m_model->PlayClip("FrameBlink");
        // The clip is started for every filled row and then switched by the highlight, so a row
        // that loses the cursor has its blink turned off.
        m_model->SetClipActive("FrameBlink", highlighted);
    }
    SetItemVisible(1, highlighted);
    const RowLayout& layout = m_pet ? kPetRow : kAnimalRow;
    SetItemTexture(2, highlighted ? layout.selectOn : layout.selectOff);
}

void CMenuFriendObj_300_ItemBar::FillAnimal(const CMenuFriendObj_300_ItemBar_Data& entry)
{
    const pel::UIColor lit{1.0f, 1.0f, 1.0f, 1.0f};
    const pel::UIColor dim{0.4f, 0.4f, 0.4f, 1.0f};
    SetFriendMaterialColour(m_model, 4, entry.statusB != 0 ? lit : dim);
    // Here statusA drives material 5 and item 8; in FillPet it drives material 6 and item 10. The
    // two layouts can't share these numbers.
    SetFriendMaterialColour(m_model, 5, entry.statusA == 2 ? lit : dim);
    SetFriendMaterialColour(m_model, 6, entry.careMark == 2 ? lit : dim);
    SetItemVisible(27, entry.prize != 0);
    SetItemVisible(29, entry.pregnant != 0);
    SetItemVisible(8, entry.statusA != 0);
    SetItemVisible(10, entry.careMark != 0);
    SetItemVisible(12, entry.waiting != 0);
    // The frame matters only while item 29 is shown. It is 0 for cows, 1 or 2 for sheep by breed,
    // and 3 for hens and rabbits.
    if (entry.pregnant != 0) SetStripFrame(m_model, 30, entry.pregnancyFrame);
    SetMaterialFrame(6, 4, 4, entry.barnKind != 0 ? 4 : 3);
}

void CMenuFriendObj_300_ItemBar::FillPet(const CMenuFriendObj_300_ItemBar_Data& entry)
{
    const pel::UIColor lit{1.0f, 1.0f, 1.0f, 1.0f};
    const pel::UIColor dim{0.4f, 0.4f, 0.4f, 1.0f};
    SetFriendMaterialColour(m_model, 4, entry.statusB != 0 ? lit : dim);
    SetFriendMaterialColour(m_model, 5, entry.petFlag != 0 ? lit : dim);
    // Only the horse sets statusA, so for other pets this colour is dim and item 10 is hidden
    // below.
    SetFriendMaterialColour(m_model, 6, entry.statusA == 2 ? lit : dim);
    SetItemVisible(31, entry.prize != 0);
    SetItemVisible(10, entry.statusA != 0);
    SetItemVisible(6, entry.grownMarks[0] == 0);
    SetItemVisible(8, entry.grownMarks[1] == 0);
    SetMaterialFrame(5, 4, 4, 5);
    SetMaterialFrame(6, 4, 4, 2);
    SetMaterialFrame(8, 4, 4, entry.modelKind == 0 ? 3 : 4);
    if (m_model != nullptr) {
        // The gauge's full value is 250. The counter is the horse's fed days or another pet's own
        // counter.
        m_model->SetNodeGauge(30, static_cast<float>(entry.dayCounter), 250.0f);
    }
}

// --- Lists ------------------------------------------------------------------

CMenuFriendObj_300_Animal::CMenuFriendObj_300_Animal(CRUIBaseScene* scene, CUIWindowObj* parent)
    : CMenuFriendObj_300_Animal(scene, parent, false)
{
}

CMenuFriendObj_300_Animal::CMenuFriendObj_300_Animal(CRUIBaseScene* scene, CUIWindowObj* parent, bool pet)
    : CMenuFriendSubList(scene, parent, AnimalListDesc(pet)), m_pet(pet),
      m_tapEvent(pet ? FriendEvent::kPetTapped : FriendEvent::kAnimalTapped)
{
    for (const std::shared_ptr<CRUIBaseObj>& child : children) {
        auto* row = dynamic_cast<CMenuFriendObj_300_ItemBar*>(child.get());
        // The rows are owned by children, and m_rows only borrows them. Children that aren't rows,
        // or that have no attach node, are left out.
        if (row != nullptr && row->GetAttachNode() >= 0) m_rows.push_back(row);
    }
    if (pet) {
        BuildFriendPetEntries(m_entries);
    } else {
        BuildFriendAnimalEntries(m_entries);
    }
    // Needs the rows and the entries to be complete, because it takes both counts: visible rows,
    // one column, total entries.
    m_sorter = std::make_unique<CRUISortBase>(static_cast<int>(m_rows.size()), 1, static_cast<int>(m_entries.size()));
    m_sorter->Rebuild();
    SetScrollBar(12, m_sorter.get());
    // The list starts inactive and waits for an open event.
    SetActive(false);
}

CMenuFriendObj_300_Animal::~CMenuFriendObj_300_Animal() = default;

std::shared_ptr<CRUIBaseObj> CMenuFriendObj_300_Animal::Create(CRUIBaseScene* scene, CUIWindowObj* parent,
                                                               intptr_t /*userData*/)
{
    return std::make_shared<CMenuFriendObj_300_Animal>(scene, parent);
}

void CMenuFriendObj_300_Animal::BuildEntries(std::vector<CMenuFriendObj_300_ItemBar_Data>& entries)
{
    BuildFriendAnimalEntries(entries);
}

// Asks the live state, not m_entries, so it can be called before a list exists.
bool CMenuFriendObj_300_Animal::HasEntries() { return !GetAnimalHouseView()->GetFriendFarmAnimals().empty(); }

const CMenuFriendObj_300_ItemBar_Data* CMenuFriendObj_300_Animal::GetAnimalEntry(int32_t index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_entries.size()) return nullptr;
    // The address stays valid as long as the list does, since m_entries isn't changed after
    // construction.
    return &m_entries[static_cast<size_t>(index)];
}

void CMenuFriendObj_300_Animal::UpdateOpened(float /*seconds*/)
{
    // Must come before StartOpenedFrame: its callback, OpenSelected, clears the flag, and setting
    // it afterwards would undo that.
    m_stateRan = true;
    if (!StartOpenedFrame([this] { OpenSelected(); })) return;
    if (!m_entries.empty() && m_scene != nullptr) {
        // Skipped for an empty list, which has no entry to put the cursor on.
        m_scene->UpdateListCursor(m_sorter.get(), m_options, [this](int, int, int) {
            RefreshRows();
            PlaySeCursorMove();
        });
    }
}

void CMenuFriendObj_300_Animal::OpenSelected()
{
    if (m_entries.empty()) return;
    // -1 asks for the entry under the cursor, as in RefreshRows. An index outside the entries
    // opens nothing.
    const int at = m_sorter->GetIndex(-1);
    if (at < 0 || static_cast<size_t>(at) >= m_entries.size()) return;
    SendEvent(FriendEvent::kOpenAnimal, at);
    // Dropping the state makes the HasState test in OnEvent refuse further taps while the
    // description is up.
    SetState({});
    m_stateRan = false;
    PropagateActive(false, false);
}

void CMenuFriendObj_300_Animal::OnEvent(CUIWindowObj* sender, int32_t event, int32_t /*parameter*/)
{
    // Event 2 is the description's kOpenQuiet, so coming back from it is handled like a first
    // opening. Clearing m_stateRan makes taps wait for the next UpdateOpened.
    if (event == 0 || event == 2) {
        RefreshRows();
        RememberSender(sender);
        m_stateRan = false;
        return;
    }
    if (event == 1 || event == 3) {
        PropagateActive(false, false);
        return;
    }
    if (event != m_tapEvent) return;
    // Not in the frame the idle state came in.
    if (!HasState() || !m_stateRan || m_returnTo == nullptr || !m_returnTo->IsDisabledInTree()) return;
    int slot = -1;
    for (size_t i = 0; i < m_rows.size(); ++i) {
        // The slot is the row's place in m_rows. A sender that isn't one of the rows leaves -1,
        // and the tap is ignored.
        if (m_rows[i] == sender) slot = static_cast<int>(i);
    }
    if (slot < 0) return;
    // The cursor has to move first, because OpenSelected takes the entry from the cursor and not
    // from the tapped row.
    m_sorter->SetCursorSlot(slot);
    RefreshRows();
    OpenSelected();
}

void CMenuFriendObj_300_Animal::RefreshRows()
{
    // Index of the entry in the top row. With one column and first row 3, the five rows show
    // entries 3 to 7; if there are only 6 entries, the first three rows are filled and the last
    // two hidden.
    const int top = m_sorter->GetFirstRow() * m_sorter->GetColumns();
    const int cursor = m_entries.empty() ? -1 : m_sorter->GetIndex(-1);
    for (size_t i = 0; i < m_rows.size(); ++i) {
        CMenuFriendObj_300_ItemBar* row = m_rows[i];
        const int at = top + static_cast<int>(i);
        if (at >= 0 && static_cast<size_t>(at) < m_entries.size()) {
            row->Fill(m_entries[static_cast<size_t>(at)], at == cursor);
        } else {
            row->SetItemVisible(0, false);
            row->SetActiveInTree(false, 0);
        }
    }
}

CMenuFriendObj_400_Pet::CMenuFriendObj_400_Pet(CRUIBaseScene* scene, CUIWindowObj* parent)
    : CMenuFriendObj_300_Animal(scene, parent, true)
{
}

std::shared_ptr<CRUIBaseObj> CMenuFriendObj_400_Pet::Create(CRUIBaseScene* scene, CUIWindowObj* parent,
                                                            intptr_t /*userData*/)
{
    return std::make_shared<CMenuFriendObj_400_Pet>(scene, parent);
}

// Static, so the class named at the call decides: through the base class the same name builds the
// farm animals.
void CMenuFriendObj_400_Pet::BuildEntries(std::vector<CMenuFriendObj_300_ItemBar_Data>& entries)
{
    BuildFriendPetEntries(entries);
}

bool CMenuFriendObj_400_Pet::HasEntries() { return !GetAnimalHouseView()->GetFriendPets().empty(); }

// --- Description --------------------------------------------------------------

CMenuFriendObj_310_AnimalDesc::CMenuFriendObj_310_AnimalDesc(CRUIBaseScene* scene, CUIWindowObj* parent)
    : CUIWindowObj(scene, parent, AnimalDescDesc()), m_camera(std::make_unique<CRMenuPetCamera>()),
      m_models(std::make_unique<CRMenuCharaList>())
{
    m_camera->eyeOffset = Eigen::Vector3f(-15.0f, 0.0f, 0.0f);
    for (int item : {13, 16, 27}) SetItemVisible(item, false);
    if (m_model != nullptr) {
        if (pel::CBone* root = m_model->GetNode(0)) {
            root->m_translation.x() = 0.0f;
            root->m_translation.y() = 0.0f;
        }
    }
    if (FontGroupZero() && windowLabels.size() > 1) {
        if (CAdvUILabel* label = windowLabels[1]) label->SetLineSpacing(0.08f);
        if (m_model != nullptr) {
            // The text node moves down together with the tighter line spacing, and just for this
            // font group.
            if (pel::CBone* text = m_model->GetNode(10)) text->m_translation.y() -= 0.12f;
        }
    }
    SetActive(false);
}

CMenuFriendObj_310_AnimalDesc::~CMenuFriendObj_310_AnimalDesc()
{
    // A tree disposed while the description is open takes the binding too.
    if (input != nullptr) input->RemovePadCallback(kTouchBinding);
    m_models->Clear();
}

std::shared_ptr<CRUIBaseObj> CMenuFriendObj_310_AnimalDesc::Create(CRUIBaseScene* scene, CUIWindowObj* parent,
                                                                   intptr_t /*userData*/)
{
    return std::make_shared<CMenuFriendObj_310_AnimalDesc>(scene, parent);
}

void CMenuFriendObj_310_AnimalDesc::Update(float seconds)
{
    CUIWindowObj::Update(seconds);
    // The models advance only while the window is active, so a closed description leaves them as
    // they stand.
    if (IsActiveInTree()) {
        m_models->Update();
        m_models->Step(seconds);
    }
}

void CMenuFriendObj_310_AnimalDesc::UpdateOpened(float /*seconds*/)
{
    const uint32_t pressed = input != nullptr ? input->GetPressed() : 0u;
    if (pressed & (pel::kPadDecide | pel::kPadCancel)) {
        // The close event goes to the window itself, so closing by pad and by touch takes the same
        // path through OnEvent.
        SendEventTo(this, this, FriendEvent::kCloseAnimal, 0, true, 0, 0);
        return;
    }
    const float x = pel::GetMoveStickVector().x();
    if (x > 0.0f) {
        // One degree per call, whatever the frame time or how far the stick is pushed.
        m_yaw += kYawStep;
    } else if (x < 0.0f) {
        m_yaw -= kYawStep;
    }
    if (m_yaw >= kFullTurn) m_yaw -= kFullTurn;
    // Together the two tests keep the yaw above 0 and at most one full turn. A step that lands
    // exactly on a full turn goes to 0 above and back to a full turn here.
    if (m_yaw <= 0.0f) m_yaw += kFullTurn;
}

void CMenuFriendObj_310_AnimalDesc::OnEvent(CUIWindowObj* sender, int32_t event, int32_t parameter)
{
    if (event == FriendEvent::kOpenAnimal) {
        m_sender = sender;
        // The pet list derives from the animal list, so this cast accepts both.
        const auto* list = dynamic_cast<const CMenuFriendObj_300_Animal*>(sender);
        m_entry = list != nullptr ? list->GetAnimalEntry(parameter) : nullptr;
        if (m_entry != nullptr) {
            const int32_t code = m_entry->modelCode;
            // Models are kept between openings and added once per code. The lookup that follows
            // also covers a code that could not be added.
            if (code != 0 && m_models->FindByCharaId(code) == nullptr) m_models->AddChara(code, SMenuCharaPose{});
            if (CRMenuChara* chara = code != 0 ? m_models->FindByCharaId(code) : nullptr) {
                // Needed at each opening, because entries can share a model: a young sheep and a
                // grown one of the same breed use the same chara with different parts.
                chara->ShowVariantParts(m_entry->growthValue, m_entry->variantFlag != 0);
            }
            SetLabelText(0, m_entry->name);
            SetLabelTextById(1, m_entry->descriptionMessage);
        }
        m_yaw = kStartYaw;
        pel::CBone* item = m_model != nullptr ? m_model->GetNode(kModelItem) : nullptr;
        if (item != nullptr && !item->m_meshes.empty() && item->m_meshes.front() != nullptr) {
            // The hook captures this window and reads m_entry when it runs, so it draws whichever
            // entry was opened last.
            item->m_meshes.front()->m_preDrawHook = [this] { DrawModel(); };
        }
        if (m_sender != nullptr) m_sender->SetDisabled(true);
        Open([this] { OnOpened(); }, true, false);
        if (input != nullptr) input->AddCallback(kTouchBinding, &AnimalTouchCountsAsCancel, pel::kPadCancel);
    } else if (event == FriendEvent::kCloseAnimal) {
        if (m_sender != nullptr) m_sender->SetDisabled(false);
        // The list hears of the closing through the callback given to Close, not at once.
        Close([this] { SendEventTo(m_sender, this, kOpenQuiet, 0, true, 0, 0); }, false);
        // Removed at once rather than in the callback, so a touch no longer counts as cancel after
        // the close event.
        if (input != nullptr) input->RemovePadCallback(kTouchBinding);
    }
}

void CMenuFriendObj_310_AnimalDesc::DrawModel()
{
    if (m_entry == nullptr || m_model == nullptr) return;
    pel::CBone* item = m_model->GetNode(kModelItem);
    if (item == nullptr || !pel::IsNodeVisible(item, true)) return;
    const int32_t code = m_entry->modelCode;
    CRMenuChara* chara = code != 0 ? m_models->FindByCharaId(code) : nullptr;
    if (chara == nullptr) return;
    // Takes the window's alpha at each draw, so the model fades along with the window.
    chara->SetAlpha(GetAlphaInTree());

    float scale = 1.0f;
    Eigen::Vector3f offset = Eigen::Vector3f::Zero();
    LookupMenuCharaPose(code, scale, offset);
    ApplyMenuCharaGrowthScale(code, m_entry->growthValue, scale);
    offset.y() -= kDrop;
    scale *= m_entry->modelScale;

    const Eigen::Matrix4f itemWorld = item->m_world;
    // The item's place on the page becomes a camera offset in proportion to the camera's width.
    // With offset.x 0, an item at x 0.1 and a width of 1000 this gives -180.
    m_camera->m_offsetX = (offset.x() - itemWorld(0, 3)) * static_cast<float>(m_camera->m_width) * kHorizontalFactor;
    m_camera->m_offsetY = (offset.y() + itemWorld(1, 3)) * static_cast<float>(m_camera->m_height) * kVerticalFactor;
    m_camera->targetModel = chara;
    // Has to follow the offsets and the target, which it is meant to take in before the draw.
    m_camera->Update();

    Eigen::Matrix4f world = itemWorld;
    const Eigen::Matrix3f turned = Eigen::AngleAxisf(m_yaw, Eigen::Vector3f::UnitY()).toRotationMatrix();
    // The yaw acts on the model first, then the scale, then the item's own orientation, so the
    // model turns about its own upright axis.
    world.block<3, 3>(0, 0) = itemWorld.block<3, 3>(0, 0) * scale * turned;
    // The position is already in the camera offsets; leaving it in the matrix would count it
    // twice.
    world.block<3, 1>(0, 3).setZero();
    chara->SetWorld(world);

    pel::CUICamera* const previous = pel::currentUICamera;
    // currentUICamera is global, and this runs in the middle of the layout's drawing. Nothing may
    // return between here and the line that puts the previous camera back.
    pel::currentUICamera = m_camera.get();
    chara->Draw();
    pel::currentUICamera = previous;
}

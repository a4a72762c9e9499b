// The field object manager's life: its model sets, its flags and its frame.
#include "game/field/cobjmng.h"
#include "game/field/cobjmngparts.h"

using namespace objmng;

namespace {

// Builds the field object manager's models and instance buffers, steps its objects each frame and
// takes them down again. The constructor loads the fixed tables, held by smart pointers; the loose
// objects, moles and cell models are raw pointers that the manager must delete itself. Each update
// first rebuilds the instances, then steps the loose objects and hands finished ones to the
// deferred release. At the manager's own end they are deleted directly instead. This pointer
// remembers the instance that Create made, so that Destroy leaves any other alone.
CObjMng* g_created = nullptr;

} // namespace

CObjMng::CObjMng() : m_stash(std::make_unique<StashLists>())
{
    m_shadowModel = Load("SHADOW.zem", false);
    if (m_shadowModel != nullptr) m_shadowBuffer = MakeBuffer(kFieldCapacity);

    for (int i = 0; i < kSoilModels; ++i) m_soilModels[size_t(i)] = Load(std::string(kSoilNames[i]) + ".zem", true);
    // The first soil model sets the scale for all three; without it the others keep their own.
    if (m_soilModels[0] != nullptr) {
        const float scale = m_soilModels[0]->ModelScale();
        for (auto& soil : m_soilModels) {
            if (soil != nullptr) soil->m_root.m_scale = Eigen::Vector3f::Constant(scale);
        }
    }

    for (int set = 0; set < kSeasonSets; ++set) {
        for (int column = 0; column < kStageColumns; ++column) {
            for (int kind = 0; kind < kCropRows; ++kind) {
                const std::string name = CropName(kind, column);
                if (name.empty()) continue;
                std::unique_ptr<CAppModel> model;
                if (set == 1) model = Load(name + "_winter.zem", true);
                // A crop with no winter file loads its normal file a second time, so the winter
                // set owns a separate model and shares no pointer with set 0.
                if (model == nullptr) model = Load(name + ".zem", true);
                SetShadowScale(model.get(), CropShadow(kind));
                m_cropModels[size_t(CropIndex(set, column, kind))] = std::move(model);
            }
        }
    }
    // A buffer only where some season has a model to draw it with.
    for (int kind = 0; kind < kCropRows; ++kind) {
        for (int column = 0; column < kStageColumns; ++column) {
            // The buffer index has no season in it: both sets of a crop stage share one buffer, so
            // a model in either set is enough to need it.
            if (GetCropModel(0, column, kind) != nullptr || GetCropModel(1, column, kind) != nullptr) {
                m_cropBuffers[size_t(BufferIndex(kind, column))] = MakeBuffer(kFieldCapacity);
            }
        }
    }

    for (int v = 0; v < kMineModels; ++v) {
        m_mineModels[size_t(v)] = Load(std::string(kMineTable[v].name) + ".zem", true);
        SetShadowScale(m_mineModels[size_t(v)].get(), kMineTable[v].shadow);
    }
    for (int i = 0; i < kSoilModels; ++i) {
        if (m_soilModels[size_t(i)] != nullptr) m_soilBuffers[size_t(i)] = MakeBuffer(kFieldCapacity);
    }
    for (int v = 0; v < kMineModels; ++v) {
        if (m_mineModels[size_t(v)] != nullptr) m_mineBuffers[size_t(v)] = MakeBuffer(kMineCapacity);
    }

    const std::span<const uint8_t> motions = FindFile("mo_crop.zem");
    for (auto& sway : m_swayModels) {
        sway = Load("it_crop_15_00_0.zem", true);
        if (sway == nullptr) continue;
        if (!motions.empty()) sway->LoadZemAnimations(motions);
        sway->PlayMotionEx(0, false, kSwayBlend);
        // Sway models stay hidden until a grass sway uses one; ResetGrassAnimation returns them to
        // this state.
        sway->visible = false;
    }

    m_groups.set();
    // Starts with the cell itself, then its four sides, then its diagonals. The order matters,
    // because a search takes the first match.
    m_neighbourOffsets = {{0.0f, 0.0f}, {0.0f, 1.0f},  {0.0f, -1.0f}, {1.0f, 0.0f}, {-1.0f, 0.0f},
                          {1.0f, 1.0f}, {-1.0f, -1.0f}, {-1.0f, 1.0f}, {1.0f, -1.0f}};
    m_tiles.resize(size_t(kCells));
}

CObjMng::~CObjMng()
{
    // These are raw pointers, and ReleaseSets does not cover them.
    for (CAppModel*& m : m_cellModels) {
        delete m;
        m = nullptr;
    }
    ReleaseSets();
    // Keeps Destroy from deleting the manager again when something else has already deleted it.
    if (g_created == this) g_created = nullptr;
}

void CObjMng::ReleaseSets()
{
    // At its end the manager deletes at once; collisions still let go first.
    const auto drop = [](CAppModel* m) {
        // The collision must stop following the model before the model's memory goes.
        if (m != nullptr && m->hitBody != nullptr) m->hitBody->FollowTransform(nullptr);
        delete m;
    };
    for (auto* list : {&m_sets.mapItems, &m_sets.decorations, &m_sets.trees, &m_sets.festivalProps,
                       &m_sets.thrownItems, &m_sets.absorbableItems}) {
        for (CAppModel* m : *list) drop(m);
        list->clear();
    }
    for (CAppModel*& m : m_sets.placedItems) {
        drop(m);
        m = nullptr;
    }
    for (auto& [key, m] : m_sets.groundItems) drop(m);
    m_sets.groundItems.clear();
    drop(m_sets.ball);
    m_sets.ball = nullptr;
    for (CObjMole*& mole : m_moles) {
        drop(mole);
        mole = nullptr;
    }
    // The slots only borrow trees that were deleted above, so they are emptied as well.
    m_honeySlots.fill({});
}

void CObjMng::Create()
{
    if (GetInstance() == nullptr) g_created = new (std::nothrow) CObjMng;
}

void CObjMng::Destroy()
{
    // When another instance has taken the place, nothing is deleted here and the pointer is merely
    // forgotten.
    if (g_created != nullptr && GetInstance() == g_created) delete g_created;
    g_created = nullptr;
}

std::string CObjMng::CropModelName(int row, int column)
{
    if (row < 0 || row >= kCropRows || column < 0 || column >= kStageColumns) return {};
    return CropName(row, column);
}

Eigen::Vector2f CObjMng::CropShadowSize(int row)
{
    const ShadowScale s = row >= 0 && row < kCropRows ? CropShadow(row) : ShadowScale{};
    return {s.a, s.b};
}

// A draw of 1.25 with x = 8 gives 2.
float CObjMng::RandomFloat(float x) { return (RandomOneToTwo() - 1.0f) * x; }

void CObjMng::SetFlag(int bit, bool on)
{
    // The range test comes first because a bitset throws on a position past its end, and a
    // negative bit would turn into a huge one.
    if (bit >= 0 && bit < kDrawGroups) m_groups.set(size_t(bit), on);
}

bool CObjMng::TestFlag(int bit) const { return bit >= 0 && bit < kDrawGroups && m_groups.test(size_t(bit)); }

void CObjMng::ReleaseCellModel(int column, int row)
{
    if (column < 0 || column >= kColumns || row < 0 || row >= kRows) return;
    // Cells are stored row by row: column 3 of row 2 is at 2 * kColumns + 3. The slot is a
    // reference, so clearing it below empties the array entry and the destructor cannot delete the
    // model again.
    CAppModel*& slot = m_cellModels[size_t(row * kColumns + column)];
    pel::ReleaseDeferred(slot);
    slot = nullptr;
    m_cellChanged = true;
}

void CObjMng::ReleaseAllCellModels()
{
    for (int column = 0; column < kColumns; ++column) {
        for (int row = 0; row < kRows; ++row) ReleaseCellModel(column, row);
    }
}

void CObjMng::SetRebuildFlag() { m_cellChanged = true; }

void CObjMng::HideDecorationModels() { ResetGrassAnimation(); }

void CObjMng::ResetGrassAnimation()
{
    for (auto& sway : m_swayModels) {
        if (sway != nullptr) sway->visible = false;
    }
    m_grassWalkers.clear();
    m_grassSways.clear();
    m_nextSwaySlot = 0;
}


void CObjMng::Update(float dt)
{
    BuildCropInstances();
    BuildSoilInstances();
    // Cleared only after the crop and soil builds, so both still see a change marked since the
    // last update; the mine build runs with the flag already down.
    m_cellChanged = false;
    BuildMineInstances();

    for (CAppModel* m : m_sets.decorations) {
        m->UpdateSkinMatrices();
        m->UpdateTransformsFromParent(true);
        m->UpdateMotion(dt);
    }
    for (auto* list : {&m_sets.trees, &m_sets.festivalProps, &m_sets.thrownItems}) {
        for (CAppModel* m : *list) StepModel(m, dt);
    }
    // Absorbable items are stepped by hand rather than through StepModel, since their transforms
    // take the current UI camera.
    for (CAppModel* m : m_sets.absorbableItems) {
        m->Update(dt);
        m->UpdateSkinMatrices();
        m->UpdateTransforms(pel::currentUICamera, true);
        m->UpdateMotion(dt);
    }

    ReleaseFinished(m_sets.absorbableItems);
    for (HoneySlot& slot : m_honeySlots) {
        // Must run before the finished trees are released, or the slot would keep a pointer to a
        // tree on its way out. The collider is forgotten with it.
        if (slot.tree != nullptr && slot.tree->pendingRemoval) slot = {};
    }
    ReleaseFinished(m_sets.trees);
    // A thrown item's last report runs here, on the game thread, not where
    // the deferred release deletes it.
    for (CAppModel* m : m_sets.thrownItems) {
        // The list holds plain models, so the cast picks out thrown items; an empty entry or an
        // unfinished one gives null and is passed over.
        if (auto* thrown = m != nullptr && m->pendingRemoval ? dynamic_cast<CObjItemThrow*>(m) : nullptr) {
            thrown->RunDestroyCallback();
        }
    }
    ReleaseFinished(m_sets.thrownItems);
    std::erase_if(m_sets.groundItems, [](const auto& entry) {
        // A null entry stays in the map. The release sits inside the predicate, which runs once
        // for each entry, so a model is handed over just as its entry goes.
        if (entry.second == nullptr || !entry.second->pendingRemoval) return false;
        pel::ReleaseDeferred(entry.second);
        return true;
    });

    for (int i = 0; i < kMoleSlots; ++i) {
        CObjMole* mole = GetMole(i);
        // Steps the model the mole shows, which need not be the mole itself and may be absent.
        if (CAppModel* m = mole != nullptr ? mole->GetModel() : nullptr) StepModel(m, dt);
    }
    if (m_mapId == kFarmMap) {
        for (auto& sway : m_swayModels) {
            if (sway == nullptr) continue;
            sway->Update(dt);
            sway->UpdateMotion(dt);
            sway->UpdateTransformsFromParent(true);
            sway->UpdateSkinMatrices();
        }
    }
    if (CAppModel* ball = m_sets.ball) {
        // The ball moves first, so the transforms below are built from this frame's position.
        ball->Update(dt);
        ball->UpdateTransformsFromParent(true);
    }
}

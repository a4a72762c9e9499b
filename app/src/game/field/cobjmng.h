#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "game/field/scenegamestate.h"
#include "render/device/cbuffer.h"
#include "render/model/cappmodel.h"
#include "sys/base/cstatemachine.h"
#include "sys/csingleton.h"

class CBgModel;
class CHit;
class CObj;
class CObjAbsorbableItem;
class CObjItemThrow;
class CObjTree;
struct StashLists;
struct StashedObject;
struct WorldPos;
namespace pel {
class CContext;
}

namespace FARMMAIN::MAP {
struct CollisionMapView;
}

class CObjMole;
// One action of a mole.
using CMoleAction = CState<CObjMole>;

// A mole of the field: its model, its three motions (coming out, digging
// in, struck) and the machine of its actions, which the map manager
// drives.
class CObjMole : public CAppModel {
public:
    enum Action : int { kDigUp = 0, kStop = 1, kDigDown = 2, kStrikeDown = 3 };
    static constexpr const char* kSplashEffect = "cha_002_jump";

    // A bare model: no motions, no actions.
    CObjMole() = default;
    // The image must outlive the model. Loads the motions, registers the
    // four actions and stands in kStop.
    CObjMole(pel::zem::Bytes image, bool registerColor);

    // Runs the current action.
    void Update(float seconds) override;
    virtual bool IsMotionPlaying(int motion) const { return CAppModel::IsMotionPlaying(motion); }
    // The model the field shows, with its hole while it is visible; null
    // while there is none.
    virtual CAppModel* GetModel() { return this; }
    void AddAction(std::unique_ptr<CMoleAction> action) { m_machine.AddState(std::move(action)); }
    void ChangeState(int id) { m_machine.ChangeState(*this, id); }
    CMoleAction* GetCurrentAction() const { return m_machine.GetCurrentState(); }

private:
    CStateMachine<CObjMole> m_machine;
};

// The field object manager: the farm field's soil, crops, grass and
// obstacles and the mine floors' rocks, rebuilt as instances from the
// record every frame, and the field's loose objects. The application system
// makes the one instance at start-up. The rules' tests put a stand-in
// derived from it in its place.
class CObjMng : public pel::CSingleton<CObjMng> {
public:
    static constexpr int kColumns = kFieldCellColumns;
    static constexpr int kRows = kFieldCellRows;
    static constexpr int kCells = kFieldCellCount;
    static constexpr int kCropRows = 51;
    static constexpr int kStageColumns = 6;
    static constexpr int kSeasonSets = 2;
    static constexpr int kMineModels = 7;
    static constexpr int kSoilModels = 3;
    static constexpr int kSwayModels = 20;
    static constexpr int kMoleSlots = 4;
    static constexpr int kPlacedSlots = 14;
    static constexpr int kHoneySlots = 5;
    static constexpr int kMapItemKinds = 35;
    static constexpr int kDecorationKinds = 16;
    static constexpr int kFestivalKinds = 66;
    // Absorbable items, thrown items and festival props each.
    static constexpr size_t kListLimit = 100;
    static constexpr int kDrawGroups = 9;
    static constexpr uint32_t kFieldCapacity = 1075;
    static constexpr uint32_t kMineCapacity = 10000;
    static constexpr int kGrassKind = 23;
    static constexpr int kHoleKind = 50;
    static constexpr int kFarmMap = 2;

    // Draw groups.
    enum Group : int {
        kGroupSoil = 0,
        kGroupCrops = 1,
        kGroupMine = 2,
        kGroupMapItems = 3,
        kGroupDecorations = 4,
        kGroupProps = 5,
        kGroupPlaced = 6,
        kGroupGround = 7,
        kGroupAbsorbable = 8,
    };
    // Prop flags of a festival prop (CAppModel::objectFlags).
    enum PropFlag : uint32_t { kPropFieldPass = 0x2, kPropSecondPass = 0x4, kPropNightOnly = 0x8 };

    // One instance: a column-major world matrix.
    struct STransformBuffer {
        float world[16];
    };
    static_assert(sizeof(STransformBuffer) == 64);
    using InstanceBuffer = pel::CStructuredBuffer<STransformBuffer>;

    // The loose objects. The manager owns every model here; a model whose
    // finished flag (CAppModel::pendingRemoval) is set goes at the next
    // update, through the deferred release.
    struct ObjectSets {
        std::vector<CAppModel*> mapItems;
        std::vector<CAppModel*> decorations;
        std::vector<CAppModel*> trees;
        std::vector<CAppModel*> festivalProps;
        std::vector<CAppModel*> thrownItems;
        std::array<CAppModel*, kPlacedSlots> placedItems{};
        // Key: column + 10000 * row.
        std::map<int32_t, CAppModel*> groundItems;
        std::vector<CAppModel*> absorbableItems;
        CAppModel* ball = nullptr;
    };

    // A honey tree of the scene with the collision that follows it.
    struct HoneySlot {
        CObjTree* tree = nullptr;
        CHit* collider = nullptr;
    };

    struct GrassWalker {
        int32_t object = 0;
        int32_t x = 0;
        int32_t z = 0;
    };
    struct GrassSway {
        int32_t slot = 0;
        int32_t column = 0;
        int32_t row = 0;
    };

    CObjMng();
    ~CObjMng() override;

    static CObjMng* GetInstance() { return pel::CSingleton<CObjMng>::GetInstance(); }
    // Null: none. Not owned.
    static void SetInstance(CObjMng* mng) { ReplaceInstance(mng); }
    // Makes the manager when there is none; Destroy deletes the one Create
    // made, while it is still the instance.
    static void Create();
    static void Destroy();

    // A float in [0, x) from the shared random generator.
    static float RandomFloat(float x);
    // The model file (no extension) of a crop-table row and stage column,
    // empty where there is none; the row's blob-shadow width and depth.
    static std::string CropModelName(int row, int column);
    static Eigen::Vector2f CropShadowSize(int row);

    // Draw groups 0..8; another bit sets nothing and tests false.
    virtual void SetFlag(int bit, bool on);
    virtual bool TestFlag(int bit) const;

    // Absorbable items and eggs. The item id is kept; 296 shows 419 on the
    // maps below 10 and the substitute shows 192. A 101st item releases the
    // oldest, even one in flight. Null without a model.
    virtual CObjAbsorbableItem* CreateAbsorbableItem(int item, int variant, bool substitute);
    // Pops out of the ground at the position, with sound 0x40090.
    virtual void SpawnPopItem(int item, int variant, const WorldPos& at, bool substitute);
    virtual CObj* SpawnDropEgg(int item, int variant, const WorldPos& at);
    // The first absorbable item of the item id, or null.
    virtual CObj* FindAbsorbableItem(int item) const;

    // Ball: the toy ball of "it_common_015_00" launched on its home map in
    // place of the one before (none without the model); released.
    virtual void SpawnBall(int mapId, const WorldPos& position, const WorldPos& velocity);
    virtual void ReleaseBall();
    // The ball on that map once it lies still (more than 24 ground
    // contacts) within its radius + 5 of the position (x and z), else null.
    virtual CObj* FindBallNear(int mapId, const WorldPos& at);
    // A thrown item launched on the map along the velocity (item 0's model
    // without its own); the item's destroy and landing calls. The callbacks
    // reach only an item the manager still holds.
    using LandingCallback = std::function<void(CObj* thrown, const WorldPos& at)>;
    virtual CObj* SpawnThrownItem(int item, int mapId, const WorldPos& at, const WorldPos& velocity, bool strong);
    virtual void SetLandingCallbacks(CObj* thrown, LandingCallback destroyed, LandingCallback landed);

    // Map props of the stage's scene data: a decoration of an "MMOB" record
    // and a honey tree of one with its collision (null when none was
    // loaded). A kind outside the decoration table makes nothing.
    virtual void SpawnMapMob(std::span<const uint8_t> record);
    virtual void BuildTrees(std::span<const uint8_t> record, CHit* collision);
    // Shows or hides the honey of honey slot 0..4 (others use slot 0).
    virtual void SetHoneyVisible(int slot, bool shown);
    // Slot 0..4 forgets its tree; the tree stays with the scene objects.
    virtual void ClearHoneySlot(int slot);
    // The tree that faces the point along the facing angle (radians) at the
    // smallest distance takes the hit of power `kind`.
    virtual void HitNearestTree(int kind, const WorldPos& at, float facing);
    // A festival prop of kind 0..65 at the position with its prop flags;
    // null for another kind or without the model.
    virtual CAppModel* BuildPotModels(int kind, const WorldPos& at, int flags);
    // Shows or hides the node of that name on every festival prop (the
    // model name is not used).
    virtual void SetPropNodeVisible(bool shown, const char* model, const char* node);
    // A map item of kind 0..34 for the display season, placed by the
    // caller; null for another kind or without the model.
    virtual CAppModel* SpawnMapItem(int kind, int season);
    virtual void RemoveMapItem(CAppModel* model);
    virtual void ReleaseMapItems();
    // The decorations and trees of the area, and the honey slots.
    virtual void ReleaseSceneObjects();
    // A collision about to be deleted: no object keeps it any more.
    void ForgetCollision(const CHit* hit);
    // The festival props and the thrown items.
    virtual void ReleasePotModels();

    // Placed items of slots 0..13: the model of the item (shown at the
    // position, turned by the yaw in radians), made again for another item.
    virtual CAppModel* SpawnDropItem(int slot, int item, const WorldPos& at, float yaw);
    virtual void ReleaseModel(int slot);
    virtual void ReleasePlacedItems();
    virtual CAppModel* GetPlacedItem(int slot) const;
    // Placed slot 0..13 keeps x and z and takes `height` as its y.
    virtual void SetObjectHeight(int slot, float height);

    // Moles of slots 0..3: made once into an empty slot, then shown at the
    // position. Null outside the slots or without a model.
    virtual CObjMole* SpawnMole(int slot, const WorldPos& at);
    virtual CObjMole* GetMole(int slot);
    virtual void ReleaseMoles();

    // Map changes: the absorbable items and the ground items of a map kept
    // under its id, and made again on its next load. An item still in
    // flight is kept where it would rest (CObjAbsorbableItem::
    // RestingPosition); one already collected is not.
    virtual void StashObjects(int mapId);
    virtual void StashDropItems(int mapId);
    // Saves: both stashes as CopyStashes gives them, with the shown map's
    // items added as the two calls above would stash them under `mapId`;
    // the lists and the stashes stay as they are.
    virtual void CopyStashesWithShownMap(int mapId, StashLists& out) const;
    // Records from saves: one of an item outside the table or with a
    // position not finite is dropped. A ground item whose cell became
    // blocked is lost.
    virtual void RestoreObjects(int mapId);
    virtual void RestoreDropItems(int mapId, const FARMMAIN::MAP::CollisionMapView& grid, CBgModel* background);
    // Gives the stashed ground items of `key` new cells in list order, one
    // a column along `row` from `column` (the house when it grows).
    virtual void ArrangeStashedItems(int key, int column, int row);
    // Whether a ground item of the item is stashed for any map.
    virtual bool HasStashedDrop(int item) const;
    // The day change: absorbable items left on other maps are forgotten;
    // ground items stay.
    virtual void ClearObjectStash();
    // Both stashes of every map, as a save slot keeps them; a slot's in
    // their place.
    virtual void CopyStashes(StashLists& out) const;
    virtual void ReplaceStashes(const StashLists& stashes);
    const StashLists& GetStashes() const { return *m_stash; }
    virtual void ReleaseListModels();
    virtual void ReleaseGroundItems();
    // Releases the model a field cell (column, row) holds and marks the
    // cells changed; the field's look comes from the record alone.
    virtual void ReleaseAllCellModels();
    virtual void ReleaseCellModel(int column, int row);
    // When a map is built: the grass sway stops (ResetGrassAnimation).
    virtual void HideDecorationModels();
    // Marks the field's cells changed.
    virtual void SetRebuildFlag();

    // Ground items: one a cell of 5 world units from the current map's
    // origin, at most 28 on a map. The item of the first ground item in
    // the neighbour cells of the position, in the order the last
    // FindGroundItemNear left, taken away (421 when none).
    virtual int TakeGroundItemNear(const WorldPos& at);
    virtual void SpawnItemAtPosition(int item, const FARMMAIN::MAP::CollisionMapView& grid, CBgModel* background,
                                     const WorldPos& at);
    // Null when the cell is taken, outside the grid or blocked.
    virtual CAppModel* PlaceItemAtCell(int item, const FARMMAIN::MAP::CollisionMapView& grid, CBgModel* background,
                                       int column, int row, const WorldPos& origin);
    // 0 no, 1 yes, 2 yes at the background's placement point; a full
    // ground shows notice 9 when asked to.
    virtual int CanPlaceGroundItem(int item, const FARMMAIN::MAP::CollisionMapView& grid, CBgModel* background,
                                   const WorldPos& at, bool notice);
    // The ground item near a position seen from a reference point; sorts
    // the neighbour offsets by the view's direction, and tries only the
    // first unless `searchAll`.
    virtual CAppModel* FindGroundItemNear(const WorldPos& at, const WorldPos& from, bool searchAll);
    const std::deque<std::pair<float, float>>& GetNeighbourOffsets() const { return m_neighbourOffsets; }

    // The field's frame and draws of the objects. Instances are tested
    // against the main game's field camera; draws use the current camera,
    // the shadow draws only an application camera.
    virtual void Update(float dt);
    virtual void SetNight(bool night) { m_night = night; }
    virtual void DrawShadow(pel::CContext& context);
    virtual void DrawPreDepth(pel::CContext& context);
    virtual void Draw(pel::CContext& context);
    virtual void DrawSecondPass(pel::CContext& context);
    virtual void DrawBallSilhouette(pel::CContext& context);

    // Hides the grass sway models and forgets who walked where.
    void ResetGrassAnimation();

    // The frame's rebuild, in the order Update runs it.
    void BuildCropInstances();
    void BuildSoilInstances();
    void BuildMineInstances();
    void UpdateGrassAnimation();

    ObjectSets& GetObjectSets() { return m_sets; }
    const HoneySlot& GetHoneySlot(int slot) const { return m_honeySlots[size_t(slot)]; }
    bool IsNight() const { return m_night; }
    bool GetCellChangeFlag() const { return m_cellChanged; }

    // Models of the tables; null when the archives had none. Set 0 normal,
    // 1 winter.
    CAppModel* GetCropModel(int set, int column, int kind) const;
    CAppModel* GetMineModel(int value) const;
    CAppModel* GetSoilModel(int index) const;
    CAppModel* GetShadowModel() const { return m_shadowModel.get(); }
    CAppModel* GetSwayModel(int slot) const;

    // This frame's instances; null buffers for models the archives lack.
    uint32_t GetCropCount(int kind, int column) const;
    const STransformBuffer* GetCropInstances(int kind, int column) const;
    uint32_t GetSoilCount(int index) const;
    const STransformBuffer* GetSoilInstances(int index) const;
    uint32_t GetMineCount(int value) const;
    const STransformBuffer* GetMineInstances(int value) const;
    uint32_t GetShadowCount() const { return m_shadowCount; }
    const STransformBuffer* GetShadowInstances() const;

    const std::vector<GrassWalker>& GetGrassWalkers() const { return m_grassWalkers; }
    const std::deque<GrassSway>& GetGrassSways() const { return m_grassSways; }
    int32_t GetNextSwaySlot() const { return m_nextSwaySlot; }

private:
    // Writes one instance unless the buffer is full or the sphere is
    // outside the field camera; false when not written.
    bool WriteInstance(InstanceBuffer* buffer, uint32_t& count, uint32_t capacity, const CAppModel& model,
                       float x, float y, float z, float yawDegrees, bool uniformModelScale, bool test);
    void WriteShadow(const CAppModel& model, float x, float y, float z, float yawDegrees);
    bool HasSway(int column, int row, int* slot) const;
    void DrawSingle(pel::CContext& context, CAppModel* model);
    void DrawSingleShadow(pel::CContext& context, CAppModel* model);
    bool PropShownNow(const CAppModel& prop) const;
    void ReleaseSets();
    void AppendObjectRecords(int mapId, std::vector<StashedObject>& out) const;
    void AppendDropRecords(int mapId, std::vector<StashedObject>& out) const;
    // The thrown item the seam's object names, when the manager holds it.
    CObjItemThrow* FindThrownItem(CObj* thrown) const;
    // The festival prop and thrown-item halves of ReleasePotModels.
    void ReleaseFestivalProps();
    void ReleaseThrownItems();

    // Members of the display, in their order.
    std::array<CAppModel*, kCells> m_cellModels{};
    std::array<std::unique_ptr<CAppModel>, kSeasonSets * kStageColumns * kCropRows> m_cropModels;
    std::array<std::unique_ptr<CAppModel>, kMineModels> m_mineModels;
    ObjectSets m_sets;
    std::array<HoneySlot, kHoneySlots> m_honeySlots{};
    std::array<CObjMole*, kMoleSlots> m_moles{};
    std::array<std::unique_ptr<CAppModel>, kSwayModels> m_swayModels;
    std::bitset<kDrawGroups> m_groups;
    std::unique_ptr<CAppModel> m_shadowModel;
    uint32_t m_shadowCount = 0;
    std::array<std::unique_ptr<CAppModel>, kSoilModels> m_soilModels;
    std::array<uint32_t, kSoilModels> m_soilCounts{};
    std::deque<std::pair<float, float>> m_neighbourOffsets;
    std::array<uint32_t, kCropRows * kStageColumns> m_cropCounts{};
    std::array<uint32_t, kMineModels> m_mineCounts{};
    bool m_cellChanged = false;
    bool m_night = false;
    std::unique_ptr<InstanceBuffer> m_shadowBuffer;
    std::array<std::unique_ptr<InstanceBuffer>, kSoilModels> m_soilBuffers;
    std::array<std::unique_ptr<InstanceBuffer>, kCropRows * kStageColumns> m_cropBuffers;
    std::array<std::unique_ptr<InstanceBuffer>, kMineModels> m_mineBuffers;
    std::vector<GrassWalker> m_grassWalkers;
    std::deque<GrassSway> m_grassSways;
    int32_t m_nextSwaySlot = 0;

    // The frame's copies of the record.
    std::vector<FieldCellState> m_tiles;
    std::vector<int32_t> m_mineCells;
    int32_t m_mineColumns = 0;
    int32_t m_mineRows = 0;
    int32_t m_mapId = -1;

    std::unique_ptr<StashLists> m_stash;
};

// The model file ("….zem") of festival table row `kind`, 0..65; empty for
// another kind. The field background places the props' collision by it.
std::string GetFestivalModelName(int kind);

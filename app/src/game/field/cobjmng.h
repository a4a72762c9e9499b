#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class CAppModel;
class CBgModel;
class CHit;
class CObj;
struct WorldPos;
namespace pel {
class CContext;
}

namespace FARMMAIN::MAP {
struct CollisionMapView;
}

// One action of a mole; entered when it becomes the mole's current
// action and left when another takes over.
class CMoleAction {
public:
    enum Kind : int { kDigUp = 0, kStop = 1, kDigDown = 2, kStrikeDown = 3 };

    explicit CMoleAction(int kind) : m_kind(kind) {}
    virtual ~CMoleAction() = default;

    int GetKind() const { return m_kind; }
    virtual void Enter() {}
    virtual void Leave() {}

private:
    int m_kind;
};

// A mole of the field: its model's motions and its list of actions.
class CObjMole {
public:
    virtual ~CObjMole() = default;

    virtual bool IsMotionPlaying(int /*motion*/) const { return false; }
    void AddAction(std::unique_ptr<CMoleAction> action) { m_actions.push_back(std::move(action)); }
    // The first action of `kind` becomes current: the current one is left,
    // the new one entered. Without an action of the kind nothing changes.
    void SwitchAction(int kind);
    CMoleAction* GetCurrentAction() const { return m_current; }

private:
    std::vector<std::unique_ptr<CMoleAction>> m_actions;
    CMoleAction* m_current = nullptr;
};

// The field object manager as the rules reach it. Until the manager itself
// is built this is its seam: no instance exists, so callers skip it. Tests
// register a fake derived from it.
class CObjMng {
public:
    virtual ~CObjMng() = default;

    // Null pointer: no field object manager.
    static CObjMng* GetInstance();
    static void SetInstance(CObjMng* mng);
    // Makes the manager when there is none. It lives until the process
    // ends.
    static void Create();

    // Forgets what the manager keeps for one day only.
    virtual void ResetForNewDay() {}
    // Gives every stashed item of `key` a grid place, five to a row, from
    // (column, row).
    virtual void ArrangeStashedItems(int, int, int) {}
    // Draw switches 0..8.
    virtual void SetFlag(int, bool) {}
    virtual bool TestFlag(int) const { return true; }
    // Shows or hides the honey of honey tree 0..4 (others use tree 0).
    virtual void SetHoneyVisible(int, bool) {}
    // Whether an object of the item is kept stashed for another map.
    virtual bool FindByKey(int) const { return false; }
    // The live item object of the item on the current field, or null.
    virtual CObj* FindLiveItem(int) const { return nullptr; }
    // Shows or hides the node of that name in every field-object model
    // (the middle name is not used).
    virtual void SetModelNodeVisible(bool, const char*, const char*) {}
    // Field object `index` of the manager's list keeps x and z and takes
    // `height` as its y.
    virtual void SetObjectHeight(int, float) {}

    // Map changes: the live objects and dropped items of a map kept under
    // its id, and made again on its next load.
    virtual void StashObjects(int /*mapId*/) {}
    virtual void StashDropItems(int /*mapId*/) {}
    virtual void RestoreObjects(int /*mapId*/) {}
    virtual void RestoreDropItems(int /*mapId*/, const FARMMAIN::MAP::CollisionMapView&, CBgModel*) {}
    virtual void ReleaseListModels() {}
    virtual void ReleaseTreeModels() {}
    virtual void ReleasePotModels() {}
    virtual void ReleaseHoneyModels() {}
    virtual void ReleaseAllCellModels() {}
    virtual void ReleaseCellModel(int /*i*/, int /*j*/) {}
    virtual void ReleaseFixedModels() {}
    virtual void ReleaseMoleModels() {}
    // The mole of slot 0..3, null while it has none.
    virtual CObjMole* GetMole(int /*slot*/) { return nullptr; }
    virtual void HideDecorationModels() {}
    // A decoration model of the kind at the position; a placed object's
    // model of the kind for the season. Null when none is made.
    virtual CAppModel* BuildPotModels(int /*kind*/, const WorldPos&, int /*flags*/) { return nullptr; }
    virtual CAppModel* BuildCellModels(int /*kind*/, int /*season*/, const WorldPos&) { return nullptr; }
    // Asks for the field's cell models to be made again.
    virtual void SetRebuildFlag() {}
    // A seasonal decoration of a stage's scene data; a honey tree of one,
    // with its collision (null when none was loaded).
    virtual void SpawnMapMob(std::span<const uint8_t> /*record*/) {}
    virtual void BuildTrees(std::span<const uint8_t> /*record*/, CHit* /*collision*/) {}

    // The tile and object actions of the field. The mole of slot 0..3 is
    // made with its four actions (CMoleAction kinds); null when none is.
    virtual CObjMole* SpawnMole(int /*slot*/, const WorldPos&) { return nullptr; }
    virtual void SpawnBall(int /*mapId*/, const WorldPos& /*position*/, const WorldPos& /*velocity*/) {}
    virtual void ReleaseBall() {}
    // The ball when it lies within reach of the position, else null.
    virtual CObj* FindBallNear(int /*mapId*/, const WorldPos&) { return nullptr; }
    // The item of the dropped-item model under the position, taken away;
    // 421 when none.
    virtual int TakeDropItemAt(const WorldPos&) { return 421; }
    virtual void SpawnItemAtPosition(int /*item*/, const FARMMAIN::MAP::CollisionMapView&, CBgModel*,
                                     const WorldPos&)
    {
    }
    virtual void ReleasePlacedModel(CAppModel*) {}
    // The model of field-object slot `slot`; the angle is in radians.
    virtual void SpawnDropItem(int /*slot*/, int /*item*/, const WorldPos&, float /*angle*/) {}
    virtual void ReleaseModel(int /*slot*/) {}

    // The field's frame and draws of the objects.
    virtual void Update(float /*dt*/) {}
    virtual void SetNight(bool /*night*/) {}
    virtual void DrawShadow(pel::CContext& /*context*/) {}
    virtual void DrawPreDepth(pel::CContext& /*context*/) {}
    virtual void Draw(pel::CContext& /*context*/) {}
    virtual void DrawSecondPass(pel::CContext& /*context*/) {}
    virtual void DrawBallSilhouette(pel::CContext& /*context*/) {}
};

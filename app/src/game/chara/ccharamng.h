#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/chara/ccharabase.h"
#include "sys/csingleton.h"

class CPlayer;
namespace pel {
class CArc;
class CContext;
class CCrossCThreadSync;
} // namespace pel

// The registry of the 3-D characters: it makes them, steps and draws them,
// finds them, and keeps the character archives and the tool cursor.
class CCharaMng : public pel::CSingleton<CCharaMng> {
public:
    // Builds a character of a code and type; null when it cannot.
    using Factory = std::function<std::unique_ptr<CCharaBase>(int32_t code, int32_t type)>;

    static constexpr int32_t kTypePlayer = 1;
    static constexpr int32_t kTypeTownsperson = 2;
    static constexpr int32_t kTypeDwarf = 3;
    static constexpr int32_t kTypeProp = 9;

    // The class the factory makes for a type and a code.
    enum class CharaClass { Player, NpcBase, Child, Velkimo, Holvik, Dwarf, Dummy, Horse, Hen, Cow, Wild, Dog, Plain };
    static CharaClass ChooseCharaClass(int32_t type, int32_t code);
    // A child's code (39 or 40) as the child record has it: 49 while it
    // is a baby.
    static int32_t ChildCode(int32_t code);
    // The character of the class the type and code choose, set up.
    static std::unique_ptr<CCharaBase> CreateChara(int32_t code, const CharaSpawn* spawn, int32_t charaId,
                                                   int32_t type, int32_t variant);

    CCharaMng();
    ~CCharaMng() override;

    // The list lock, taken and given back at once: a character's move
    // waits here for whoever holds the list, and holds nothing after.
    void TouchListLock();
    // The lock guarding the list and the spawn counter.
    pel::CCrossCThreadSync* GetListLock() const { return m_listLock; }

    // Creates the manager when there is none; Destroy deletes it.
    static void Create();
    static void Destroy();
    // The archives every manager keeps open for its whole life: tool and
    // item models, and the motions all characters share.
    static constexpr const char* kToolsArchive = "resource/chara/it_tools.lzs";
    static constexpr const char* kMotionArchive = "resource/chara/ch_motion_all.lzs";

    // The first player-controlled character that is the player itself;
    // null when none is.
    CPlayer* GetActivePlayer() const;
    // The tool cursor: the frame of small models that marks a tool's target
    // cells on the ground. Kind 1 (corners, edges and ends) or 2 (corners
    // doubled); any other kind loads nothing and answers false.
    bool LoadCursorModels(int32_t kind);
    void SetCursorVisible(bool on) { m_cursorVisible = on; }
    bool IsCursorEnabled() const { return m_cursorEnabled; }
    bool IsCursorVisible() const { return m_cursorVisible; }
    // The frame around two farm cells: the base cell plus each offset
    // turned for the facing (direction bits).
    void ShowToolCursor(CellOffset baseCell, CellOffset offsetA, CellOffset offsetB, int32_t facing,
                        bool firstCellMarked);
    // The frame around world points (the minimum, then the maximum).
    void ShowToolCursorWorld(const Eigen::Vector3f& pointA, const Eigen::Vector3f& pointB, bool firstCellMarked);
    // Places the cursor models; only while enabled and visible.
    void UpdateToolCursor();
    const std::array<Eigen::Vector3f, 4>& GetCursorCorners() const { return m_cursorCorners; }
    // One model of the frame; `shown` false leaves it undrawn.
    struct CursorModel {
        std::unique_ptr<CAppModel> model;
        bool shown = true;
    };
    // Kind 1: per side 21 edges; per corner one end. Kind 2: a second
    // model per corner.
    static constexpr int kCursorEdges = 21;
    const std::vector<CursorModel>& GetCursorModels() const { return m_cursorModels; }
    const CursorModel* GetCursorCorner(int i) const;
    const CursorModel* GetCursorEdge(int side, int k) const;
    const CursorModel* GetCursorExtra(int i) const;
    // Every character to the deferred release (this frame's draws may still
    // read them); the list and the cached player emptied.
    void RemoveAll();
    // The first id given next is 2 again, then RemoveAll: the map change
    // calls it before the new map's objects spawn their twins.
    void Reset();
    // Holds or releases every registered character.
    virtual void PauseAll();
    virtual void ResumeAll();
    // The frame of every registered character: command bits, state and
    // move for each in order, then each one's orientation step.
    virtual void PreUpdate();
    // Orientation kept while the map manager is frozen (an event runs).
    virtual void Update(float dt);
    // The first player-controlled character, kept as the cached player.
    CCharaBase* GetPlayer();
    CCharaBase* GetCachedPlayer() const { return m_cachedPlayer; }
    // The draws of the characters with the current camera, in list order.
    // Indoors unshadowed, else with the light; the tool cursor too while
    // it belongs to this pass.
    virtual void DrawCharacters(pel::CContext& context);
    // Into the shadow map, through the light's matrices.
    virtual void DrawShadowMap(pel::CContext& context);
    // The held and attached models.
    virtual void DrawSecondPass(pel::CContext& context);
    // Only the player and the ridden horse (key 58) show through walls.
    virtual void DrawSilhouettes(pel::CContext& context);
    // The tool cursor when it is not drawn with the characters.
    virtual void DrawToolCursorOverlay(pel::CContext& context);
    static constexpr int32_t kHorseKey = 58;
    // The tool cursor is drawn with the characters, not in the overlay.
    virtual bool IsCursorInCharaPass() const { return m_cursorInCharaPass; }

    // The hook through which tests bring their own characters in place of
    // CreateChara; an empty one gives CreateChara back.
    void SetFactory(Factory factory) { m_factory = std::move(factory); }
    const Factory& GetFactory() const { return m_factory; }
    // A new character with the next id, placed and registered; the
    // registry owns it. Null when the test hook gives none. `variant`
    // selects the model variant (the player's costume).
    CCharaBase* SpawnChara(int32_t code, int32_t unused, int32_t type, const CharaVector& position, float yaw,
                           int32_t variant = 0);
    // The same standing at the origin, without a spawn record.
    CCharaBase* SpawnCharaAtOrigin(int32_t code, int32_t unused, int32_t type);
    // Unregisters a character and deletes it when the registry owns it.
    void DeleteChara(CCharaBase* chara);

    // Whether the pointer names a registered character; false for null.
    bool Contains(const CCharaBase* chara) const;
    CCharaBase* FindByCharaId(int32_t key) const;
    // Every registered character, in registration order.
    const std::vector<CCharaBase*>& GetRegistered() const { return m_charas; }
    CCharaBase* FindByCode(int32_t code) const;
    int32_t CountByKind(int32_t type) const;

    // The registered character with `key` as its map object index, null
    // when none is; not owned.
    CCharaBase* FindByKey(int key) const;

    // The character archives opened so far, by resource path without
    // ".lzs"; the manager owns them.
    pel::CArc* FindArchive(const std::string& path) const;
    void AddArchive(const std::string& path, pel::CArc* archive);
    size_t GetArchiveCount() const { return m_archives.size(); }
    // Takes every archive whose path contains `text` out of the list and
    // deletes it when asked; the ones not deleted are handed back.
    std::vector<std::unique_ptr<pel::CArc>> RemoveArchivesByName(const std::string& text, bool deleteToo);

private:
    CCharaBase* Spawn(int32_t code, int32_t type, const CharaVector& position, float yaw, int32_t variant,
                      bool withRecord);

    struct Archive {
        std::string path;
        pel::CArc* archive = nullptr;
    };

    void DrawToolCursor(pel::CContext& context);

    pel::CCrossCThreadSync* m_listLock = nullptr;
    Factory m_factory;
    // The first id given is 2.
    int32_t m_spawnCounter = 1;
    CCharaBase* m_cachedPlayer = nullptr;
    std::vector<CCharaBase*> m_charas;
    std::vector<std::unique_ptr<CCharaBase>> m_owned;
    std::vector<Archive> m_archives;

    int32_t m_cursorKind = 0;
    bool m_cursorEnabled = false;
    bool m_cursorVisible = false;
    bool m_cursorInCharaPass = false;
    bool m_cursorFirstCellMarked = false;
    std::array<Eigen::Vector3f, 4> m_cursorCorners{};
    // Corners 0..3 first; kind 1 then 84 edges (side by side) and 4 ends,
    // kind 2 four second corners.
    std::vector<CursorModel> m_cursorModels;
};

// The active 3-D player of the registered manager; null without one.
inline CPlayer* GetActivePlayer()
{
    CCharaMng* mng = CCharaMng::GetInstance();
    return mng != nullptr ? mng->GetActivePlayer() : nullptr;
}

#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <Eigen/Core>

#include "sys/sound/ccrosssound.h"
#include "ui/scene/cruibasescene.h"

class CAppCamera;
class CCharaBase;
class CTitleBgModel;

namespace pel {
class CArcLoader;
class CContext;
} // namespace pel

// The 3-D town behind the title menu: a strip of farmland tiles under a
// sky, townspeople and farm animals in groups along it, one of four
// characters who walks out with a dog while the camera follows, the title
// music, and four frame passes of its own in place of the main game's.
// The title moves it through its phases; it puts back what it changed
// when it goes.
class CTitle3DScene : public CRUIBaseScene {
public:
    EIGEN_MAKE_ALIGNED_OPERATOR_NEW

    static constexpr int kTaskId = 3103;
    static constexpr int kPriority = 100;
    static constexpr const char* kArchive = "resource/map/titlemap.lzs";
    static constexpr const char* kGroundImage = "titlebg.zem";
    static constexpr const char* kSkyImage = "titlebg_sky.zem";
    static constexpr const char* kTreeImage = "titlebg_tree.zem";
    static constexpr const char* kGroundCollision = "col_titlebg.ctc";
    static constexpr int32_t kGroundCollisionKind = 11;
    static constexpr int32_t kTitleMusic = 56;
    static constexpr float kTileWidth = 600.0f;
    // Characters farther than this from the eye along x are not drawn.
    static constexpr float kDrawRange = 180.0f;
    static constexpr int32_t kWalkerCandidates = 4;
    static constexpr int32_t kDogs = 10;
    static constexpr int32_t kPacerCode = 20;
    // The frame passes, the keys of the main game's.
    static constexpr uint32_t kShadowKey = 0x100C8;
    static constexpr uint32_t kShadowBlurKey = 0x200C8;
    static constexpr uint32_t kSceneKey = 0x300C8;
    static constexpr uint32_t kPostKey = 0x400C8;

    // 0 the title waits, 1 title view, 2 idle, 3 walk, 4 walk done, 5 reset
    // with new picks, 6 reset, 7 just made.
    enum Phase : int32_t {
        kPhaseWait = 0,
        kPhaseTitleView = 1,
        kPhaseIdle = 2,
        kPhaseWalk = 3,
        kPhaseWalkDone = 4,
        kPhaseResetNewPicks = 5,
        kPhaseReset = 6,
        kPhaseCreated = 7,
    };

    CTitle3DScene();
    ~CTitle3DScene() override;

    static pel::CTask* Construct();

    void Update(float seconds) override;
    void OnLoaded() override;

    // A phase other than the current one; one without work of its own
    // keeps the work running.
    void SetPhase(int32_t phase);
    int32_t GetPhase() const { return m_phase; }
    int32_t GetPhaseStep() const { return m_phaseStep; }
    // Before the archive has loaded: the title comes back from a finished
    // game, and the scene starts idle with the music.
    void SetReturned(bool on) { m_returned = on; }

    // Uniform picks among the first n characters (n of 0 or less: the
    // count kept) and among the dogs behind them.
    void PickWalker(int32_t count);
    void PickDog(int32_t count);

    // The frame passes; the device's context.
    void RenderShadowPass(pel::CContext& context);
    void RenderShadowBlur(pel::CContext& context);
    void RenderScenePass(pel::CContext& context);
    void RenderPostChain(pel::CContext& context);

    CAppCamera* GetSceneCamera() const { return m_camera.get(); }
    const Eigen::Vector3f& GetEye() const { return m_eye; }
    const Eigen::Vector3f& GetTarget() const { return m_target; }
    void SetEye(const Eigen::Vector3f& eye) { m_eye = eye; }
    const std::vector<CCharaBase*>& GetCharacters() const { return m_charas; }
    const std::vector<std::unique_ptr<CTitleBgModel>>& GetGroundTiles() const { return m_ground; }
    const std::vector<std::unique_ptr<CTitleBgModel>>& GetSkyTiles() const { return m_sky; }
    const std::vector<std::unique_ptr<CTitleBgModel>>& GetTrees() const { return m_trees; }
    CCharaBase* GetWalker() const { return m_walker; }
    CCharaBase* GetDog() const { return m_dog; }
    CCharaBase* GetPacer() const { return m_pacer; }
    int32_t GetWalkerPick() const { return m_walkerPick; }
    int32_t GetDogPick() const { return m_dogPick; }
    int32_t GetDogRoutine() const { return m_dogRoutine; }
    bool IsPanning() const { return m_pan; }
    uint32_t GetMusicHandle() const { return m_musicHandle; }

private:
    using PhaseFn = void (CTitle3DScene::*)();

    static PhaseFn PhaseFunction(int32_t phase);
    void PhaseTitleView();
    void PhaseIdle();
    void PhaseWalk();
    void PhaseWalkDone() {}
    void PhaseResetNewPicks();
    void PhaseReset();
    void ResetWalk(bool newPicks);
    void StepWalker();
    void UpdateDog();
    void StepPacer();
    void StepPan();
    void StartMusic();
    void DrawScene(pel::CContext& context);
    void CreateScenery();
    void CreateCharacters();
    void StepCharacters();
    void Wrap();

    std::vector<std::unique_ptr<CTitleBgModel>> m_ground;
    std::vector<std::unique_ptr<CTitleBgModel>> m_sky;
    std::vector<std::unique_ptr<CTitleBgModel>> m_trees;
    std::vector<CCharaBase*> m_charas;
    std::unique_ptr<CAppCamera> m_camera;
    Eigen::Vector3f m_eye = Eigen::Vector3f::Zero();
    Eigen::Vector3f m_target = Eigen::Vector3f::Zero();
    int32_t m_phase = kPhaseWait;
    int32_t m_phaseStep = 0;
    PhaseFn m_phaseFn = nullptr;
    CCharaBase* m_walker = nullptr;
    int32_t m_walkerCandidates = 0;
    int32_t m_walkerPick = -1;
    CCharaBase* m_dog = nullptr;
    int32_t m_dogs = 0;
    int32_t m_dogPick = -1;
    int32_t m_dogRoutine = 0;
    int16_t m_dogStep = 0;
    CCharaBase* m_pacer = nullptr;
    Eigen::Vector3f m_pacerStart = Eigen::Vector3f::Zero();
    int32_t m_pacerOn = 0;
    int16_t m_pacerStep = 0;
    bool m_pan = false;
    bool m_returned = false;
    uint32_t m_musicHandle = pel::kNoSoundHandle;
    int32_t m_savedDofSwitch = 0;
    float m_savedScrollStep[3] = {};
    // The title's archive: the scenery's images and the characters' extra
    // motions point into it.
    pel::CArcLoader* m_loader = nullptr;
};

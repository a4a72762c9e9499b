#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <Eigen/Core>

#include "game/minigame/cminigamecam.h"
#include "render/camera/cuicamera.h"
#include "storage/script/cscripthelpertask.h"
#include "ui/cuimanager.h"
#include "ui/cuimodel.h"

class CCharaBase;
class CMgObj;
class CMgPlayer;
class CMinigameBg;
class CMinigameResultWindow;
class CMinigameTutorialWindow;
namespace pel {
class CTPeater;
class CTexture;
} // namespace pel

// The clips of the shared countdown layout; the user value is the node
// the clip shows.
inline constexpr const char* kCountdownModel = "countdown.zem";
inline constexpr pel::UIClipDef kMinigameBannerClips[] = {
    {"Open", 0, 10, 0, 0, kCountdownModel},
    {"Open_E", 10, 10, 1, 0, kCountdownModel},
    {"Close", 490, 500, 0, 0, kCountdownModel},
    {"Countdown_3", 20, 50, 0, 2, kCountdownModel},
    {"Countdown_3_E", 50, 50, 1, 2, kCountdownModel},
    {"Countdown_2", 80, 110, 0, 4, kCountdownModel},
    {"Countdown_2_E", 110, 110, 1, 4, kCountdownModel},
    {"Countdown_1", 140, 170, 0, 6, kCountdownModel},
    {"Countdown_1_E", 170, 170, 1, 6, kCountdownModel},
    {"Countdown_Start", 200, 230, 0, 8, kCountdownModel},
    {"Countdown_Start_E", 230, 230, 1, 8, kCountdownModel},
    {"Pause", 240, 260, 0, 10, kCountdownModel},
    {"Pause_E", 260, 260, 1, 10, kCountdownModel},
    {"Finish", 280, 310, 0, 12, kCountdownModel},
    {"Finish_E", 310, 310, 1, 12, kCountdownModel},
    {"Record", 320, 350, 0, 14, kCountdownModel},
    {"Record_E", 350, 350, 1, 14, kCountdownModel},
    {"Failed", 360, 390, 0, 25, kCountdownModel},
    {"Failed_E", 390, 390, 1, 25, kCountdownModel},
};
inline constexpr int kMinigameBannerClipCount = 19;

struct MinigameBgEntry {
    float cameraDistance = 0.0f;
    std::unique_ptr<CMinigameBg> bg;
};

struct MinigameEffectEntry {
    int32_t id = 0;
    pel::CTPeater* effect = nullptr;
    Eigen::Vector3f rotation = Eigen::Vector3f::Zero();
    Eigen::Vector3f localPosition = Eigen::Vector3f::Zero();
};

struct MinigameChara {
    std::unique_ptr<CCharaBase> chara;
    Eigen::Vector3f localPosition = Eigen::Vector3f::Zero();
    int32_t lookupId = 0;
};

struct CMinigameBanner {
    int32_t state = 0;
    int32_t clip = 0;
};

struct CMinigameQuestion {
    static constexpr int32_t kNoKind = 4;
    static constexpr int32_t kNoPortrait = 235;
    static constexpr int32_t kNoMessage = 38000011;
    bool active = false;
    int32_t step = 0;
    int32_t kind = kNoKind;
    int16_t result = -1;
    int32_t portrait = kNoPortrait;
    int32_t messageId = kNoMessage;
};

// The base of the 3-D minigame tasks: what a game shows (characters, two
// background layers, props, effects, layout models and a display model),
// the world scroll that moves them, the camera, the countdown banner, the
// pause, the yes/no question, and the field's state saved at the start and
// given back once at the end. It registers in the minigame manager, through
// which the main game draws it.
class CMinigame : public pel::CScriptHelperTask {
public:
    EIGEN_MAKE_ALIGNED_OPERATOR_NEW

    static constexpr int32_t kNoArea = 99;
    static constexpr int kPauseButton = 5;
    static constexpr uint16_t kMaxScore = 9999;
    // Banner nodes: the frame, the words, the four digits (ones first).
    static constexpr int kDigitNodes[4] = {18, 20, 22, 24};

    // The games pass true (the banner, the common archive and no cloud
    // shadow); the number cards false.
    explicit CMinigame(bool commonSet);
    ~CMinigame() override;

    void Update(float dt) override;
    void DrawScene(pel::CContext& context, const Eigen::Matrix4f& viewProjection,
                   const Eigen::Matrix4f& view) override;
    void OnInputDeviceChanged() override;
    virtual void DrawUI(pel::CContext& context, const Eigen::Matrix4f& viewProjection);
    virtual bool IsModalOpen() const { return false; }
    virtual void DrawShadow(pel::CContext& context);

    // Gives the field back; once.
    void RestoreField();
    bool IsRestored() const { return m_restored; }

    // Archives: false when it opened; true (nothing opened) when one of
    // the path is held already.
    bool LoadArchive(const std::string& path);
    bool LoadMinigameArchive(const std::string& name);
    bool LoadCharaArchive(int32_t charaId);
    bool LoadCharaArchiveForKind(int32_t kind);
    static int32_t CharaIdForKind(int32_t kind);
    // The player's model code by the record's first int and design byte.
    static int32_t PlayerModelId(int32_t firstField, int32_t design);

    // Characters, placed every frame at their local position plus the world
    // scroll minus the origin.
    CCharaBase* AddChara(int32_t charaId, const Eigen::Vector3f& localPosition, int32_t lookupId, int32_t variant);
    CCharaBase* AddCharaForKind(int32_t kind, const Eigen::Vector3f& localPosition, int32_t lookupId);
    CMgPlayer* AddPlayer(const Eigen::Vector3f& localPosition, int32_t lookupId);
    CMgPlayer* AddMgPlayer(const std::string& modelFile, const Eigen::Vector3f& localPosition, int32_t lookupId);
    CCharaBase* FindCharaByLookupId(int32_t id) const;

    // Backgrounds.
    CMinigameBg* LoadBgModel(const std::string& name, bool farLayer);
    CMinigameBg* AddBgModel(const std::string& name, const Eigen::Vector3f& localPosition, bool farLayer);
    void BuildScrollingBg(const std::string& panel, const std::string* farPanel);
    void ScrollWorld(const Eigen::Vector3f& move);

    // Props.
    CMgObj* AddObjectById(int32_t item, const Eigen::Vector3f& localPosition);
    CMgObj* AddObject(const std::string& name, const Eigen::Vector3f& localPosition);
    void RemoveObject(CMgObj* prop);

    // The effect's id, or -1 when no effect has the name.
    int32_t SpawnEffectByName(const std::string& name, const Eigen::Vector3f& localPosition,
                              const Eigen::Vector3f& rotation, const Eigen::Vector3f& colour, float scale);

    void SetupCamera(float distance, float pitch, float yawDegrees);

    // Banner.
    void OpenBanner(bool countdown);
    void ShowFinish();
    void ShowResult(uint16_t score);
    void ShowFailure();
    void ShowPause();
    void CloseBanner() { m_banner.state = 17; }
    bool IsBannerActive() const { return m_banner.state != 0; }
    void ResetBanner() { m_banner.state = 0; }
    void ShowBannerNode(int clip);
    void HideBannerNodes();
    bool UpdateBanner();
    int32_t GetBannerState() const { return m_banner.state; }
    int32_t GetBannerClip() const { return m_banner.clip; }

    // Pause on game button 5 while allowed; the paused flag.
    bool TogglePause();

    // Question.
    void AskQuestion(int32_t kind, int32_t portrait);
    int16_t GetQuestionResult() const { return m_question.active ? int16_t(-1) : m_question.result; }
    int32_t ResetQuestion();
    void UpdateQuestion();

    bool IsTutorialOpen() const;

    // Read by the main game, the manager and tests.
    pel::CUICamera& GetUICamera() { return m_uiCamera; }
    CMinigameCam& GetCamera() { return m_camera; }
    pel::CUIModel* GetBannerModel() const { return m_bannerModel; }
    const std::vector<MinigameChara>& GetCharas() const { return m_charas; }
    const std::vector<MinigameBgEntry>& GetNearLayer() const { return m_nearLayer; }
    const std::vector<MinigameBgEntry>& GetFarLayer() const { return m_farLayer; }
    const std::vector<std::unique_ptr<CMgObj>>& GetProps() const { return m_props; }
    const std::vector<MinigameEffectEntry>& GetEffects() const { return m_effects; }
    const std::vector<std::unique_ptr<pel::CUIModel>>& GetLayoutModels() const { return m_layoutModels; }
    CMinigameTutorialWindow* GetTutorialWindow() const { return m_tutorialWindow.get(); }
    const CMinigameQuestion& GetQuestion() const { return m_question; }
    bool IsPaused() const { return m_paused; }

    // The layout model `file` from the open archives, added to the list;
    // null when no archive holds it.
    pel::CUIModel* AddLayoutModel(const std::string& file);

    bool m_pauseAllowed = false;
    bool m_noBgShadow = false;
    float m_parallax = 1.0f;
    Eigen::Vector3f m_cameraTarget = Eigen::Vector3f::Zero();
    Eigen::Vector3f m_worldScroll = Eigen::Vector3f::Zero();
    Eigen::Vector3f m_farScroll = Eigen::Vector3f::Zero();
    Eigen::Vector3f m_origin = Eigen::Vector3f::Zero();
    Eigen::Vector3f m_centring = Eigen::Vector3f::Zero();
    float m_wrapLow = 0.0f;
    float m_wrapHigh = 0.0f;
    float m_wrapStep = 0.0f;
    bool m_wrap = false;
    std::unique_ptr<pel::CUIModel> m_displayModel;
    std::unique_ptr<pel::CUIManager> m_uiManager = std::make_unique<pel::CUIManager>();
    std::unique_ptr<CMinigameTutorialWindow> m_tutorialWindow;
    std::unique_ptr<CMinigameResultWindow> m_resultWindow;

protected:
    // Plays banner clip `index` from its first frame and shows its node.
    void PlayBannerClip(int index, bool showNode);
    bool BannerClipEnded() const;
    // The texture `name` into the banner's material `material`; nothing
    // when either is missing.
    void SetBannerTexture(const char* material, pel::CTexture* texture);
    void SetWordTexture(const char* word, const char* material);

    bool m_restored = false;
    float m_savedDof[4] = {};
    pel::CTexture* m_savedCloud = nullptr;
    bool m_cloudSaved = false;
    pel::CUIModel* m_bannerModel = nullptr;
    std::vector<MinigameChara> m_charas;
    std::vector<MinigameBgEntry> m_nearLayer;
    std::vector<MinigameBgEntry> m_farLayer;
    std::vector<std::unique_ptr<CMgObj>> m_props;
    std::vector<MinigameEffectEntry> m_effects;
    std::vector<std::unique_ptr<pel::CUIModel>> m_layoutModels;
    std::vector<std::string> m_archivePaths;
    int32_t m_savedArea = 0;
    bool m_paused = false;
    bool m_cameraOverride = false;
    CMinigameCam m_camera;
    pel::CUICamera* m_rememberedCamera = nullptr;
    pel::CUICamera m_uiCamera;
    CMinigameBanner m_banner;
    CMinigameQuestion m_question;
};

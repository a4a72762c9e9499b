// The application system: start-up of archives, texts, passes, sound and saves; deferred releases.
#include "sys/appsystem/cpelappsystem.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <new>
#include <random>
#include <thread>

#include "game/chara/ccharamng.h"
#include "game/field/cobjmng.h"
#include "game/field/ctaskbg.h"
#include "game/field/ctaskmaingame.h"
#include "game/talk/cadvbitmapfont.h"
#include "game/talk/cmessage.h"
#include "game/talk/cmodmng.h"
#include "effect/ceffectmng.h"
#include "geom/mathkit.h"
#include "render/manager/crtmanager.h"
#include "render/manager/crenderscreenshot.h"
#include "render/model/cappmodel.h"
#include "render/post/cpostrenderbase.h"
#include "render/post/postchain.h"
#include "render/post/cshadowmap.h"
#include "render/post/csilhouette.h"
#include "render/texture/ctexture.h"
#include "storage/arc/carc.h"
#include "storage/arc/carcmng.h"
#include "storage/playdata/cplaydata.h"
#include "storage/playdata/playdatalinks.h"
#include "storage/resource/resourcepath.h"
#include "storage/savefile/cwinsave.h"
#include "storage/savefile/slotfiles.h"
#include "sys/appsystem/pendingservices.h"
#include "sys/appsystem/shaderpreload.h"
#include "sys/config/cconfigmng.h"
#include "sys/input/ccontrollerold.h"
#include "sys/input/cperipheral.h"
#include "sys/input/ctouch.h"
#include "sys/sound/ccrosssound.h"
#include "sys/sound/gamesound.h"
#include "sys/steam/steamservices.h"
#include "sys/task/ctaskmng.h"
#include "sys/releasedeferred.h"
#include "sys/thread/cthreadbase.h"
#include "sys/thread/cwinthreadsync.h"
#include "ui/ckeyiconmng.h"
#include "ui/crmenudata.h"
#include "sys/base/log.h"

namespace {

using Clock = std::chrono::steady_clock;
using Lock = pel::ScopedSyncLock<pel::CCrossCThreadSync>;

constexpr int kReleasePassMs = 33;
constexpr int kFieldMessageTaskId = 10001;
constexpr uint64_t kFieldMessageRequest = 1436;

std::mutex g_settingsMutex;
CPelAppSystem::StartupLimits g_limits;
CPelAppSystem::EntropySource g_entropy;

struct ResidentArchive {
    const char* name;
    bool backslashes;
};

constexpr ResidentArchive kResidentArchives[] = {
    {"common/common.lzs", false},
    {"debug/debug_data.lzs", true},
    {"resource/particle/particle_common.lzs", false},
    {"resource/item/item_data.lzs", true},
    {"resource/ui/ui_data.lzs", true},
    {"resource/ui/ui_common_data.lzs", true},
    {"resource/ui/bustup_data.lzs", true},
    {"resource/ui/itemlist_data.lzs", true},
    {"resource/ui/font_data.lzs", true},
    {"resource/map/scene_data.lzs", false},
};

void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

uint32_t DrawEntropy()
{
    {
        // Called in place: a copy would not keep the source's own state.
        std::lock_guard lock(g_settingsMutex);
        if (g_entropy) {
            return g_entropy();
        }
    }
    try {
        static std::random_device device;
        return device();
    } catch (...) {
        // No device: the clock still differs from run to run.
        return uint32_t(Clock::now().time_since_epoch().count());
    }
}

void PreloadShaders()
{
    const std::string folder = pel::GetResourcePath("resource/shader/", true);
    if (folder.empty()) {
        return;
    }
    std::vector<std::string> names;
    pel::ListResourceFiles(names, folder, "_vs.fxo");
    const auto plans = PlanShaderPrograms(folder, names,
                                          [](const std::string& path) { return pel::ResourceFileExists(path, true); });
    for (const ShaderProgramPlan& plan : plans) {
        appsystem_pending::LoadShaderProgram(plan);
    }
}

// The option links of what this object owns.
void LinkAntiAlias(bool enabled, int mode, bool flag)
{
    CPelAppSystem* system = CPelAppSystem::GetInstance();
    if (pel::CSMAARender* smaa = system ? system->GetSMAARender() : nullptr) {
        smaa->m_enabled = enabled ? 1 : 0;
        if (enabled) { // off keeps the preset and the edge mode
            smaa->m_preset = mode;
            smaa->m_edgeMode = flag ? 1 : 0;
        }
    }
}

void LinkDof(int on)
{
    if (CPelAppSystem* system = CPelAppSystem::GetInstance()) {
        system->SetDofSwitch(on != 0);
    }
}

void LinkShadowQuality(int quality)
{
    if (CShadowMap* map = CShadowMap::GetInstance()) {
        map->SetQuality(quality);
    }
}

} // namespace

void CPelAppSystem::SetStartupLimits(const StartupLimits& limits)
{
    std::lock_guard lock(g_settingsMutex);
    g_limits = limits;
}

CPelAppSystem::StartupLimits CPelAppSystem::GetStartupLimits()
{
    std::lock_guard lock(g_settingsMutex);
    return g_limits;
}

void CPelAppSystem::SetEntropySource(EntropySource source)
{
    std::lock_guard lock(g_settingsMutex);
    g_entropy = std::move(source);
}

CPelAppSystem::CPelAppSystem()
{
    m_mutex = pel::CreateSyncObject(0, "CPelAppSystem_Mutex_Sync");
    m_stop = 0;
    m_releaseThread = new (std::nothrow) pel::CThreadBase;
    if (m_releaseThread != nullptr && m_mutex != nullptr) {
        m_releaseThread->Create("CPelAppSystem::", &CPelAppSystem::ReleaseThreadMain, 128, 0x4000);
        m_releaseThreadRunning = true;
        if (m_releaseThread->Start(0, this) != 0) {
            m_releaseThreadRunning = false;
        }
    }
    StageReleaser stage;
    stage.model = [](CBgModel* model) {
        if (CPelAppSystem* system = CPelAppSystem::GetInstance()) system->ReleaseLater(model);
        else delete model;
    };
    stage.archive = [](pel::CArc* archive) {
        if (CPelAppSystem* system = CPelAppSystem::GetInstance()) system->ReleaseLater(archive);
        else delete archive;
    };
    SetStageReleaser(stage);
    pel::SetPostChainSource([] {
        const CPelAppSystem* system = CPelAppSystem::GetInstance();
        return system != nullptr ? system->GetPostChain() : pel::PostChain{};
    });
    pel::SetDeferredReleaser([](const void* key, void* object, void (*destroy)(void*)) {
        if (CPelAppSystem* system = CPelAppSystem::GetInstance()) system->QueueRelease(key, object, destroy);
        else destroy(object);
    });
    // The named-blob archives give no size: a blob they answered could not
    // be bounded, so only "none" passes through.
    pel::SetEffectBlobFinder([](const char* name) {
        static_cast<void>(pel::FindArcBlob(name));
        return std::span<const uint8_t>{};
    });

    OpenResidentArchives();
    PreloadShaders();
    WaitForMessages();

    if (CRMenuData::GetInstance() == nullptr) new (std::nothrow) CRMenuData;
    if (CKeyIconMng::GetInstance() == nullptr) new (std::nothrow) CKeyIconMng;
    CCharaMng::Create();
    CObjMng::Create();
    if (CModMng::GetInstance() == nullptr) new (std::nothrow) CModMng;
    StartChangeColorThread();
    if (CRTManager::GetInstance() == nullptr) new (std::nothrow) CRTManager;

    CreatePostRenders();

    if (CShadowMap::GetInstance() == nullptr) new (std::nothrow) CShadowMap;
    if (CShadowMap* map = CShadowMap::GetInstance()) {
        map->SetUp(3);
        map->m_scrollStep[0] = 0.04f;
        map->m_scrollStep[1] = 0.0f;
        map->m_scrollStep[2] = 0.02f;
    }
    if (CSilhouette::GetInstance() == nullptr) new (std::nothrow) CSilhouette;
    if (CSilhouette* silhouette = CSilhouette::GetInstance()) {
        silhouette->SetUp(0);
    }

    if (pel::CConfigMng::GetInstance() == nullptr) new (std::nothrow) pel::CConfigMng;

    pel::SetTextureFallback(pel::FindTexture("tofu"));

    SetUpSound();

    if (pel::CControllerOld* pad = pel::GetFirstPad()) {
        CPlaydata* playdata = GetPlaydata();
        pad->m_rumbleSwitch = playdata == nullptr || playdata->Options().vibration == 0;
    }

    LoadSaveSlots();
    SeedRandom();
    RegisterPadCallbacks();
    LinkOptions(true);
}

CPelAppSystem::~CPelAppSystem()
{
    SetStageReleaser({});
    pel::SetPostChainSource(nullptr);
    CObjMng::Destroy();
    pel::SetDeferredReleaser(nullptr);
    pel::SetEffectBlobFinder(nullptr);
    if (pel::CControllerOld* pad = pel::GetFirstPad()) {
        if (pad->IsConnected() && pad->m_rumbleSwitch && pel::GetSteamInputType(0) == 0) {
            pad->StopRumble();
        }
    }

    delete CModMng::GetInstance();
    delete CShadowMap::GetInstance();
    StopChangeColorThread();
    delete CSilhouette::GetInstance();

    if (m_releaseThreadRunning) {
        m_stop = 1;
        while (m_stop.load() != 0) {
            SleepMs(1);
        }
    }
    delete m_releaseThread;
    m_releaseThread = nullptr;
    m_releaseThreadRunning = false;
    // From here on an object is destroyed when it is queued; whatever came
    // in after the thread's last pass (or with no thread) goes now.
    m_released = true;
    ReleaseQueued();

    pel::DeleteSyncObject(&m_mutex);

    LinkOptions(false);
    delete m_simpleTexture;
    delete m_preDepth;
    delete m_colorFilter;
    delete m_smaa;
    delete m_ssao;
    delete m_bloom;
    CRenderScreenShot::SetSceneColorHolder(nullptr);
    delete m_screen;
    delete m_blurD;
    delete m_blurC;
    delete m_blurB;
    delete m_blurA;
    // The pool goes with the post renders that draw into it.
    delete CRTManager::GetInstance();

    // Nobody else owns the resident archives; each leaves the archive
    // manager (when it still exists) as it goes.
    for (auto it = m_arcs.rbegin(); it != m_arcs.rend(); ++it) {
        delete *it;
    }
    m_arcs.clear();
}

void CPelAppSystem::QueueRelease(const void* key, void* object, void (*destroy)(void*))
{
    if (m_released || m_mutex == nullptr) {
        // Nothing will run another pass: destroy it here rather than leak.
        destroy(object);
        return;
    }
    Lock lock(m_mutex);
    auto same = [key](const Queued& q) { return q.key == key; };
    if (std::any_of(m_releaseList.begin(), m_releaseList.end(), same) ||
        std::any_of(m_releasing.begin(), m_releasing.end(), same)) {
        return;
    }
    m_releaseList.push_back({key, object, destroy});
}

void CPelAppSystem::ReleaseQueued()
{
    {
        Lock lock(m_mutex);
        m_releasing.swap(m_releaseList);
    }
    // Destroyed outside the lock: a destructor may queue further objects.
    for (const Queued& q : m_releasing) {
        q.destroy(q.object);
    }
    Lock lock(m_mutex);
    m_releasing.clear();
}

std::size_t CPelAppSystem::GetQueuedReleaseCount()
{
    Lock lock(m_mutex);
    return m_releaseList.size() + m_releasing.size();
}

void CPelAppSystem::ReleaseThreadMain(int, void* data)
{
    auto* self = static_cast<CPelAppSystem*>(data);
    while (self->m_stop.load() == 0) {
        self->ReleaseQueued();
        SleepMs(kReleasePassMs);
    }
    // The last pass, so that nothing queued before the stop is leaked.
    self->ReleaseQueued();
    self->m_stop = 0;
}

void CPelAppSystem::OpenResidentArchives()
{
    for (const ResidentArchive& entry : kResidentArchives) {
        const std::string path = pel::GetResourcePath(entry.name, entry.backslashes);
        if (pel::CArc* arc = new (std::nothrow) pel::CArc(path)) {
            m_arcs.push_back(arc);
        }
    }
}

void CPelAppSystem::WaitForMessages()
{
    CreateMessage();
    CMessage* message = CMessage::GetInstance();
    if (message != nullptr) {
        message->SetLanguage(-1);
    }
    CreateMessageFont();
    if (message == nullptr) {
        pel::log::Line("CPelAppSystem", "no message store; texts are unavailable");
        return;
    }
    const auto deadline = Clock::now() + std::chrono::milliseconds(GetStartupLimits().messageWaitMs);
    while (!message->IsReady()) {
        if (Clock::now() >= deadline) {
            pel::log::Line("CPelAppSystem", "message texts not loaded in time; going on without them");
            m_messagesAvailable = false;
            return;
        }
        SleepMs(1);
        if (pel::CArcMng* arcs = pel::CArcMng::GetInstance()) {
            arcs->Update();
        }
    }
    m_messagesAvailable = true;
}

void CPelAppSystem::CreatePostRenders()
{
    m_blurB = new (std::nothrow) pel::CBlurRender(1, 28);
    m_blurD = new (std::nothrow) pel::CBlurRender(1, 28);
    m_blurA = new (std::nothrow) pel::CBlurRender(3, 34);
    m_blurC = new (std::nothrow) pel::CBlurRender(1, 28);
    m_ssao = new (std::nothrow) pel::CSimpleSSAORender(1);
    m_smaa = new (std::nothrow) pel::CSMAARender;
    if (m_blurC != nullptr) {
        m_blurC->m_spread = 1.875f;
        m_blurC->m_falloff = 0.001f;
    }
    m_screen = new (std::nothrow) pel::CScreenRender(0);
    if (m_screen != nullptr) {
        m_screen->m_param0 = 1.0f;
        m_screen->m_param1 = 1.0f;
    }
    m_colorFilter = new (std::nothrow) pel::CColorFilterRender(0);
    m_preDepth = new (std::nothrow) pel::CPreDepthRender(0);
    m_bloom = new (std::nothrow) pel::CBloomRender(0);
    if (m_screen != nullptr) {
        m_screen->CreateStencilView();
        CRenderScreenShot::SetSceneColorHolder(&m_screen->GetSceneColorHolder());
    }
    if (m_bloom != nullptr && m_screen != nullptr) {
        m_bloom->SetInput(m_screen);
        m_bloom->SetStencilView(m_screen->GetStencilView());
    }
    m_simpleTexture = new (std::nothrow) pel::CSimpleTextureRender;
}

void CPelAppSystem::SetUpSound()
{
    pel::CCrossSound* sound = pel::GetSoundSystem();
    if (sound == nullptr) {
        return;
    }
    pel::CCrossSound::LoadBank(sound, "sound/win/SE.xwb", 1);
    if (CPlaydata* playdata = GetPlaydata()) {
        const SystemOption& options = playdata->Options();
        sound->SetMasterVolume(options.GetMasterVolume());
        sound->m_volume1 = options.GetSeVolume();
        sound->m_volume2 = options.GetBgmVolume();
    }
    sound->SetResetCallback(&ReplayBgm);
}

void CPelAppSystem::LoadSaveSlots()
{
    if (pel::CWinSave* save = pel::GetWinSave()) {
        pel::ReadSaveSlots(*save, GetStartupLimits().slotReadMs, "CPelAppSystem");
    }
}

void CPelAppSystem::SeedRandom()
{
    const uint32_t x = DrawEntropy();
    const uint32_t y = DrawEntropy();
    const uint32_t z = DrawEntropy();
    const uint32_t w = DrawEntropy();
    SetRandomSeed(x, y, z, w);
    std::mt19937_64 twister(DrawEntropy());
    const uint64_t skip = twister() % 65535u;
    for (uint64_t i = 0; i < skip; ++i) {
        Random();
    }
}

void CPelAppSystem::RegisterPadCallbacks()
{
    pel::CControllerOld* pad = pel::GetFirstPad();
    if (pad == nullptr) {
        return;
    }
    pel::RegisterSystemKeys();
    pad->m_keyboardHook = [](pel::PadStat_s& word) { pel::EmulatePadFromKeyboard(word); };
}

void CPelAppSystem::LinkOptions(bool link)
{
    pel::PlaydataLinks& links = pel::GetPlaydataLinks();
    links.setAntiAlias = link ? &LinkAntiAlias : nullptr;
    links.setDof = link ? &LinkDof : nullptr;
    links.setShadowQuality = link ? &LinkShadowQuality : nullptr;
}

void CPelAppSystem::SetDofSwitch(bool on)
{
    if (m_screen != nullptr) {
        m_screen->m_shaderVariant = on ? 1 : 0;
    }
}

bool CPelAppSystem::GetDofSwitch() const { return m_screen != nullptr && m_screen->m_shaderVariant != 0; }

pel::PostChain CPelAppSystem::GetPostChain() const
{
    pel::PostChain chain;
    chain.sceneBlur = m_blurB;
    chain.shadowBlur = m_blurA;
    chain.glowBlur = m_blurC;
    chain.antiAlias = m_smaa;
    chain.screen = m_screen;
    chain.colorFilter = m_colorFilter;
    chain.preDepth = m_preDepth;
    chain.bloom = m_bloom;
    chain.picture = m_simpleTexture;
    return chain;
}

void CPelAppSystem::CreateStencilView()
{
    if (m_screen != nullptr) {
        m_screen->CreateStencilView();
    }
}

void ShowFieldMessage(int messageId)
{
    CTaskMainGame* main = CTaskMainGame::GetInstance();
    if (main == nullptr) {
        return;
    }
    if (pel::CTask* task = pel::CTaskMng::FindTask(kFieldMessageTaskId)) {
        task->SetValue(3, messageId);
        task->SetValue(4, 0);
    }
    appsystem_pending::ShowMessage(main, kFieldMessageRequest, 0);
}

bool IsFieldMessageClosed()
{
    if (CTaskMainGame::GetInstance() == nullptr) {
        return true;
    }
    pel::CTask* task = pel::CTaskMng::FindTask(kFieldMessageTaskId);
    return task == nullptr || task->GetValue(4) != 0;
}

bool IsMoveKeyOverride(const pel::CControllerOld& keys, const uint8_t mapped[4], const uint8_t fixed[4])
{
    for (int i = 0; i < 4; ++i) {
        if (keys.IsKeyHold(fixed[i])) {
            return true;
        }
    }
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            if (mapped[i] == fixed[j]) {
                return true;
            }
        }
    }
    return false;
}

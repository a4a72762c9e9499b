// The game thread and the present thread: start-up, the frame loop, resizing and shutdown.
#include "sys/app/main/cth_appmain.h"

#include <clocale>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>

#include "game/field/ctaskbg.h"
#include "game/field/maingame/cmaingametask.h"
#include "game/chara/charaservices.h"
#include "game/chara/chit.h"
#include "game/field/ctaskmaingame.h"
#include "game/field/farmmodel.h"
#include "game/scenes/hud/cappearhpicon.h"
#include "game/scenes/hud/cincomescene.h"
#include "game/scenes/hud/cgameendscene.h"
#include "game/scenes/hud/cerrorscene.h"
#include "game/scenes/hud/cuipointingscene.h"
#include "game/scenes/menu/cmenuscene.h"
#include "game/scenes/notebook/cmybookscene.h"
#include "game/minigame/minigamescenes.h"
#include "game/scenes/mapview/applyfarmstate.h"
#include "game/scenes/mapview/ccalendarscene.h"
#include "game/scenes/mapview/ctaskallmapscene.h"
#include "game/scenes/mapview/ctaskfarmmapscene.h"
#include "game/scenes/mapview/ctaskfarmmapview.h"
#include "game/scenes/mapview/ctaskmapviewbg.h"
#include "game/scenes/shop/canimalshopscene.h"
#include "game/scenes/shop/cpondsscene.h"
#include "game/scenes/shop/cshopbasescene.h"
#include "game/scenes/shop/cshopcounterscenes.h"
#include "game/scenes/shop/cshopgrocerscene.h"
#include "game/scenes/shop/cshoppeddlerplazascene.h"
#include "game/scenes/shop/cshopsmithscene.h"
#include "game/scenes/shop/cshopwoodcutterscene.h"
#include "game/scenes/storage/ccookscene.h"
#include "game/scenes/storage/recipesetscene.h"
#include "game/scenes/storage/ccostumechangescene.h"
#include "game/scenes/storage/cordershelfscene.h"
#include "game/scenes/storage/crefrigeratorscene.h"
#include "game/scenes/storage/cshoppingboxscene.h"
#include "game/scenes/storage/ctoolboxscene.h"
#include "game/scenes/title/registertitlescenes.h"
#include "platform/gfx/errorbox.h"
#include "platform/input/sdlinput.h"
#include "platform/timer/ptimer.h"
#include "render/device/ccontext.h"
#include "render/device/cdevice.h"
#include "render/fade/ctaskfade.h"
#include "render/manager/crendermanager.h"
#include "render/manager/crenderscreenshot.h"
#include "render/manager/crtmanager.h"
#include "render/model/cappmodel.h"
#include "rules/map/livecharaservices.h"
#include "rules/state/livegamestateview.h"
#include "rules/state/livescenestate.h"
#include "rules/state/rulesmode.h"
#include "storage/arc/carcmng.h"
#include "storage/playdata/cplaydata.h"
#include "storage/playdata/playdatalinks.h"
#include "storage/resource/discpassword.h"
#include "storage/resource/loosefile.h"
#include "storage/resource/resbuffer.h"
#include "storage/resource/resourcepath.h"
#include "storage/savefile/csystemsave.h"
#include "storage/savefile/cwinsave.h"
#include "storage/savefile/savefolder.h"
#include "storage/scene/scenefactory.h"
#include "storage/script/cscriptmng.h"
#include "storage/script/gamecommands.h"
#include "sys/app/capplication.h"
#include "sys/app/cframehandoff.h"
#include "sys/app/cframetimer.h"
#include "sys/appsystem/ccrosserrorutility.h"
#include "sys/appsystem/cpelappsystem.h"
#include "sys/config/cconfigmng.h"
#include "sys/crash/crashreport.h"
#include "sys/input/ccontroller.h"
#include "sys/input/cperipheral.h"
#include "sys/input/ctextinput.h"
#include "sys/input/ctouch.h"
#include "sys/sound/ccrosssound.h"
#include "sys/sound/gamesound.h"
#include "sys/steam/csteamachieve.h"
#include "sys/steam/steamclient.h"
#include "sys/steam/steamservices.h"
#include "sys/task/ctaskmng.h"
#include "ui/checkquitrequest.h"
#include "ui/shopentry.h"
#include "sys/base/log.h"

namespace pel {

namespace {

std::mutex g_presentSlotMutex;
// The one owner of the present thread; empty while none runs.
std::thread PresentThreadHolder;

constexpr const char* kAchievementFile = "Achievements";
// The exit status of a run that found no content.
constexpr int kExitNoContent = 2;

void Step(const char* name)
{
    const AppMainHooks& hooks = GetAppMainHooks();
    if (hooks.step) hooks.step(name);
}

void ResizeStep(const char* name)
{
    const AppMainHooks& hooks = GetAppMainHooks();
    if (hooks.resizeStep) hooks.resizeStep(name);
}

template <class T>
T* CreateSingleton()
{
    if (auto* existing = T::GetInstance()) return static_cast<T*>(existing);
    return new T();
}

template <class T>
void DeleteSingleton()
{
    delete T::GetInstance();
}

bool DeviceReady() { return HasDevice() && GetDevice()->IsReady(); }

// The play data's options and the game's input reach the window, the
// device and the pads through these.
void SetPlaydataLinks()
{
    PlaydataLinks& links = GetPlaydataLinks();
    links.getDisplayMode = [] { return GetAppWindow().GetDisplayMode(); };
    links.getDisplayModes = [] {
        std::vector<DisplaySize> sizes;
        for (const ResolutionEntry& e : GetAppWindow().GetResolutions()) {
            sizes.push_back(DisplaySize{int(e.width), int(e.height)});
        }
        return sizes;
    };
    links.requestDisplayMode = [](int kind, int width, int height) {
        GetAppWindow().RequestDisplayMode(kind, width, height);
    };
    links.setDeviceVsync = [](int on) {
        if (HasDevice()) GetDevice()->m_vsync = static_cast<uint8_t>(on != 0);
    };
    links.setPadRumble = [](bool on) {
        if (CControllerOld* pad = GetFirstPad()) pad->m_rumbleSwitch = on;
    };

    ButtonBindingSource bindings;
    bindings.padMask = [](int button) -> uint32_t {
        CPlaydata* pd = GetPlaydata();
        return pd ? pd->Options().GetPadBinding(button) : 0u;
    };
    bindings.keyCode = [](int button) -> uint8_t {
        CPlaydata* pd = GetPlaydata();
        return pd ? pd->Options().GetKeyBinding(button) : uint8_t{0};
    };
    SetButtonBindingSource(bindings);
}

SoundBackend MakeSoundBackend()
{
    SoundBackend backend = GetSoundBackend();
    backend.readBankFile = [](const char* name, std::vector<uint8_t>& bytes) {
        std::string path;
        MakeResourcePath(name ? name : "", path, false);
        if (path.empty()) return false;
        uint32_t size = 0;
        uint8_t* data = ReadResourceFile(path, &size, true);
        if (data == nullptr) return false;
        bytes.assign(data, data + size);
        FreeResourceBuffer(data);
        return true;
    };
    return backend;
}

// The README section a player reads to put content in place.
constexpr const char* kContentHelp = "the README's \"Where to put your game content\" says what goes where";

const char* PlaceState(const ContentPlace& place)
{
    switch (place.state) {
    case ContentPlace::State::Used: return "used";
    case ContentPlace::State::Damaged: return "damaged: there, but not a zip archive that opens";
    case ContentPlace::State::Absent: break;
    }
    return "not there";
}

std::string PlacesLookedAt(const std::vector<ContentPlace>& places)
{
    std::string out;
    for (const ContentPlace& place : places) {
        if (!out.empty()) out += ", ";
        out += '"' + place.path + "\" (" + PlaceState(place) + ")";
    }
    return out;
}

// What the content search told the player.
enum class ContentReport { Found, ToldInTheBox, ToldInTheLogOnly };

// Names every place looked at. Without content nothing can be shown: the
// player is told so in the platform's error box (where there is a
// display) and the log.
ContentReport ReportContent(const std::vector<ContentPlace>& places)
{
    const std::string looked = PlacesLookedAt(places);
    if (!places.empty() && places.back().state == ContentPlace::State::Used) {
        const ContentPlace& used = places.back();
        pel::log::Line("start-up", "content is read from %s \"%s\"; looked at %s",
                       used.kind == ContentPlace::Kind::Image ? "the disc image" : "the loose files under",
                       used.path.c_str(), looked.c_str());
        return ContentReport::Found;
    }
    char text[4096];
    std::snprintf(text, sizeof text, "no game content found (no disc image and no loose-file folder); looked at %s; %s",
                  looked.c_str(), kContentHelp);
    pel::log::Line("start-up", "%s", text);
    return platform::ShowErrorBox(GetAppWindow().GetWindowSystem(), "Kveldar: no game content", text)
               ? ContentReport::ToldInTheBox
               : ContentReport::ToldInTheLogOnly;
}

// A run without content and without a box to say so (a headless run)
// stays up, as any run does, until its window is closed or a quit signal
// arrives; then it ends the ordered way.
void WaitUntilClosed()
{
    CApplication& app = GetAppWindow();
    // As start-up's last steps do: a window there is to close, and the run
    // bit that a close or a signal clears.
    if (platform::WindowSystem* w = app.GetWindowSystem(); w && app.IsWindowAlive()) w->ShowWindow(true);
    app.SetStateBits(CApplication::kStateRun);
    while (app.TestStateBits(CApplication::kStateRun) != 0 && !app.IsQuitForced() && !IsQuitRequested()) {
        platform::SleepMs(16);
    }
    SetQuitRequest(false);
}

// False when the run cannot go on (no content): nothing past the content
// search was made. A player who was shown the error box and dismissed it
// ends the run with status 2.
bool StartUp()
{
    CApplication& app = GetAppWindow();
    pel::log::BeginMissingRun();

    // 1. COM is not needed here.
    // 2. Resource roots and the disc prefix.
    InitResourceRoots(app.GetExecutableFolder());
    Step("resource roots");
    // 3. The disc image with the first password of the table, else the
    // loose files.
    SetDiscPasswordIndex(0);
    if (const ContentReport report = ReportContent(FindContent()); report != ContentReport::Found) {
        Step("no content");
        if (report == ContentReport::ToldInTheBox) {
            app.SetExitStatus(kExitNoContent);
        } else {
            WaitUntilClosed();
        }
        return false;
    }
    Step("disc image");
    // 4.
    CreateSingleton<CArcMng>();
    Step("archive manager");
    // 5. Engine hooks.
    CScriptMng::SetBootHook(&LoadBootScript);
    CTaskMng::SetTaskFactory(&CreateSceneTask);
    CTaskMng::SetTaskFactoryWithParam(&CreateSceneTaskWithParam);
    RegisterEngineSceneTasks();
    CMainGameTask::RegisterSceneTask();
    CTaskBG::RegisterSceneTask();
    // The title's scenes and the field's rain overlay.
    RegisterTitleScenes();
    // The field menu.
    CMenuSceneTask::RegisterSceneTask();
    RegisterNotebookScenes();
    RegisterMinigameScenes();
    CAppearHpIcon::RegisterSceneTask();
    CIncomeScene::RegisterSceneTask();
    CUIPointingScene::RegisterSceneTask();
    CGameEndScene::RegisterSceneTask();
    CErrorScene::RegisterSceneTask();
    CCalendarScene::RegisterSceneTask();
    CTaskMapViewBG::RegisterSceneTask();
    CTaskAllMapScene::RegisterSceneTask();
    CTaskFarmMapScene::RegisterSceneTask();
    CTaskFarmMapView::RegisterSceneTask();
    CCookScene::RegisterSceneTask();
    CRecipeSetScene::RegisterSceneTask();
    CCostumeChangeScene::RegisterSceneTask();
    CToolBoxScene::RegisterSceneTask();
    CRefrigeratorScene::RegisterSceneTask();
    COrderShelfScene::RegisterSceneTask();
    CShoppingBoxScene::RegisterSceneTask();
    // The animal shops.
    CShopChickenFarmScene::RegisterSceneTask();
    CShopRanchHouseScene::RegisterSceneTask();
    // The counter shops.
    CShopGrocerScene::RegisterSceneTask();
    RegisterCounterShopTasks();
    CShopSmithScene::RegisterSceneTask();
    CShopWoodCutterScene::RegisterSceneTask();
    CShopPeddlerPlazaScene::RegisterSceneTask();
    CPondsScene::RegisterSceneTask();
    // The field background hands the stage's spawn points to the record.
    static FARMMAIN::LiveSceneGameState s_sceneState;
    SetSceneGameState(&s_sceneState);
    // The record and the services above the characters.
    static FARMMAIN::LiveGameStateView s_stateView;
    SetGameStateView(&s_stateView);
    static FARMMAIN::MAP::LiveCharaServices s_charaServices;
    SetCharaServices(&s_charaServices);
    SetFarmStateApplier(&ApplyFarmStateToBgModel);
    // The rules ask the shop list's proposal-item rule.
    SetShopEntryCondition13Source(&CanOfferProposalItem);
    SetSoundHooks(GetGameSoundHooks());
    SetSoundBackend(MakeSoundBackend());
    Step("engine hooks");
    // 6. Text conversions follow the user's locale.
    std::setlocale(LC_CTYPE, "");
    Step("locale");
    // 7. It lives until the process ends.
    CreateSingleton<CCrossErrorUtility>();
    Step("error utility");
    // 8.
    CreateSingleton<CTouch>();
    CTouch::SetWheelSource([] { return GetAppWindow().GetWheelTotal(); });
    Step("pointer input");
    // 9.
    SetPlaydataLinks();
    CreateSingleton<CPlaydata>();
    FARMMAIN::SetRulesModeOption(GetPlaydata()->Work().rulesMode);
    Step("play data");
    // 10.
    CreateSingleton<CPeripheral>();
    Step("peripherals");
    // 11. Its constructor runs the boot hook.
    CreateSingleton<CScriptMng>();
    Step("script manager");
    // 12.
    RegisterScriptCommands();
    Step("script commands");
    // 13.
    CreateWinSave();
    CreateSingleton<CCrossCSystemSave>();
    CreateWinAutoSave();
    Step("save objects");
    // 14.
    CCrossSound::Initialize();
    Step("sound");
    // 15.
    CreateRenderManager();
    Step("render manager");
    // 16.
    CHit::InitLock();
    Step("hit lock");
    // 17. The resource-path lock (the manager exists from step 4).
    CreateArcMng();
    Step("resource lock");
    // 18. The options are read before anything uses them.
    CCrossCSystemSave::GetInstance()->LoadAndWait();
    Step("system save");
    // 19.
    CreateSingleton<CConfigMng>()->Load();
    Step("configuration");
    // 20.
    CreateSingleton<CPelAppSystem>();
    Step("application system");
    // 21.
    {
        const SystemOption& o = GetPlaydata()->Options();
        app.RestoreWindowRect(Rect{o.windowLeft, o.windowTop, o.windowRight, o.windowBottom});
    }
    Step("window rectangle");
    // 22.
    app.SetupDisplayModes(5, 16.0f / 9.0f, 1280, 720);
    Step("display modes");
    // 23. Both may queue a display-mode request.
    GetPlaydata()->Options().ApplyAll();
    CConfigMng::GetInstance()->Apply();
    Step("options applied");
    // 24.
    CreateSingleton<CTaskMng>();
    Step("task manager");
    // 25.
    app.ApplyPendingDisplayMode();
    Step("display mode applied");
    // 26.
    if (platform::WindowSystem* w = app.GetWindowSystem(); w && app.IsWindowAlive()) {
        w->ShowWindow(true);
        w->SetForeground();
    }
    Step("window shown");
    // 27.
    app.SetStateBits(CApplication::kStateRun);
    Step("run bit");
    // 28.
    GetFrameTimer().Start(60);
    Step("frame timer");
    // 29. Unlocks are kept beside the saves.
    steamclient::SetStatsFile(GetSaveFilePath(kAchievementFile));
    CreateSteamAchieve(AchievementKeyTable.data(), kAchievementCount);
    Step("achievements");
    // 30. The first frame time counts from here.
    GetFrameTimer().RestartStamp();
    Step("stamp");
    return true;
}

} // namespace

void HandleResize(CApplication& app, const Rect& client)
{
    if (IDisplayDevice* device = app.GetDevice()) {
        // The present thread uses the context and the pool's capture target.
        std::lock_guard<std::mutex> lock(GetFrameHandoff().Mutex());
        ResizeStep("device");
        device->ResizeBuffers(client.right - client.left, client.bottom - client.top, false);
        ResizeStep("screen targets");
        if (CRTManager* rt = CRTManager::GetInstance()) rt->RecreateScreenTargets();
    }
    ResizeStep("stencil view");
    if (CPelAppSystem* sys = CPelAppSystem::GetInstance()) sys->CreateStencilView();
    ResizeStep("main game");
    if (CTaskMainGame* game = CTaskMainGame::GetInstance()) game->OnResize();
    if (CTaskFarmMapView* view = CTaskFarmMapView::GetInstance()) {
        ResizeStep("farm map view");
        view->OnResize();
    }
    if (platform::WindowSystem* w = app.GetWindowSystem(); w && app.IsWindowAlive() && !w->IsVisible()) {
        w->ShowWindow(true);
    }
    platform::SleepMs(8);
}

namespace {

void ClearInputForLostFocus()
{
    CPeripheral* p = CPeripheral::GetInstance();
    if (p == nullptr) return;
    p->GetPadState(0)->ResetInputState(true);
    p->GetPadState(1)->ResetInputState(true);
    p->GetPadState(0)->ClearKeyboardState();
}

// Render functions may leave other targets bound: the passes and the task
// draw each start on the back buffer, in the letterbox, with the whole
// buffer open to drawing and the shared constants in place.
void BindFrameTargets(CDevice& device)
{
    if (CContext* context = device.GetContext()) {
        BindBackBuffer(*context, false);
        context->SetViewport(device.m_letterboxX, device.m_letterboxY, device.m_letterboxWidth,
                             device.m_letterboxHeight);
        ApplyFullScissor(*context);
        context->SetConstants(CDevice::kSharedConstantCount, device.GetSharedConstants());
    }
}

} // namespace

void RecordFrame()
{
    if (!DeviceReady()) return;
    CFrameHandoff& handoff = GetFrameHandoff();
    std::lock_guard<std::mutex> lock(handoff.Mutex());
    CDevice& device = *GetDevice();
    device.BeginFrame();
    BindFrameTargets(device);
    CAppModel::WaitChangeColorIdle();
    if (CRenderManager* rm = CRenderManager::GetInstance()) rm->DrawAll();
    BindFrameTargets(device);
    CTaskMng::DrawAll();
    if (CTaskFade* fade = CTaskFade::GetInstance()) fade->DrawTop();
    handoff.MarkRecorded();
}

namespace {

void FrameLoop()
{
    CApplication& app = GetAppWindow();
    CFrameHandoff& handoff = GetFrameHandoff();
    bool run = true;
    while (run) {
        // 1. A cleared run bit ends the loop after this turn.
        run = app.TestStateBits(CApplication::kStateRun) != 0 && !app.IsQuitForced();

        // 2-5. Display mode, window events.
        const bool pending = app.ApplyPendingDisplayMode();
        int moved = 0;
        int resized = 0;
        Rect client;
        const uint32_t sizing = app.TakeWindowEvents(moved, resized, client);
        if (resized) HandleResize(app, client);
        if (moved || resized) {
            Rect saved;
            if (app.GetWindowRectForSave(saved) && saved.HasArea()) {
                SystemOption& o = GetPlaydata()->Options();
                o.windowLeft = saved.left;
                o.windowTop = saved.top;
                o.windowRight = saved.right;
                o.windowBottom = saved.bottom;
            }
            if (resized) GetPlaydata()->Options().StoreDisplayMode();
        }
        if (pending || sizing) {
            platform::SleepMs(8);
            continue;
        }

        // 6.
        if (app.TestStateBits(CApplication::kStateFocusLost)) ClearInputForLostFocus();
        // 7.
        GetFrameTimer().Wait(60);
        // 8. Tasks are never destroyed while a frame that may use them waits.
        if (CTaskMng::HasDeadTasks()) {
            std::unique_lock<std::mutex> lock(handoff.Mutex());
            handoff.WaitPresented(lock);
            CTaskMng::Sweep();
        }
        // 9.
        if (IsQuitRequested() && !GameEndSceneExists()) CheckQuitRequest();

        // 10. Updates.
        UpdateUiSeHistory();
        CTouch::GetInstance()->Update();
        CScriptMng::Update();
        CPeripheral::GetInstance()->Update();
        CTaskMng::UpdateAll(static_cast<float>(handoff.GetFrameTime()));
        if (CArcMng* arc = CArcMng::GetInstance()) arc->Update();
        CCrossSound::UpdateFrame();
        if (CSteamAchieve* achieve = GetSteamAchieve()) achieve->Update();
        CCrossCSystemSave::GetInstance()->OnLoaded();
        if (CWinAutoSave* autoSave = GetWinAutoSave()) autoSave->Update();
        RunSteamCallbacks();

        // 11-12. Draw, then signal whether or not a frame was drawn.
        if (DeviceReady()) RecordFrame();
        handoff.Signal();

        // 13.
        CTouch::GetInstance()->LatchWheelDelta();
        app.ClearWheelTotal();
    }
}

void ShutDown()
{
    CApplication& app = GetAppWindow();
    // 1.
    while (CArcMng::GetInstance() != nullptr && IsArcLoading()) {
        CArcMng::GetInstance()->Update();
        platform::SleepMs(8);
    }
    Step("loaders drained");
    // 2.
    if (platform::WindowSystem* w = app.GetWindowSystem(); w && app.IsWindowAlive()) w->ShowWindow(false);
    Step("window hidden");
    // 3.
    GetFrameTimer().Stop();
    Step("frame timer stopped");
    // 4. Every task goes with it.
    DeleteSingleton<CTaskMng>();
    Step("task manager deleted");
    // 5.
    DestroySteamAchieve();
    Step("achievements deleted");
    // 6.
    if (CPlaydata* pd = GetPlaydata()) pd->Options().StoreDisplayMode();
    if (CCrossCSystemSave* ss = CCrossCSystemSave::GetInstance(); ss && ss->MayOverwrite()) ss->SaveAndWait();
    Step("system save written");
    // 7.
    DeleteSingleton<CCrossCSystemSave>();
    DestroyWinAutoSave();
    DestroyWinSave();
    Step("save objects deleted");
    // 8.
    DeleteSingleton<CScriptMng>();
    Step("script manager deleted");
    // 9. The resident loaders end before their manager, and so do the
    // loaders of scenes that ended last and wait on the release thread.
    if (CPelAppSystem* system = CPelAppSystem::GetInstance()) {
        for (int pass = 0; pass < 1000 && system->GetQueuedReleaseCount() != 0; ++pass) platform::SleepMs(1);
    }
    ReleaseResidentArchives();
    DestroyArcMng();
    CCrossSound::Shutdown();
    CloseDiscImage();
    Step("archives, sound and disc closed");
    // 10. The capture's copy pass and target go before the pool and device.
    DestroyRenderScreenShot();
    DeleteSingleton<CPlaydata>();
    DeleteSingleton<CRenderManager>();
    CHit::ReleaseLock();
    DeleteSingleton<CPelAppSystem>();
    Step("play data, render manager and application system deleted");
}

} // namespace

AppMainHooks& GetAppMainHooks()
{
    static AppMainHooks hooks;
    return hooks;
}

void PresentThreadMain()
{
    CFrameHandoff& handoff = GetFrameHandoff();
    std::unique_lock<std::mutex> lock(handoff.Mutex());
    for (;;) {
        handoff.Condition().wait(lock, [&] { return handoff.IsFrameReady() || handoff.IsStopRequested(); });
        if (!handoff.IsFrameReady()) break;
        if (HasDevice()) {
            GetDevice()->Present();
            // The scene colour is taken from the pool only for a capture.
            if (HasRenderScreenShot() && CRenderScreenShot::GetInstance()->IsCaptureRequested()) {
                CRenderScreenShot* shot = CRenderScreenShot::GetInstance();
                shot->Render(shot->GetSourceTexture());
            }
        }
        CFrameTimer& timer = GetFrameTimer();
        handoff.SetFrameTime(timer.SecondsSinceStamp());
        timer.RestartStamp();
        handoff.MarkPresented();
        if (const auto& observer = handoff.GetPresentObserver()) observer(handoff.GetPresentedSerial());
        handoff.SetFrameReady(false);
        handoff.Signal();
    }
    handoff.SetPresenterRunning(false);
    handoff.Signal();
}

void StopPresentThread()
{
    std::lock_guard<std::mutex> slot(g_presentSlotMutex);
    if (!PresentThreadHolder.joinable()) return;
    CFrameHandoff& handoff = GetFrameHandoff();
    {
        std::unique_lock<std::mutex> lock(handoff.Mutex());
        handoff.WaitPresented(lock);
        handoff.SetStopRequested(true);
    }
    handoff.Signal();
    PresentThreadHolder.join();
}

void GameThreadMain(int, void*)
{
    PrepareCrashStackForThread();
    CApplication& app = GetAppWindow();
    bool noContent = false;
    try {
        noContent = !StartUp();
        if (!noContent) {
            if (const auto& after = GetAppMainHooks().afterStartup) after();
            FrameLoop();
        }
    } catch (const std::exception& e) {
        pel::log::Line("game thread", "%s; shutting down", e.what());
    } catch (...) {
        pel::log::Line("game thread", "unexpected exception; shutting down");
    }
    // Nothing is deleted while the last frame may still be presented.
    StopPresentThread();
    Step("present thread stopped");
    try {
        // A start that stopped at the content search made nothing to undo.
        if (!noContent) ShutDown();
    } catch (...) {
        pel::log::Line("game thread", "exception during shutdown; the rest is skipped");
    }
    pel::log::EndMissingRun();
    // 11. The window thread destroys the window, which ends its loop.
    if (app.IsWindowAlive() && app.GetWindowSystem()) {
        app.GetWindowSystem()->PostMessage(CApplication::kMsgDestroyWindow, 0, 0);
    }
    Step("destroy window posted");
}

CTH_AppMain::CTH_AppMain()
{
    InstallCrashHandler(GetAppWindow().GetExecutableFolder());
    Create("CTH_AppMain", &GameThreadMain, 190, 0x4000);
    // A present thread left by an earlier object is ended first.
    StopPresentThread();
    CFrameHandoff& handoff = GetFrameHandoff();
    handoff.Reset();
    {
        std::lock_guard<std::mutex> lock(handoff.Mutex());
        handoff.SetPresenterRunning(true);
    }
    std::lock_guard<std::mutex> slot(g_presentSlotMutex);
    PresentThreadHolder = std::thread(&PresentThreadMain);
}

CTH_AppMain::~CTH_AppMain()
{
    // The game thread has normally stopped it already.
    StopPresentThread();
}

namespace {

std::unique_ptr<platform::SdlInput> g_sdlInput;

void CreateController(platform::WindowSystem* window)
{
    // A back end set up beforehand (tests, headless runs) is kept.
    if (platform::GetInputBackend() == nullptr) {
        g_sdlInput = platform::SdlInput::Open();
        if (g_sdlInput) {
            platform::SetInputBackend(g_sdlInput.get());
        } else {
            pel::log::Line("input", "no game-controller support; keyboard and pads are off");
        }
    }
    CreateSingleton<CController>()->Bind(window);
}

void DeleteController()
{
    DeleteSingleton<CController>();
    if (g_sdlInput && platform::GetInputBackend() == g_sdlInput.get()) platform::SetInputBackend(nullptr);
    g_sdlInput.reset();
}

} // namespace

void InstallAppServices()
{
    AppServices& sv = CApplication::Services();
    sv.startSteam = &StartSteam;
    sv.shutdownSteam = &ShutdownSteam;
    sv.createController = &CreateController;
    sv.deleteController = &DeleteController;
    sv.controllerExists = [] { return CController::GetInstance() != nullptr; };
    sv.activateController = [] {
        if (CController* c = CController::GetInstance()) c->Activate();
    };
    sv.createGameThread = []() -> CThreadBase* { return new CTH_AppMain(); };
    sv.setButtonPoint = [](int button, int x, int y) {
        if (CTouch* t = CTouch::GetInstance()) t->SetButtonPoint(button, x, y);
    };
    sv.touchDown = [](int id, int x, int y) {
        if (CTouch* t = CTouch::GetInstance()) t->TouchDown(id, x, y);
    };
    sv.touchUp = [](int id, int x, int y) {
        if (CTouch* t = CTouch::GetInstance()) t->TouchUp(id, x, y);
    };
    sv.setMovePoint = [](int id, int x, int y) {
        if (CTouch* t = CTouch::GetInstance()) t->SetMovePoint(id, x, y);
    };
    sv.textInputExists = [] { return CTextInput::GetInstance() != nullptr; };
    sv.clearComposing = [] { CTextInput::OnFocusLost(); };
    sv.onImeMessage = [](platform::WindowSystem*, const platform::Message& msg) {
        CTextInput::OnImeMessage(msg.message, msg.text.empty() ? nullptr : msg.text.c_str());
    };
    sv.gameEndSceneExists = [] { return GameEndSceneExists(); };
}

} // namespace pel

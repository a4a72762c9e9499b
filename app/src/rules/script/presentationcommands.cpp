// The sound, fade, camera, background and 3-D presentation commands.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>

#include "game/chara/ccharabase.h"
#include "game/chara/ccharamng.h"
#include "game/chara/cplayer.h"
#include "game/field/cobjfireworksmng.h"
#include "game/field/cobjmng.h"
#include "game/field/cobjstarmng.h"
#include "game/field/ctaskbg.h"
#include "game/field/ctaskmaingame.h"
#include "game/scenes/hud/cactionguidescene.h"
#include "render/camera/field/cfieldcamera.h"
#include "render/manager/crenderscreenshot.h"
#include "render/post/cpostrenderbase.h"
#include "render/texture/ctexture.h"
#include "rules/map/mapscene.h"
#include "rules/script/commandsupport.h"
#include "rules/script/commandtable.h"
#include "rules/script/cplayerfarm.h"
#include "storage/arc/carc.h"
#include "storage/playdata/cplaydata.h"
#include "storage/resource/resourcepath.h"
#include "sys/appsystem/cpelappsystem.h"
#include "sys/input/cperipheral.h"
#include "sys/sound/ccrosssound.h"

namespace FARMMAIN::Commands {

namespace {

using MAP::MapScene;

constexpr float kBgmFadeSeconds = 1.0f;
constexpr int64_t kScriptSongOffset = 2;
// Pi divided by 180, since the camera works in radians while scripts count in whole degrees: 90
// becomes about 1.5708.
constexpr float kDegreesToRadians = 0.017453292f;
constexpr float kRadiansToDegrees = 57.29578f;
constexpr int32_t kObjMngFlagCount = 9;
// A command number for Fireworks that asks to wait. It equals the flag count above by coincidence
// of value only, so changing one must not change the other.
constexpr int32_t kWaitForFireworks = 9;
constexpr int32_t kExpressionShown = 1;
constexpr int32_t kMaxVibration = 3;

// The result can be null, so each command tests it before use. Commands with arguments pop them
// before that test, which keeps the script stack balanced when no scene is there.
MapScene* PresentedScene(cPlayerFarm& p) { return p.GetMapScene(); }

// Looked up afresh on each call, so no pointer to the camera is kept between commands. Null means
// there is no main game task or it has no camera.
CFieldCamera* Camera()
{
    CTaskMainGame* game = CTaskMainGame::GetInstance();
    return game != nullptr ? game->GetFieldCamera() : nullptr;
}

// The argument on the stack is a number that stands for a string, not the text itself. The result
// is returned by value, so a caller that keeps it in a local can pass its c_str() on for the
// length of a call.
std::string PopString(cPlayerFarm& p) { return p.GetScriptString(static_cast<uint32_t>(p.PopArg())); }

// Sound and music.

int32_t PlayBgm(cPlayerFarm& p)
{
    // Script songs are numbered two below the sound ids; a value near the
    // int limit stays at the limit instead of overflowing.
    const int64_t song = static_cast<int64_t>(p.PopArg()) + kScriptSongOffset;
    // The song comes off the stack first and the kind second. Swapping the two pops would swap the
    // arguments.
    const int32_t kind = p.PopArg();
    if (MapScene* scene = PresentedScene(p)) {
        // Song 5 is played as 7. Song 2147483646 would give 2147483648, so it is held at
        // 2147483647. No lower bound is needed, as adding two to an int cannot take it below the
        // range.
        scene->PlayBgm(kind, static_cast<int32_t>(std::min<int64_t>(song, std::numeric_limits<int32_t>::max())));
    }
    return 0;
}

// Shared by FadeOutMusic and StopAllSound. It acts on the main game task, not the map scene, and
// does nothing when that task is absent.
void FadeOutBgm()
{
    if (CTaskMainGame* game = CTaskMainGame::GetInstance()) {
        game->FadeOutBgm(kBgmFadeSeconds);
    }
}

int32_t FadeOutMusic(cPlayerFarm& p)
{
    // The scene serves only as a condition here: without one the music plays on, even if the main
    // game task could fade it.
    if (PresentedScene(p) != nullptr) {
        FadeOutBgm();
    }
    return 0;
}

int32_t PlaySe(cPlayerFarm& p)
{
    const int32_t sound = p.PopArg();
    const int32_t kind = p.PopArg();
    if (MapScene* scene = PresentedScene(p)) {
        scene->PlaySe(kind, sound);
    }
    return 0;
}

int32_t StopAllSound(cPlayerFarm& p)
{
    // Without a scene neither step below runs, so sound and music are left as they are.
    if (PresentedScene(p) == nullptr) {
        return 0;
    }
    // A missing sound system skips just this request; the music fade after it still runs.
    if (pel::CCrossSound* sound = pel::GetSoundSystem()) {
        sound->RequestShutdown();
    }
    FadeOutBgm();
    return 0;
}

// Screen fades.

template <bool Out, bool Refresh>
int32_t Fade(cPlayerFarm& p)
{
    const int32_t speed = p.PopArg();
    const int32_t type = p.PopArg();
    if (MapScene* scene = PresentedScene(p)) {
        // Direction and refresh are fixed by the table, not by the script: 70 passes true and
        // false, 71 false and true, 72 false for both. Speed and type are popped in the opposite
        // order to the one ScreenFade takes.
        scene->ScreenFade(type, speed, Out, Refresh);
    }
    return 1;
}

// The field camera.

template <void (CFieldCamera::*Move)(float, float)>
int32_t MoveCamera(cPlayerFarm& p)
{
    // One body serves distance, height and lift, with the camera method as template argument. The
    // duration is popped first, then the target; both are whole numbers in the script and become
    // floats for the camera.
    const int32_t frames = p.PopArg();
    const int32_t value = p.PopArg();
    if (CFieldCamera* camera = Camera()) {
        (camera->*Move)(static_cast<float>(value), static_cast<float>(frames));
    }
    return 0;
}

int32_t MoveCameraAngle(cPlayerFarm& p)
{
    // Kept apart from MoveCamera because the value has to be turned from degrees into radians
    // first: 45 becomes about 0.785.
    const int32_t frames = p.PopArg();
    const int32_t degrees = p.PopArg();
    if (CFieldCamera* camera = Camera()) {
        camera->MoveAngle(static_cast<float>(degrees) * kDegreesToRadians, static_cast<float>(frames));
    }
    return 0;
}

// Truncated toward zero; values no int holds are pinned.
int32_t Truncate(float v)
{
    // This test must come before the clamp: comparisons with NaN are false, so the clamp would
    // hand NaN back, and converting that to an int is undefined.
    if (std::isnan(v)) {
        return 0;
    }
    // The upper bound is the largest float below 2 to the 31st. Writing 2147483647 would round up
    // to 2147483648 as a float, which no int32_t holds. Ordinary values just lose their fraction:
    // 3.9 gives 3 and -3.9 gives -3.
    return static_cast<int32_t>(std::clamp(v, -2147483648.0f, 2147483520.0f));
}

template <float (CFieldCamera::*Read)() const>
int32_t QueryCamera(cPlayerFarm& p)
{
    // A result is pushed even without a camera, so a script that pops the answer finds one; it
    // reads 0 then.
    const CFieldCamera* camera = Camera();
    p.Push(camera != nullptr ? Truncate((camera->*Read)()) : 0);
    return 0;
}

int32_t QueryCameraAngle(cPlayerFarm& p)
{
    const CFieldCamera* camera = Camera();
    // The reverse of the conversion in MoveCameraAngle. A pitch of 0.5 radians is about 28.65
    // degrees and is pushed as 28, so the script loses the fraction.
    p.Push(camera != nullptr ? Truncate(camera->GetPitch() * kRadiansToDegrees) : 0);
    return 0;
}

// The map's background.

template <bool Forwards>
int32_t DoorAnimation(cPlayerFarm& p)
{
    // Commands 205 and 206 share this body and differ just in the direction they pass.
    if (MapScene* scene = PresentedScene(p)) {
        scene->PlayDoorAnimation(Forwards);
    }
    return 0;
}

template <int32_t Form>
int32_t EditTiles(cPlayerFarm& p)
{
    if (MapScene* scene = PresentedScene(p)) {
        // The script gives no argument: the table picks the form for each command, and the second
        // parameter is 0 for them all.
        scene->EditTileMap(Form, 0);
    }
    return 0;
}

int32_t RestartBgAnimation(cPlayerFarm& p)
{
    if (MapScene* scene = PresentedScene(p)) {
        scene->RestartBgAnimation();
    }
    return 0;
}

int32_t QueryNoneOf(cPlayerFarm& p)
{
    const int32_t value = p.PopArg();
    const MapScene* scene = PresentedScene(p);
    // Without a scene the script gets its own argument back, so 7 answers 7, not 0 as in
    // QueryNone.
    p.Push(scene != nullptr ? scene->GetPropItemB(value) : value);
    return 0;
}

int32_t QueryNone(cPlayerFarm& p)
{
    const MapScene* scene = PresentedScene(p);
    // Takes nothing off the stack but leaves one value on it, also when there is no scene.
    p.Push(scene != nullptr ? scene->GetPropItemA(0) : 0);
    return 0;
}

template <bool On>
int32_t ScenerySwitch(cPlayerFarm& p)
{
    // Commands 234 and 235 take the same switch number; the table decides whether it goes on or
    // off.
    const int32_t n = p.PopArg();
    if (MapScene* scene = PresentedScene(p)) {
        scene->SetScenerySwitch(n, On);
    }
    return 0;
}

int32_t TurnOnTv(cPlayerFarm& p)
{
    const int32_t programme = p.PopArg();
    if (MapScene* scene = PresentedScene(p)) {
        scene->TurnOnTv(programme);
    }
    return 0;
}

int32_t TurnOffTv(cPlayerFarm& p)
{
    if (MapScene* scene = PresentedScene(p)) {
        scene->TurnOffTv();
    }
    return 0;
}

// The 3-D background and the field objects.

int32_t SetBgNodeVisible(cPlayerFarm& p)
{
    // The string number lies on top of the flag, so it has to be popped first. The local keeps the
    // text alive while SetNodeVisible reads it through c_str().
    const std::string node = PopString(p);
    const int32_t flag = p.PopArg();
    if (CTaskBG* bg = CTaskBG::GetInstance()) {
        bg->SetNodeVisible(flag != 0, node.c_str());
    }
    return 0;
}

int32_t SetBgModelNodeVisible(cPlayerFarm& p)
{
    // Node first, then model name: the reverse of the order in which SetModelNodeVisible takes
    // them. Both are strings, so the compiler would not notice a swap.
    const std::string node = PopString(p);
    const std::string name = PopString(p);
    const int32_t flag = p.PopArg();
    if (CTaskBG* bg = CTaskBG::GetInstance()) {
        bg->SetModelNodeVisible(flag != 0, name.c_str(), node.c_str());
    }
    return 0;
}

int32_t SetBgEventFlag(cPlayerFarm& p)
{
    const int32_t flag = p.PopArg();
    if (CTaskBG* bg = CTaskBG::GetInstance()) {
        // Any value but 0 turns the flag on, negative ones included.
        bg->SetEventFlag(flag != 0);
    }
    return 0;
}

int32_t SetObjectNodeVisible(cPlayerFarm& p)
{
    // Same argument layout as SetBgModelNodeVisible, but the name is looked up by the object
    // manager instead of the background task.
    const std::string node = PopString(p);
    const std::string name = PopString(p);
    const int32_t flag = p.PopArg();
    if (CObjMng* mng = CObjMng::GetInstance()) {
        mng->SetPropNodeVisible(flag != 0, name.c_str(), node.c_str());
    }
    return 0;
}

int32_t SetObjMngFlag(cPlayerFarm& p)
{
    const int32_t flag = p.PopArg();
    const int32_t n = p.PopArg();
    // Goes through the static function of cPlayerFarm, so no manager is fetched here, while
    // TestObjMngFlag reads the manager directly.
    cPlayerFarm::SetObjMngFlag(n, flag != 0);
    return 0;
}

int32_t TestObjMngFlag(cPlayerFarm& p)
{
    const int32_t n = p.PopArg();
    // The checks in the condition below run from left to right, so TestFlag is reached only with a
    // manager and a number in range. Otherwise the script gets false: 9 or -1 is answered without
    // asking the manager.
    const CObjMng* mng = CObjMng::GetInstance();
    // Only switches 0..8 exist.
    PushFlag(p, mng != nullptr && n >= 0 && n < kObjMngFlagCount && mng->TestFlag(n));
    return 0;
}

int32_t SetObjectHeight(cPlayerFarm& p)
{
    const int32_t height = p.PopArg();
    const int32_t object = p.PopArg();
    if (CObjMng* mng = CObjMng::GetInstance()) {
        mng->SetObjectHeight(object, static_cast<float>(height));
    }
    return 0;
}

template <bool WithValue>
int32_t PlaceFieldObject(cPlayerFarm& p)
{
    // Both commands that use this body pop five arguments. The one without a value, 359, still has
    // to take the value off the stack, or y, x and kind would each be read one place off; it then
    // passes 0 in its place.
    const int32_t angle = p.PopArg();
    const int32_t value = p.PopArg();
    const int32_t y = p.PopArg();
    const int32_t x = p.PopArg();
    const int32_t kind = p.PopArg();
    if (MapScene* scene = PresentedScene(p)) {
        scene->PlaceFieldObject(kind, x, y, WithValue ? value : 0, angle);
    }
    return 0;
}

int32_t RemoveFieldObject(cPlayerFarm& p)
{
    const int32_t kind = p.PopArg();
    if (MapScene* scene = PresentedScene(p)) {
        scene->RemoveFieldObject(kind);
    }
    return 0;
}

// Sky, screen and pad.

int32_t CreateStars(cPlayerFarm& p)
{
    // The scene is just a condition; the stars are created through a static function. The command
    // returns 1 with or without a scene.
    if (PresentedScene(p) != nullptr) {
        CObjStarMng::Create();
    }
    return 1;
}

int32_t DeleteStars(cPlayerFarm& p)
{
    if (PresentedScene(p) != nullptr) {
        DeleteStarManager();
    }
    return 1;
}

int32_t Fireworks(cPlayerFarm& p)
{
    const int32_t n = p.PopArg();
    // Numbers other than 9 go straight to the fireworks manager, need no scene and return 0.
    // Number 9 hands the wait to the map scene and returns 1, even when there is no scene to wait
    // in.
    if (n != kWaitForFireworks) {
        CObjFireWorksMng::Command(n);
        return 0;
    }
    if (MapScene* scene = PresentedScene(p)) {
        scene->WaitFireworks();
    }
    return 1;
}

int32_t SetColorFilter(cPlayerFarm& p)
{
    const int32_t filter = p.PopArg();
    CPelAppSystem* system = CPelAppSystem::GetInstance();
    // The renderer is asked for only if the system exists, so either one missing ends in a null
    // pointer and the filter is left alone.
    if (pel::CColorFilterRender* render = system != nullptr ? system->GetColorFilterRender() : nullptr) {
        render->SetFilter(filter);
    }
    return 0;
}

int32_t SetEventDisplay(cPlayerFarm& p)
{
    const int32_t flag = p.PopArg();
    if (CTaskMainGame* game = CTaskMainGame::GetInstance()) {
        game->SetEventDisplayFlag(flag != 0);
    }
    return 0;
}

int32_t CaptureScreen(cPlayerFarm& /*p*/)
{
    // Creation has to come before GetInstance, whose result is still tested. The capture itself is
    // only requested here.
    CreateRenderScreenShot();
    if (CRenderScreenShot* shot = CRenderScreenShot::GetInstance()) {
        shot->RequestCapture();
    }
    return 1;
}

int32_t Vibrate(cPlayerFarm& p)
{
    const int32_t time = p.PopArg();
    const int32_t flag = p.PopArg();
    const int32_t strength = p.PopArg();
    // Clamped before it is narrowed to eight bits: without that, -1 would turn into 255 and 256
    // into 0. With it, -1 gives 0 and 7 gives 3.
    pel::StartVibration(static_cast<uint8_t>(std::clamp(strength, 0, kMaxVibration)), flag != 0, time);
    return 0;
}

int32_t SetDepthOfField(cPlayerFarm& p)
{
    const int32_t flag = p.PopArg();
    CPelAppSystem* system = CPelAppSystem::GetInstance();
    if (system == nullptr) {
        return 0;
    }
    CPlaydata* pd = GetPlaydata();
    // The script can't override the player's options: the effect goes on only if the play data
    // exists, its option is exactly 1 and the flag is set. In the other cases it is switched off,
    // not left as it was.
    system->SetDofSwitch(pd != nullptr && pd->Options().dof == 1 && flag != 0);
    return 0;
}

// The 3-D player and the characters.

int32_t StartBellAction(cPlayerFarm& p)
{
    const int32_t bell = p.PopArg();
    CPlayer* twin = GetActivePlayer();
    // Only the farm's two bells have a node.
    if (twin != nullptr && bell >= 0 && bell < static_cast<int32_t>(CPlayer::kBellNodes.size()) &&
        twin->IsReady()) {
        twin->StartBellAction(bell);
    }
    return 0;
}

// The carried item stays the player's: only its models go, and the player
// remembers that it carried.
int32_t DropCarried(cPlayerFarm& /*p*/)
{
    if (CPlayer* twin = GetActivePlayer()) twin->SaveCarryForScript();
    return 0;
}

int32_t ResumePlayer(cPlayerFarm& /*p*/)
{
    if (CPlayer* twin = GetActivePlayer()) {
        twin->Resume();
    }
    return 0;
}

int32_t SetToolInUse(cPlayerFarm& p)
{
    const int32_t flag = p.PopArg();
    // Only positive values count as set, unlike the flags tested against 0 elsewhere in these
    // commands: -1 means off here.
    if (CPlayer* twin = GetActivePlayer()) twin->SetToolBitForScript(flag > 0);
    return 0;
}

int32_t DropAll(cPlayerFarm& p)
{
    // The saved held item and the player object are cleared together. With no active player
    // neither is touched, so the two do not drift apart.
    if (CPlayer* twin = GetActivePlayer()) {
        Data(p).player.held.Clear();
        twin->ClearHeldItemAndSelection();
    }
    return 0;
}

CCharaBase* FindChara(int32_t key)
{
    CCharaMng* mng = CCharaMng::GetInstance();
    return mng != nullptr ? mng->FindByKey(key) : nullptr;
}

// Key 0 is the active player, who takes its second expression set.
bool PlayerExpression(int32_t key)
{
    // The return value tells whether the key was the player's, not whether an expression changed.
    // It is true for key 0 even with no active player, so callers do not go on to search the
    // characters for 0.
    if (key != 0) {
        return false;
    }
    if (CPlayer* twin = GetActivePlayer()) {
        twin->SetExpressionVariant(kExpressionShown);
    }
    return true;
}

int32_t ShowExpression(cPlayerFarm& p)
{
    const int32_t key = p.PopArg();
    if (!PlayerExpression(key)) {
        if (CCharaBase* chara = FindChara(key)) {
            chara->SetExpression(kExpressionShown);
        }
    }
    return 0;
}

int32_t ResetExpression(cPlayerFarm& p)
{
    const int32_t key = p.PopArg();
    if (!PlayerExpression(key)) {
        if (CCharaBase* chara = FindChara(key)) {
            chara->ResetExpression();
        }
    }
    return 0;
}

int32_t ClearActionGuide(cPlayerFarm& /*p*/)
{
    if (CActionGuideScene* guide = CActionGuideScene::GetInstance()) {
        guide->Clear();
    }
    return 0;
}

// Archives and textures of an event.

int32_t OpenArchive(cPlayerFarm& p)
{
    const std::string name = PopString(p);
    // A name already held keeps its archive, so nothing is opened for it.
    if (name.empty() || p.FindScriptArchive(name) != nullptr) {
        return 0;
    }
    // The name comes from the script: the resource path refuses absolute
    // names and ".." steps (an empty path).
    const std::string path = pel::GetResourcePath(name, true);
    // Nothing is stored for a refused name, so a later command with the same name is not stopped
    // by the check for held archives.
    if (path.empty()) {
        return 0;
    }
    // Ownership of the archive passes to the script object. It is filed under the script's name,
    // not the resolved path, and CloseArchive must be given that same name.
    p.AddScriptArchive(name, std::make_unique<pel::CArc>(path));
    return 0;
}

int32_t CloseArchive(cPlayerFarm& p)
{
    const std::string name = PopString(p);
    // OpenArchive stores nothing under an empty name, so there is nothing to erase for one.
    if (!name.empty()) {
        p.EraseScriptArchive(name);
    }
    return 0;
}

int32_t SetEventTexture(cPlayerFarm& p)
{
    const std::string name = PopString(p);
    CPelAppSystem* system = CPelAppSystem::GetInstance();
    if (pel::CSimpleTextureRender* picture = system != nullptr ? system->GetSimpleTextureRender() : nullptr) {
        // The texture is looked up by name only once the renderer is known to exist.
        // ClearEventTexture undoes this by setting null.
        picture->SetPicture(pel::FindTexture(name));
    }
    return 0;
}

int32_t ClearEventTexture(cPlayerFarm& /*p*/)
{
    CPelAppSystem* system = CPelAppSystem::GetInstance();
    if (pel::CSimpleTextureRender* picture = system != nullptr ? system->GetSimpleTextureRender() : nullptr) {
        picture->SetPicture(nullptr);
    }
    return 0;
}

// Pairs script command numbers with handlers. Rows are grouped by subject and not sorted (423
// stands before 420), so a lookup can't rely on their order. A template handler fills several rows
// with different fixed arguments.
constexpr Entry kEntries[] = {
    {28, PlayBgm},
    {29, FadeOutMusic},
    {30, PlaySe},
    {31, StopAllSound},
    {70, Fade<true, false>},
    {71, Fade<false, true>},
    {72, Fade<false, false>},
    {417, MoveCamera<&CFieldCamera::MoveDistance>},
    {418, MoveCamera<&CFieldCamera::MoveHeight>},
    {419, MoveCameraAngle},
    {423, MoveCamera<&CFieldCamera::MoveLift>},
    {420, QueryCamera<&CFieldCamera::GetDistance>},
    {421, QueryCamera<&CFieldCamera::GetHeight>},
    {422, QueryCameraAngle},
    {424, QueryCamera<&CFieldCamera::GetLift>},
    {205, DoorAnimation<true>},
    {206, DoorAnimation<false>},
    {207, EditTiles<MapScene::kTileMapPatchA>},
    {208, EditTiles<MapScene::kTileMapPatchB>},
    {209, EditTiles<MapScene::kTileMapPatchC>},
    {210, EditTiles<MapScene::kTileMapPatchD>},
    {227, RestartBgAnimation},
    {212, QueryNoneOf},
    {213, QueryNone},
    {234, ScenerySwitch<true>},
    {235, ScenerySwitch<false>},
    {236, EditTiles<MapScene::kTileMapRow20>},
    {237, EditTiles<MapScene::kTileMapRow23>},
    {291, TurnOnTv},
    {292, TurnOffTv},
    {437, SetBgNodeVisible},
    {438, SetBgModelNodeVisible},
    {439, SetBgEventFlag},
    {484, SetObjectNodeVisible},
    {407, SetObjMngFlag},
    {408, TestObjMngFlag},
    {449, SetObjectHeight},
    {359, PlaceFieldObject<false>},
    {444, PlaceFieldObject<true>},
    {360, RemoveFieldObject},
    {351, CreateStars},
    {352, DeleteStars},
    {440, Fireworks},
    {402, SetColorFilter},
    {441, SetEventDisplay},
    {448, CaptureScreen},
    {450, Vibrate},
    {462, SetDepthOfField},
    {445, StartBellAction},
    {447, DropCarried},
    {451, ResumePlayer},
    {480, SetToolInUse},
    {506, DropAll},
    {501, ShowExpression},
    {502, ResetExpression},
    {507, ClearActionGuide},
    {452, OpenArchive},
    {453, CloseArchive},
    {454, SetEventTexture},
    {455, ClearEventTexture},
};

} // namespace

// The span refers to the static table without copying it, so it stays valid for the whole run.
std::span<const Entry> PresentationCommands() { return kEntries; }

} // namespace FARMMAIN::Commands

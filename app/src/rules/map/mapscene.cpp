#include "render/camera/field/cfieldcamera.h"
#include "rules/map/mapscene.h"

#include <array>
#include <string>

#include "game/chara/ccharamng.h"
#include "game/chara/cplayer.h"
#include "game/field/ctaskmaingame.h"
#include "game/talk/cadvscene.h"
#include "rules/runtime/keyrecord.h"
#include "rules/runtime/messagewindow.h"
#include "rules/runtime/spritelist.h"
#include "rules/scenes/farmmain.h"
#include "rules/script/cplayerfarm.h"
#include "rules/state/farmmaindata.h"
#include "sys/input/ccontrollerold.h"
#include "sys/input/cperipheral.h"
#include "sys/string/strconv.h"

namespace FARMMAIN::MAP {

namespace {

cPlayerFarm* MainPlayer()
{
    FarmMain* main = FarmMain::GetInstance();
    return main != nullptr ? &main->GetPlayer() : nullptr;
}

constexpr int32_t kMapFarm = 2;
constexpr int32_t kMapCoop = 18;
constexpr int32_t kMapDailyA = 19;
constexpr int32_t kMapHouse = 30;
constexpr int32_t kMapBarn = 38;
constexpr int32_t kMapDailyB = 40;
constexpr int32_t kFirstDogObject = 53;
constexpr int32_t kHorseObject = 58;
constexpr int32_t kFirstCoopObject = 60;
constexpr int32_t kFirstBarnObject = 68;
constexpr int32_t kHorseReturnX = 530;
constexpr int32_t kHorseReturnY = 162;
constexpr int32_t kPairedObject = 98;
constexpr int32_t kPairedObjectPartner = 99;

// Where the message window draws on the emulated screen; nothing shows it.
constexpr int32_t kMessageLayer = 0;
constexpr int32_t kMessageScreenBlock = 31;
constexpr int32_t kMessagePaletteBank = 0;
constexpr uint16_t kAnswerSpeed = 64;
constexpr int32_t kAnswerDecide = 4;
constexpr int32_t kAnswerCancel = 5;

constexpr int32_t kMinutesPerDay = 24 * 60;

// The buttons pressed on pad 0 this frame.
uint32_t PadTriggered()
{
    pel::CPeripheral* peripheral = pel::CPeripheral::GetInstance();
    pel::CControllerOld* pad = peripheral != nullptr ? peripheral->GetPadState(0) : nullptr;
    return pad != nullptr ? pad->GetPressed() : 0;
}

// Without a conversation scene there is nothing to wait for.
bool ConversationReady()
{
    const CAdvScene* scene = CAdvScene::GetInstance();
    return scene == nullptr || scene->IsReady();
}

// Without a main game task there is no area to load.
bool AreaChangeDone()
{
    const CTaskMainGame* task = CTaskMainGame::GetInstance();
    return task == nullptr || task->IsAreaChangeDone();
}

void PushToScript(int32_t value)
{
    if (cPlayerFarm* player = MainPlayer()) {
        player->PushArg(value);
    }
}

int32_t MineFirstMap(int32_t mine) { return mine == 0 ? MineFloor::kFirstMine0Map : MineFloor::kFirstMine1Map; }

} // namespace

class MapScene::Implement {
public:
    explicit Implement(FarmMainData* data) : m_data(data)
    {
        if (data != nullptr) {
            m_currentMap = data->player.GetLocation().mapId;
        }
    }

    void Update(MapScene& self)
    {
        switch (m_request) {
        case kRequestOpenMessage:
        case kRequestPrintMessage:
            if (ConversationReady()) {
                m_request = kRequestScript;
            }
            break;
        case kRequestCloseMessage:
            if (ConversationReady()) {
                MessageWindow::Destroy(m_window);
                m_request = kRequestScript;
            }
            break;
        case kRequestPrintForAnswer:
            UpdateAnswerWait();
            break;
        case kRequestChoice:
            if (MessageWindow::GetState(m_window) != MessageWindow::kWaitingChoice) {
                PushToScript(MessageWindow::GetChoice(m_window));
                m_request = kRequestScript;
            }
            break;
        case kRequestObjectWalk:
            if (self.IsObjectWalkDone(m_waitObject)) {
                m_request = kRequestScript;
            }
            break;
        case kRequestActionMotion:
            if (self.IsObjectActionDone(m_waitObject)) {
                m_request = kRequestScript;
            }
            break;
        case kRequestScroll:
            if (self.IsScrollDone() && IsFieldCameraAtRest()) {
                m_request = kRequestScript;
            }
            break;
        case kRequestObject108:
            if (self.IsObject108ActionDone()) {
                m_request = kRequestScript;
            }
            break;
        case kRequestMapChange:
            if (AreaChangeDone()) {
                m_request = kRequestScript;
            }
            break;
        case kRequestWaitFrames:
            if (m_counter-- == 1) {
                m_request = kRequestScript;
            }
            break;
        case kRequestPlayerAction:
            // The 3-D player shows the action; without one there is
            // nothing to wait for.
            if (CPlayer* player = GetActivePlayer(); player == nullptr || player->IsInDefaultState()) {
                m_request = kRequestScript;
            }
            break;
        default:
            self.UpdateServiceWait();
            break;
        }
        if (m_request == kRequestScript) {
            StepScript();
        }
        UpdateWindows();
    }

    // 4 once the text is closed with decide held, 5 while it is shown and
    // cancel is pressed.
    void UpdateAnswerWait()
    {
        const CAdvScene* scene = CAdvScene::GetInstance();
        const bool shown = scene != nullptr && scene->IsTextShown();
        const uint32_t pad = PadTriggered();
        if (!shown && (pad & pel::kPadDecide) != 0) {
            PushToScript(kAnswerDecide);
            m_request = kRequestScript;
        } else if (shown && (pad & pel::kPadCancel) != 0) {
            PushToScript(kAnswerCancel);
            m_request = kRequestScript;
        }
    }

    void UpdateWindows()
    {
        if (!m_window.body) {
            return;
        }
        // The rule layer reads no keys and its sprites go nowhere.
        m_sprites = SpriteList{};
        MessageWindow::Update(m_window, KeyRecord{}, m_sprites, nullptr, nullptr, nullptr, nullptr);
    }

    void CreateWindow()
    {
        MessageWindow::Create(m_window, kMessageLayer, kMessageScreenBlock, kMessagePaletteBank, MessageWindow::kPlain,
                              nullptr, nullptr);
    }

    void StepScript()
    {
        cPlayerFarm* player = MainPlayer();
        if (player != nullptr && player->Run() != 0) {
            return;
        }
        FarmMain* main = FarmMain::GetInstance();
        ScriptQueueEntry next;
        if (player != nullptr && main != nullptr && main->TakeQueuedScript(next)) {
            player->StartScript(next.script, next.param);
            return;
        }
        EndEvent();
    }

    void EndEvent()
    {
        m_frozen = false;
        m_request = kRequestIdle;
    }

    FarmMainData* m_data;
    int32_t m_currentMap = kMapNone;
    MessageWindow m_window;
    SpriteList m_sprites;
    int32_t m_waitObject = 0;
    std::array<char16_t, kMessageBufferSize> m_messageBuffer{};
    int32_t m_request = kRequestIdle;
    uint16_t m_counter = 0;
    // Stands for the map manager's freeze of every map object.
    bool m_frozen = false;
};

MapScene::MapScene(FarmMainData* data) : m_impl(std::make_unique<Implement>(data))
{
    if (cPlayerFarm* player = MainPlayer()) {
        player->SetMapScene(this);
    }
}

MapScene::~MapScene()
{
    // A newer field scene may have attached itself meanwhile.
    cPlayerFarm* player = MainPlayer();
    if (player != nullptr && player->GetMapScene() == this) {
        player->ClearMapScene();
    }
}

std::unique_ptr<SceneGenerator> MapScene::Run() { return nullptr; }

std::unique_ptr<SceneGenerator> MapScene::Step()
{
    m_impl->Update(*this);
    return nullptr;
}

void MapScene::StartScript(int32_t script, int32_t param)
{
    if (cPlayerFarm* player = MainPlayer()) {
        player->StartScript(script, param);
    }
    m_impl->m_frozen = true;
    m_impl->m_request = kRequestScript;
}

void MapScene::WaitFrames(int32_t frames)
{
    m_impl->m_counter = static_cast<uint16_t>(frames);
    m_impl->m_request = kRequestWaitFrames;
}

void MapScene::SendAnimalAway(int32_t kind, int32_t index)
{
    FarmMainData* data = m_impl->m_data;
    if (data == nullptr || kind < 0 || kind > 5) {
        return;
    }
    if (kind == 0) {
        // The horse's map object goes; its record stays.
        DeleteObject(kHorseObject, 0);
        return;
    }
    // The stores wrap a place past the capacity onto another animal; a
    // script's index names that place or none.
    const auto n = static_cast<uint32_t>(index);
    switch (kind) {
    case 3:
    case 5:
        if (data->farm.coop.GetAnimal(index) != nullptr) {
            data->farm.coop.SetAway(n);
            DeleteObject(kFirstCoopObject + index, 0);
        }
        break;
    case 4:
        if (data->dogs.GetEntry(index) != nullptr) {
            data->dogs.SetChosen(n);
            DeleteObject(kFirstDogObject + index, 0);
        }
        break;
    default:
        if (data->farm.barn.GetAnimal(index) != nullptr) {
            data->farm.barn.SetAway(n);
            DeleteObject(kFirstBarnObject + index, 0);
        }
        break;
    }
}

void MapScene::BringAnimalBack(int32_t kind)
{
    FarmMainData* data = m_impl->m_data;
    if (data == nullptr) {
        return;
    }
    switch (kind) {
    case 0:
        if (GetObjectPosition(kHorseObject, kObjectMap) == kMapNone) {
            SpawnObject(kHorseObject);
            PlaceObject(kHorseObject, kMapFarm, kHorseReturnX, kHorseReturnY, 0);
        }
        break;
    case 3:
    case 5: {
        const int slot = data->farm.coop.GetAwaySlot();
        data->farm.coop.ClearAway();
        if (slot >= 0) {
            const MapPixel at = data->farm.coop.GetSlotReturnPoint(static_cast<uint32_t>(slot));
            SpawnObject(kFirstCoopObject + slot);
            PlaceObject(kFirstCoopObject + slot, kMapCoop, at.x, at.y, 0);
        }
        break;
    }
    case 4: {
        const int entry = data->dogs.GetChosenIndex();
        data->dogs.ClearChosen();
        if (entry >= 0) {
            const int32_t object = kFirstDogObject + entry;
            const bool indoors = data->weatherToday != kWeatherSunny;
            const MapPixel at = indoors ? AnimalRecord::GetDogHome(object) : AnimalRecord::GetDogYard(object);
            SpawnObject(object);
            PlaceObject(object, indoors ? kMapHouse : kMapFarm, at.x, at.y, 0);
        }
        break;
    }
    case 1:
    case 2: {
        const int slot = data->farm.barn.GetAwaySlot();
        data->farm.barn.ClearAway();
        if (slot >= 0) {
            const MapPixel at = data->farm.barn.GetSlotReturnPoint(static_cast<uint32_t>(slot));
            SpawnObject(kFirstBarnObject + slot);
            PlaceObject(kFirstBarnObject + slot, kMapBarn, at.x, at.y, 0);
        }
        break;
    }
    default:
        break;
    }
}

int32_t MapScene::GetObjectPosition(int32_t /*object*/, int32_t query) const
{
    return query == kObjectMap ? kMapNone : 0;
}

void MapScene::PlaceObject(int32_t object, int32_t map, int32_t /*x*/, int32_t /*y*/, int32_t /*direction*/)
{
    FarmMainData* data = m_impl->m_data;
    if (object == 0 && data != nullptr) {
        data->player.RecordMineFloorOfMap(map);
    }
}

void MapScene::PlaceObjectHere(int32_t object, int32_t x, int32_t y, int32_t direction)
{
    PlaceObject(object, GetCurrentMapId(), x, y, direction);
    ResetAnimalTwins();
}

void MapScene::WaitObject(int32_t object, int32_t request)
{
    m_impl->m_waitObject = object;
    m_impl->m_request = request;
}

void MapScene::RemoveObject(int32_t object)
{
    RemoveSingleObject(object);
    if (object == kPairedObject) {
        RemoveSingleObject(kPairedObjectPartner);
    }
}

MapScene::Tint MapScene::GetMarkerTint(int32_t type)
{
    switch (type) {
    case 1: return {1.0f, 0.49804f, 0.0f, 1.0f};
    case 2: return {0.52941f, 0.12157f, 0.47059f, 1.0f};
    case 3: return {1.0f, 0.0f, 0.0f, 1.0f};
    case 4: return {0.19608f, 0.6f, 0.8f, 1.0f};
    case 5: return {1.0f, 1.0f, 0.0f, 1.0f};
    case 6: return {0.0f, 1.0f, 0.0f, 1.0f};
    default: return {0.0f, 0.0f, 1.0f, 1.0f};
    }
}

void MapScene::StartObject108Action() { m_impl->m_request = kRequestObject108; }

bool MapScene::IsFieldCameraAtRest()
{
    CTaskMainGame* task = CTaskMainGame::GetInstance();
    const CFieldCamera* camera = task != nullptr ? task->GetFieldCamera() : nullptr;
    return camera == nullptr || camera->IsTransitionDone();
}

int32_t MapScene::GetCurrentMapId() const { return m_impl->m_currentMap; }

void MapScene::ChangeMap(int32_t map, int32_t /*x*/, int32_t /*y*/, int32_t /*flag*/)
{
    ResetTownsAnimations();
    m_impl->m_currentMap = map;
    if (CTaskMainGame* task = CTaskMainGame::GetInstance()) {
        task->LoadArea();
    }
}

void MapScene::ReplacePlayer()
{
    if (const FarmMainData* data = m_impl->m_data) {
        const MapLocation& at = data->player.GetLocation();
        PlaceObject(0, at.mapId, static_cast<int32_t>(at.x), static_cast<int32_t>(at.y), at.direction);
    }
}

bool MapScene::IsBgmPlaying() const
{
    const CTaskMainGame* task = CTaskMainGame::GetInstance();
    return task != nullptr && task->HasAreaBgm();
}

void MapScene::QueueScript(const ScriptQueueEntry& entry, int32_t queue)
{
    if (FarmMain* main = FarmMain::GetInstance()) {
        main->QueueScript(entry, queue);
    }
}

void MapScene::SkipClock(int32_t hour, int32_t minute)
{
    FarmMainData* data = m_impl->m_data;
    if (data == nullptr || hour < 0 || hour > 23 || minute < 0 || minute > 59) {
        return;
    }
    CalendarRecord& clock = data->calendar;
    // A day holds every time once, so the clock meets the target within it.
    for (int32_t i = 0; i < kMinutesPerDay && (clock.hour != hour || clock.minute != minute); ++i) {
        clock.AddMinute();
    }
    ResetTownsAnimations();
}

void MapScene::AdvanceDay()
{
    FarmMainData* data = m_impl->m_data;
    if (data == nullptr) {
        return;
    }
    data->AdvanceDay();
    m_impl->m_currentMap = data->player.GetLocation().mapId;
}

MineCellPos MapScene::FindMineEntry(int32_t mine, int32_t floor)
{
    const FarmMainData* data = m_impl->m_data;
    if (data == nullptr) {
        return {};
    }
    // The field holds no floor objects, so no cell is taken.
    MineFloor scratch = data->mine;
    return scratch.GenerateFloor(mine, floor, nullptr, 0);
}

void MapScene::GoToMineFloor(int32_t n)
{
    const FarmMainData* data = m_impl->m_data;
    const int32_t map = GetCurrentMapId();
    int32_t mine = 0;
    if (map >= MineFloor::kFirstMine1Map && map < MineFloor::kFirstMine1Map + MineFloor::kFloorCount) {
        mine = 1;
    } else if (map < MineFloor::kFirstMine0Map || map >= MineFloor::kFirstMine1Map) {
        return;
    }
    const int32_t floor = map - MineFirstMap(mine);
    const int32_t target = n == 1 ? floor + 1 : n;
    // Past the last floor lie the other mine's maps and then none.
    if (data == nullptr || target < 0 || target >= MineFloor::kFloorCount) {
        return;
    }
    const MineCellPos cell = FindMineEntry(mine, target);
    const int32_t kind = data->mine.GetLayoutKind();
    if (kind < MineFloor::kEntrance || kind > MineFloor::kSpecialSmall) {
        return;
    }
    const int32_t targetMap = MineFirstMap(mine) + target;
    const int32_t x = 16 * cell.column + 24;
    const int32_t y = 16 * (cell.row + 4);
    ChangeMap(targetMap, x, y, 1);
    PlaceObject(0, targetMap, x, y, 0);
}

void MapScene::SetDisplayedItem(int32_t item)
{
    if (FarmMainData* data = m_impl->m_data) {
        data->farm.house.SetDisplayedItem(item);
    }
}

void MapScene::SetMapSwitch(int32_t map)
{
    FarmMainData* data = m_impl->m_data;
    if (data == nullptr) {
        return;
    }
    switch (map) {
    case kMapDailyA:
        data->dailyMapMarks[0] = 1;
        break;
    case kMapHouse:
        data->farm.house.SetLevel2Mark();
        break;
    case kMapDailyB:
        data->dailyMapMarks[1] = 1;
        break;
    default:
        break;
    }
}

std::span<char16_t, MapScene::kMessageBufferSize> MapScene::GetMessageBuffer() { return m_impl->m_messageBuffer; }

void MapScene::CloseWindows()
{
    MessageWindow::Destroy(m_impl->m_window);
}

void MapScene::OpenMessageWindow()
{
    Implement& s = *m_impl;
    if (!s.m_window.body) {
        s.CreateWindow();
    }
    if (MessageWindow::GetState(s.m_window) != MessageWindow::kOpen) {
        MessageWindow::Open(s.m_window);
        s.m_request = kRequestOpenMessage;
    }
}

void MapScene::ReplaceMessageWindow()
{
    MessageWindow::Destroy(m_impl->m_window);
    m_impl->CreateWindow();
}

void MapScene::CloseMessageWindow()
{
    Implement& s = *m_impl;
    if (!s.m_window.body) {
        return;
    }
    MessageWindow::Close(s.m_window);
    MessageWindow::HideName(s.m_window);
    MessageWindow::HideFace(s.m_window);
    MessageWindow::HideExpression(s.m_window);
    s.m_request = kRequestCloseMessage;
}

void MapScene::PrintMessage(const char16_t* text, int32_t speed)
{
    Implement& s = *m_impl;
    if (!s.m_window.body) {
        return;
    }
    const std::string narrow = pel::WideToCp932(text != nullptr ? std::u16string_view(text) : std::u16string_view());
    MessageWindow::PrintReplaced(s.m_window, narrow.c_str(), static_cast<uint16_t>(speed), nullptr);
    s.m_request = kRequestPrintMessage;
}

void MapScene::PrintForAnswer(std::u16string_view text)
{
    Implement& s = *m_impl;
    if (!s.m_window.body) {
        return;
    }
    const std::string narrow = pel::WideToCp932(text);
    MessageWindow::PrintWithSpeed(s.m_window, narrow.c_str(), kAnswerSpeed, nullptr);
    s.m_request = kRequestPrintForAnswer;
}

namespace {

// Empty texts are no choice: the window takes them as null.
const char* ChoiceOrNull(const std::string& text) { return text.empty() ? nullptr : text.c_str(); }

} // namespace

void MapScene::AskQuestion(std::u16string_view question, const std::array<std::u16string, 4>& choices)
{
    Implement& s = *m_impl;
    if (!s.m_window.body) {
        return;
    }
    const std::string caption = pel::WideToCp932(question);
    std::array<std::string, 4> narrow;
    for (std::size_t i = 0; i < narrow.size(); ++i) {
        narrow[i] = pel::WideToCp932(choices[i]);
    }
    MessageWindow::AskChoicesWithCaption(s.m_window, caption.c_str(), ChoiceOrNull(narrow[0]), ChoiceOrNull(narrow[1]),
                                         ChoiceOrNull(narrow[2]), ChoiceOrNull(narrow[3]), nullptr);
    s.m_request = kRequestChoice;
}

void MapScene::OfferChoices(const std::array<std::u16string, 6>& choices)
{
    Implement& s = *m_impl;
    if (!s.m_window.body) {
        return;
    }
    std::array<std::string, 6> narrow;
    for (std::size_t i = 0; i < narrow.size(); ++i) {
        narrow[i] = pel::WideToCp932(choices[i]);
    }
    MessageWindow::AskChoices(s.m_window, ChoiceOrNull(narrow[0]), ChoiceOrNull(narrow[1]), ChoiceOrNull(narrow[2]),
                              ChoiceOrNull(narrow[3]), ChoiceOrNull(narrow[4]), ChoiceOrNull(narrow[5]), nullptr);
    s.m_request = kRequestChoice;
}

void MapScene::SetSpeakerName(std::u16string_view name)
{
    Implement& s = *m_impl;
    if (s.m_window.body && s.m_data != nullptr && s.m_data->nameSwitch != 0) {
        MessageWindow::SetName(s.m_window, pel::WideToCp932(name).c_str());
    }
}

void MapScene::HideSpeakerName() { MessageWindow::HideName(m_impl->m_window); }

bool MapScene::SetSpeakerFace(uint32_t face)
{
    Implement& s = *m_impl;
    if (!s.m_window.body || s.m_data == nullptr || s.m_data->faceSwitch == 0) {
        return false;
    }
    MessageWindow::SetFace(s.m_window, face);
    return true;
}

void MapScene::HideSpeakerFace() { MessageWindow::HideFace(m_impl->m_window); }

void MapScene::HideSpeakerPortrait() { MessageWindow::HideExpression(m_impl->m_window); }

bool MapScene::HasMessageWindow() const { return m_impl->m_window.body != nullptr; }

int32_t MapScene::GetMessageWindowState() const { return MessageWindow::GetState(m_impl->m_window); }

int32_t MapScene::GetAwayAnimalIndex(int32_t kind) const
{
    const FarmMainData* data = m_impl->m_data;
    if (data == nullptr) {
        return -1;
    }
    switch (kind) {
    case 0: {
        cPlayerFarm* player = MainPlayer();
        return player != nullptr && (player->GetVar(649) != 0 || player->GetVar(684) != 0) ? 0 : -1;
    }
    case 1:
    case 2:
        return data->farm.barn.GetAwaySlot();
    case 3:
    case 5:
        return data->farm.coop.GetAwaySlot();
    case 4:
        return data->dogs.GetChosenIndex();
    default:
        return -1;
    }
}

int32_t MapScene::GetRequestCode() const { return m_impl->m_request; }

void MapScene::SetRequestCode(int32_t code) { m_impl->m_request = code; }

uint16_t MapScene::GetWaitCounter() const { return m_impl->m_counter; }

bool MapScene::IsMapFrozen() const { return m_impl->m_frozen; }

namespace {
// The field camera holds its mode while the scene is frozen.
[[maybe_unused]] const bool g_cameraAsksTheFreeze = (SetMapFrozenQuery([](const MapScene& scene) { return scene.IsMapFrozen(); }), true);
} // namespace

FarmMainData* MapScene::GetFarmMainData() const { return m_impl->m_data; }

int32_t MapScene::GetWaitObject() const { return m_impl->m_waitObject; }

} // namespace FARMMAIN::MAP

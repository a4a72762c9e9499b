// The weather and season shows (rain, snow, the seasons, the festival) and their manager.
#include "game/field/cenvironmentmng.h"

#include <Eigen/Core>
#include <utility>

#include "data/mapinfotable.h"
#include "effect/ceffectmng.h"
#include "effect/ctpeater.h"
#include "game/chara/ccharamng.h"
#include "game/chara/cplayer.h"
#include "game/field/ctaskmaingame.h"
#include "game/field/fieldrandom.h"
#include "game/field/fieldsweep.h"
#include "game/field/scenegamestate.h"
#include "geom/collision/ctcollider.h"
#include "render/camera/cappcamera.h"
#include "render/model/cmaterial.h"

namespace {

using Kind = EnvironmentKind;

// Rows follow the map, columns the numeric value of EnvironmentKind, so reordering the enum breaks
// the table. Row 6 is the one with festival instances, in column 7; the winter column is 0
// throughout.
constexpr std::array<std::array<int32_t, EnvironmentInstanceCountTable::kKinds>, EnvironmentInstanceCountTable::kRows>
    kInstanceCounts{{
        {0, 4, 4, 4, 4, 4, 0, 0},
        {0, 4, 4, 0, 0, 0, 0, 0},
        {0, 4, 4, 3, 3, 3, 0, 0},
        {0, 4, 4, 4, 4, 4, 0, 0},
        {0, 4, 4, 3, 3, 3, 0, 0},
        {0, 4, 4, 0, 0, 0, 0, 0},
        {0, 4, 4, 0, 0, 0, 0, 4},
        {0, 4, 4, 0, 0, 0, 0, 0},
        {0, 4, 4, 0, 0, 0, 0, 0},
        {0, 4, 4, 3, 3, 3, 0, 0},
    }};
constexpr int32_t kSharedRow = 8;
constexpr int32_t kFirstSharedMap = 46;
constexpr int32_t kLastSharedMap = 49;

constexpr int32_t kWeatherRain = 1;
constexpr int32_t kWeatherSnow = 2;
// The stage variant of every season but winter.
constexpr int32_t kStageSeason = 1;
constexpr int kBaseColourKey = 1;

CEnvironmentMng::RainOverlayMaker g_rainOverlayMaker = nullptr;

Kind SeasonKind(int32_t season)
{
    switch (season) {
    case 0: return Kind::kSpring;
    case 1: return Kind::kSummer;
    case 2: return Kind::kAutumn;
    case 3: return Kind::kWinter;
    default: return Kind::kNone;
    }
}

} // namespace

// ---- instance counts ----

int32_t EnvironmentInstanceCountTable::Get(int32_t mapId, EnvironmentKind kind)
{
    // Row -1 stands for a map without a row and gives 0 instances. Map 47 falls in the shared
    // range and reads row 8, so rain gives 4; map 12 gives 0 for each kind. The column is checked
    // as well, since an enum value can be cast from any integer.
    int32_t row = -1;
    if (mapId >= 0 && mapId < kRows) {
        row = mapId;
    } else if (mapId >= kFirstSharedMap && mapId <= kLastSharedMap) {
        row = kSharedRow;
    }
    const auto column = static_cast<int32_t>(kind);
    if (row < 0 || column < 0 || column >= kKinds) return 0;
    return kInstanceCounts[static_cast<size_t>(row)][static_cast<size_t>(column)];
}

// ---- environments ----

CEnvironmentBase::CEnvironmentBase(EnvironmentKind kind, std::string_view effect, std::vector<std::string_view> stopped)
    : m_kind(kind), m_effect(effect), m_stopped(std::move(stopped))
{
}

CEnvironmentBase::~CEnvironmentBase()
{
    // Effects are stopped by name, not by id, so this also reaches those that m_instances does not
    // record, such as the rain's splashes. It reaches a newer show's effects of the same name too,
    // so an old environment must be gone before its successor starts.
    for (std::string_view name : m_stopped) KillEffectsNamed(nullptr, name);
}

void CEnvironmentBase::Start()
{
    for (int32_t i = 0; i < m_instanceCount; ++i) SpawnInstance();
    // The first Update raises the counter to 301, above the period of 300, and so recolours at
    // once. After that it restarts at 0 and the next recolouring comes 301 updates later.
    m_frameCounter = kRecolourPeriod;
}

void CEnvironmentBase::SpawnInstance()
{
    CTaskMainGame* game = CTaskMainGame::GetInstance();
    CEffectMng* mng = game != nullptr ? game->GetCommonEffectMng() : nullptr;
    pel::CTPeater* effect = game != nullptr ? CreateEffect(mng, FindEffectResource(mng, m_effect)) : nullptr;
    if (effect == nullptr) {
        // A failed spawn still adds an entry, which keeps the list in step with the spawn
        // attempts. Update skips it.
        m_instances.emplace_back();
        return;
    }
    // The id is read before the effect is started; from then on the effect is reached only through
    // a lookup by id.
    const int32_t id = effect->id;
    StartEffect(mng, effect);
    m_instances.emplace_back(id);
}

const float* CEnvironmentBase::PlayerBaseColour()
{
    const CPlayer* player = GetActivePlayer();
    const pel::CMaterial* material = player != nullptr ? player->GetMaterial(0) : nullptr;
    if (material == nullptr) return nullptr;
    for (const pel::MaterialParameter& p : material->m_parameters) {
        // The first parameter that matches both name and key decides: if it has too few floats the
        // search does not go on to a later one. The result points at the parameter's own floats,
        // so callers use it within the same update and do not keep it.
        if (p.name != "BaseColor" || p.variant != kBaseColourKey) continue;
        // Red, green and blue are read: fewer floats are no colour.
        return p.value != nullptr && p.count >= 3 ? p.value : nullptr;
    }
    return nullptr;
}

void CEnvironmentBase::Recolour(const pel::CTPeater* effect, const float* rgb)
{
    // The effects running under this one are separate entries in the live lists, so all managers
    // are searched. Alpha keeps its value.
    for (CEffectMng* mng : CEffectMng::GetManagers()) {
        for (const std::unique_ptr<pel::CTPeater>& live : mng->GetLiveEffects()) {
            if (!live->IsInChain(effect)) continue;
            live->colour.r = rgb[0];
            live->colour.g = rgb[1];
            live->colour.b = rgb[2];
        }
    }
}

void CEnvironmentBase::Update(float /*dt*/)
{
    CTaskMainGame* game = CTaskMainGame::GetInstance();
    if (game == nullptr) return;
    CPlayer* player = GetActivePlayer();
    if (player == nullptr) return;
    const float* rgb = PlayerBaseColour();
    bool recolour = false;
    // The counter advances only on updates that find both a game and a player. It restarts even if
    // no colour was found, and the next try then waits a full period.
    if (++m_frameCounter > kRecolourPeriod) {
        m_frameCounter = 0;
        recolour = true;
    }
    const CAppCamera* view = game->GetFieldView();
    CEffectMng* mng = game->GetCommonEffectMng();
    for (const std::optional<int32_t>& id : m_instances) {
        // Ended or killed by anyone since the last frame: its memory is gone.
        pel::CTPeater* effect = id ? FindEffectById(mng, *id) : nullptr;
        if (effect == nullptr) continue;
        // The show is hung where the camera's target would be after 20 more frames at the player's
        // present velocity, so a moving player does not run out of it. A velocity of 0.5 along x
        // puts it 10 units ahead. Without a camera the position stays.
        if (view != nullptr) effect->position = view->m_target + player->Velocity() * kLeadFrames;
        if (recolour && rgb != nullptr) Recolour(effect, rgb);
    }
}

CEnvironmentRain::CEnvironmentRain()
    : CEnvironmentBase(Kind::kRain, "environ_004_rain", {kSplashEffect, "environ_004_rain"})
{
}

void CEnvironmentRain::Update(float dt)
{
    CEnvironmentBase::Update(dt);
    CTaskMainGame* game = CTaskMainGame::GetInstance();
    const CPlayer* player = GetActivePlayer();
    // The base update may have returned early for the same reasons, but that does not end this
    // method, so game and player are checked again.
    if (game == nullptr || player == nullptr) return;
    const float* rgb = PlayerBaseColour();
    CEffectMng* mng = game->GetCommonEffectMng();
    pel::CTPeater* splash = CreateEffect(mng, FindEffectResource(mng, kSplashEffect));
    if (splash == nullptr) return;

    const CharaVector& at = player->GetPosition();
    // For a draw between 2 and 4, subtracting 3 gives -1 to 1, so the splash lands within 80 units
    // of the player in x and 60 in z.
    const float x = at.x + (RandomTwoToFour() - 3.0f) * 80.0f;
    const float z = at.z + (RandomTwoToFour() - 3.0f) * 60.0f;
    pel::CTCapsule capsule(pel::CTVector(x, kSweepTop, z, 1.0f), pel::CTVector(0.0f, -kSweepLength, 0.0f, 0.0f), 1.0f);
    // The sweep runs from 500 down by 1000 to -500, which is also the height used when it hits
    // nothing: a splash without ground ends up at the bottom of the sweep.
    float y = kNoGround;
    {
        // The collider holds a pointer to the capsule, so the capsule is declared outside this
        // block and outlives it.
        pel::CTCollider body;
        body.SetShape(&capsule);
        if (FieldSweepAll(kGroundQuery, body, kGroundMode, kGroundGroups) != nullptr) {
            y = body.GetHitResult().point.y() + 1.0f;
        }
    }
    splash->basePosition = Eigen::Vector3f(x, y, z);
    StartEffect(mng, splash);
    if (rgb != nullptr) Recolour(splash, rgb);
}

CEnvironmentSnow::CEnvironmentSnow() : CEnvironmentBase(Kind::kSnow, "environ_005_snow", {"environ_005_snow"}) {}
CEnvironmentSpring::CEnvironmentSpring()
    : CEnvironmentBase(Kind::kSpring, "environ_000_cherryblos", {"environ_000_cherryblos"})
{
}
CEnvironmentSummer::CEnvironmentSummer()
    : CEnvironmentBase(Kind::kSummer, "environ_001_freshgreen", {"environ_001_freshgreen"})
{
}
CEnvironmentAutumn::CEnvironmentAutumn()
    : CEnvironmentBase(Kind::kAutumn, "environ_002_bakedgrass", {"environ_002_bakedgrass"})
{
}
CEnvironmentFestival::CEnvironmentFestival()
    : CEnvironmentBase(Kind::kFestival, "environ_006_confetti", {"environ_006_confetti"})
{
}

// ---- manager ----

void CEnvironmentMng::SetRainOverlayMaker(RainOverlayMaker maker) { g_rainOverlayMaker = maker; }

CEnvironmentMng::~CEnvironmentMng() { Clear(); }

void CEnvironmentMng::Update(float dt)
{
    if (!m_enabled) return;
    if (m_environment != nullptr) m_environment->Update(dt);
    if (m_rainOverlay != nullptr) m_rainOverlay->Update(dt);
}

void CEnvironmentMng::Clear()
{
    // The manager holds the only shared reference to the environment, so its destructor runs here
    // and stops its effects at once. The overlay may live on with someone who copied its pointer.
    m_environment.reset();
    m_rainOverlay.reset();
}

void CEnvironmentMng::ChangeEnvironment(int32_t weather, const FARMMAIN::CalendarRecord& date, int32_t mapId)
{
    // Clearing first means that each early return below leaves no show. It also lets the old show
    // stop its effects by name before a new one of the same kind spawns its own.
    Clear();
    const SceneGameState* view = GetSceneGameState();
    if (view == nullptr) return;
    // No row (none loaded) counts as indoors.
    const MapInfoRow* row = MapInfoTable::GetRow(view->GetStageMapId(mapId, kStageSeason, 0, 0, 0));
    if (row == nullptr || row->flag != 0) return;

    Kind kind = Kind::kNone;
    // The festival goes before the weather, but only on its own map: on a rainy festival day map 6
    // shows confetti and the other outdoor maps rain.
    if (mapId == kFestivalMap && view->IsFestivalDay(date)) {
        kind = Kind::kFestival;
    } else if (weather == kWeatherRain) {
        kind = Kind::kRain;
    } else if (weather == kWeatherSnow) {
        kind = Kind::kSnow;
    } else {
        kind = SeasonKind(view->GetDisplaySeason(date));
    }
    CreateEffect(kind, mapId);
}

void CEnvironmentMng::CreateEffect(EnvironmentKind kind, int32_t mapId)
{
    switch (kind) {
    case Kind::kRain:
        // The overlay depends on the requested kind, so map 48 has none when the kind is not rain.
        if (g_rainOverlayMaker != nullptr) m_rainOverlay = g_rainOverlayMaker(CRUIBaseScene::Options{0, 1});
        m_environment = std::make_shared<CEnvironmentRain>();
        break;
    case Kind::kSnow: m_environment = std::make_shared<CEnvironmentSnow>(); break;
    case Kind::kSpring: m_environment = std::make_shared<CEnvironmentSpring>(); break;
    case Kind::kSummer: m_environment = std::make_shared<CEnvironmentSummer>(); break;
    case Kind::kAutumn: m_environment = std::make_shared<CEnvironmentAutumn>(); break;
    case Kind::kFestival: m_environment = std::make_shared<CEnvironmentFestival>(); break;
    default: break;
    }
    // These two maps show rain or snow whatever the kind, even for winter, which has no
    // environment of its own. An environment made above is dropped here before it was started.
    if (mapId == kRainMap) {
        m_environment = std::make_shared<CEnvironmentRain>();
    } else if (mapId == kSnowMap) {
        m_environment = std::make_shared<CEnvironmentSnow>();
    }
    if (m_environment == nullptr) return;
    // The count must be set before Start, which reads it to spawn; otherwise the default of 1
    // would be used.
    m_environment->SetInstanceCount(EnvironmentInstanceCountTable::Get(mapId, kind));
    m_environment->Start();
}

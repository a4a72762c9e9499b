// The field object manager's spawned objects: the ball, absorbable items and
// eggs, thrown items, map props, placed items and moles.
#include "game/field/cobjmng.h"
#include "game/field/cobjmngparts.h"
#include "sys/sound/soundids.h"
#include "ui/gamestate/fieldview.h"

using namespace objmng;

void CObjMng::SpawnBall(int mapId, const WorldPos& position, const WorldPos& velocity)
{
    // The old ball goes first, so when the image is missing there is no ball at all afterwards.
    ReleaseBall();
    const std::span<const uint8_t> image = FindFile(kBallModel);
    if (image.empty()) return;
    auto* ball = new CObjBall(image, true);
    ball->m_root.m_translation = Eigen::Vector3f(position.x, position.y, position.z);
    ball->UpdateTransformsFromParent(true);
    ball->StartPhysics(false);
    CBall* body = ball->GetBody();
    // Any non-zero part makes it a throw, but y only takes part in this test. A velocity of (2, 5,
    // 0) gives the body (1.5, 0.5, 0).
    if (velocity.x != 0.0f || velocity.y != 0.0f || velocity.z != 0.0f) {
        body->AddVelocity(CBall::Vector(velocity.x * kBallThrowScale, kBallThrowLift, velocity.z * kBallThrowScale, 0.0f));
    }
    body->SetGravity(kBallGravity);
    ball->SetMapId(mapId);
    m_sets.ball = ball;
}

// Clears the pointer at once, since the release is deferred and other methods read m_sets.ball.
void CObjMng::ReleaseBall()
{
    pel::ReleaseDeferred(m_sets.ball);
    m_sets.ball = nullptr;
}

// --- Absorbable items and eggs ---------------------------------------------

CObjAbsorbableItem* CObjMng::CreateAbsorbableItem(int item, int variant, bool substitute)
{
    // `shown` picks the model and the upright setting, while the object keeps `item` as its id.
    // What is found or absorbed is therefore the item asked for, whatever it looks like.
    const SceneGameState* view = GetSceneGameState();
    int shown = item;
    if (item == 296 && view != nullptr) {
        const int32_t map = view->GetPlayerMapId();
        if (map >= kNoRuleMap && map < kMinRuleMap) shown = 419;
    }
    // Comes after the map rule, so a substitute wins over it: item 296 on map 5 shows 192, not
    // 419.
    if (substitute) shown = 192;
    bool fallback = false;
    const std::span<const uint8_t> image = ItemImage(shown, fallback);
    if (image.empty()) return nullptr;
    auto* obj = new CObjAbsorbableItem(image);
    if (fallback) obj->m_root.m_scale = Eigen::Vector3f::Constant(kItemFallbackScale);
    obj->SetItemId(item);
    obj->SetVariant(variant);
    obj->SetUpright(view != nullptr && view->IsItemUpright(shown));
    // From here the list holds the object. It is the newest entry, so the Trim below removes older
    // ones first.
    m_sets.absorbableItems.push_back(obj);
    LoadItemModel(*obj, shown);
    Trim(m_sets.absorbableItems);
    return obj;
}

// Creates an item and throws it up with a small random sideways push. Placement and transforms
// come before StartPhysics, and the impulses after it, once the box can be asked for.
void CObjMng::SpawnPopItem(int item, int variant, const WorldPos& at, bool substitute)
{
    CObjAbsorbableItem* obj = CreateAbsorbableItem(item, variant, substitute);
    if (obj == nullptr) return;
    // Two separate draws, so x and z don't lie on one circle: i = 0 and j = 5 give (0, 1.5, -0.2).
    // Each sideways part stays within 0.2.
    const int i = RandomBelow(10);
    const int j = RandomBelow(10);
    const CSpringBox::Vector v(kPopSpread * std::sin(Degrees(36.0f * float(i))), kPopLift,
                               kPopSpread * std::cos(Degrees(36.0f * float(j))), 0.0f);
    // Tests the item asked for, even when another model is shown.
    const bool tumbles = Tumbles(item);
    // Items that don't tumble need a turn set here: upright ones face yaw 0, the others get a
    // random whole degree.
    if (!tumbles) obj->m_root.m_rotation = obj->IsUpright() ? Yaw(0.0f) : Yaw(Degrees(float(RandomBelow(360))));
    obj->m_root.m_translation = At(at);
    // Upright items are transformed with the UI camera, the rest from their parent alone.
    if (obj->IsUpright()) {
        obj->UpdateTransforms(pel::currentUICamera, true);
    } else {
        obj->UpdateTransformsFromParent(true);
    }
    obj->StartPhysics(false);
    if (!obj->m_animations.empty()) obj->PlayMotion(0, kMotionBlend);
    CSpringBox* box = obj->GetBox();
    // The item stays in the list without a box; it just gets no push, gravity or sound.
    if (box == nullptr) return;
    if (tumbles) box->AddImpulseToRandomCorner(v);
    // The push is centred on v itself, in world space.
    box->AddRadialImpulse(v, v, kPopRadius);
    box->AddVelocity(v);
    box->SetGravity(kBoxGravity);
    PlaySe(SE_POP, 1, 0);
}

// Puts an egg at the spot without any push: the box gets gravity and no velocity. It shares the
// list and the limit of the absorbable items, so a new egg can push out an old item.
CObj* CObjMng::SpawnDropEgg(int item, int variant, const WorldPos& at)
{
    bool fallback = false;
    const std::span<const uint8_t> image = ItemImage(item, fallback);
    if (image.empty()) return nullptr;
    auto* egg = new CObjDropEgg(image);
    if (fallback) egg->m_root.m_scale = Eigen::Vector3f::Constant(kEggFallbackScale);
    const SceneGameState* view = GetSceneGameState();
    egg->SetItemId(item);
    egg->SetVariant(variant);
    egg->SetUpright(view != nullptr && view->IsItemUpright(item));
    m_sets.absorbableItems.push_back(egg);
    Trim(m_sets.absorbableItems);
    egg->m_root.m_translation = At(at);
    egg->UpdateTransformsFromParent(true);
    egg->StartPhysics(false);
    if (CSpringBox* box = egg->GetBox()) box->SetGravity(kBoxGravity);
    // The handle is the address of the CAppModel part, the same one FindAbsorbableItem returns
    // from the list. Casting straight from the derived type could give another address, so keep
    // both steps.
    return reinterpret_cast<CObj*>(static_cast<CAppModel*>(egg));
}

// Returns the first match, which is the oldest since new objects go to the back. The id is the
// item asked for at creation, so 296 shown as 419 is still found as 296.
CObj* CObjMng::FindAbsorbableItem(int item) const
{
    for (CAppModel* m : m_sets.absorbableItems) {
        const auto* obj = dynamic_cast<const CObjAbsorbableItem*>(m);
        if (obj != nullptr && obj->GetItemId() == item) return reinterpret_cast<CObj*>(m);
    }
    return nullptr;
}

// --- Ball and thrown items -------------------------------------------------

CObj* CObjMng::FindBallNear(int mapId, const WorldPos& at)
{
    // The stored pointer is a base type, so a null or different object ends up as a null body and
    // the method returns null.
    auto* ball = dynamic_cast<CObjBall*>(m_sets.ball);
    const CBall* body = ball != nullptr ? ball->GetBody() : nullptr;
    if (body == nullptr || ball->GetMapId() != mapId || body->GetContactCount() <= CObjBall::kNoticeContacts) {
        return nullptr;
    }
    const float dx = body->GetPosition().x() - at.x;
    const float dz = body->GetPosition().z() - at.z;
    // Only the distance on the ground counts, height is ignored. Written as a negated "less than",
    // the test also turns away a distance that is not a number.
    if (!(std::sqrt(dx * dx + dz * dz) < body->GetRadius() + kStillBallReach)) return nullptr;
    return reinterpret_cast<CObj*>(m_sets.ball);
}

// Loads the item's model, or that of kThrowFallbackItem when it has none, and launches it. The
// object keeps the real item number either way. The returned handle is the model's address in the
// list, which FindThrownItem and SetLandingCallbacks expect.
CObj* CObjMng::SpawnThrownItem(int item, int mapId, const WorldPos& at, const WorldPos& velocity, bool strong)
{
    const std::string name = GetCharaRecords()->GetItemModelName(item);
    std::span<const uint8_t> image = name.empty() ? std::span<const uint8_t>{} : FindFile(name + ".zem");
    if (image.empty()) {
        const std::string fallback = GetCharaRecords()->GetItemModelName(kThrowFallbackItem);
        if (!fallback.empty()) image = FindFile(fallback + ".zem");
    }
    if (image.empty()) return nullptr;
    auto* thrown = new CObjItemThrow(image, item, true);
    thrown->m_root.m_translation = At(at);
    thrown->UpdateTransformsFromParent(true);
    thrown->StartPhysics(false);
    LoadItemModel(*thrown, item);
    m_sets.thrownItems.push_back(thrown);
    CBall* body = thrown->GetBody();
    if (velocity.x != 0.0f || velocity.y != 0.0f || velocity.z != 0.0f) {
        // The sideways factor is 0.7 by default, 0.8 for a strong throw and 0.6 for items 189-191,
        // so x = 2 becomes 1.4, 1.6 or 1.2. `strong` is tested first, so a strong throw of item
        // 190 uses 0.8 and the normal lift.
        float k = 0.7f, up = 0.4f;
        if (strong) {
            k = 0.8f;
        } else if (item >= 189 && item <= 191) {
            k = 0.6f;
            up = 0.35f;
        }
        body->AddVelocity(CBall::Vector(velocity.x * k, up, velocity.z * k, 0.0f));
    }
    body->SetGravity(kBallGravity);
    thrown->SetMapId(mapId);
    // The oldest goes with its last report.
    while (m_sets.thrownItems.size() > kListLimit) {
        // Trim is not used for this list because the destroy callback has to run before the object
        // is released.
        if (auto* old = dynamic_cast<CObjItemThrow*>(m_sets.thrownItems.front())) old->RunDestroyCallback();
        ReleaseObject(m_sets.thrownItems.front());
        m_sets.thrownItems.erase(m_sets.thrownItems.begin());
    }
    return reinterpret_cast<CObj*>(static_cast<CAppModel*>(thrown));
}

// The handle is only compared with the addresses in the list and never dereferenced, so one that
// has left the list gives null.
CObjItemThrow* CObjMng::FindThrownItem(CObj* thrown) const
{
    for (CAppModel* m : m_sets.thrownItems) {
        if (reinterpret_cast<CObj*>(m) == thrown) return dynamic_cast<CObjItemThrow*>(m);
    }
    return nullptr;
}

// Hooks two reports to a thrown item, one for its destruction and one for its body's landing. Both
// get the handle back as their first argument. An empty callback leaves what was set before, and
// an unknown handle does nothing.
void CObjMng::SetLandingCallbacks(CObj* thrown, LandingCallback destroyed, LandingCallback landed)
{
    CObjItemThrow* item = thrown != nullptr ? FindThrownItem(thrown) : nullptr;
    if (item == nullptr) return;
    if (destroyed) {
        item->SetDestroyCallback(
            [thrown, destroyed = std::move(destroyed)](const WorldPos& at) { destroyed(thrown, at); });
    }
    // The landing report belongs to the body, not the item, so it can only be set when there is
    // one.
    if (CBall* body = item->GetBody(); body != nullptr && landed) {
        body->landingCallback = [thrown, landed = std::move(landed)](const WorldPos& at) { landed(thrown, at); };
    }
}

// --- Map props -------------------------------------------------------------

void CObjMng::SpawnMapMob(std::span<const uint8_t> record)
{
    MobRecord mob;
    // The range test must come before DecorationName, which computes the tree and the suffix from
    // the kind.
    if (!ReadMob(record, mob) || mob.kind < 0 || mob.kind >= kDecorationKinds) return;
    std::unique_ptr<CAppModel> model = Load(DecorationName(mob.kind) + ".zem", true);
    if (model == nullptr) return;
    PlaceMob(*model, mob);
    // The list takes over ownership here.
    m_sets.decorations.push_back(model.release());
}

// Every valid record with an image gives a tree, but only one that names a honey slot is tied to
// its collision and kept in m_honeySlots.
void CObjMng::BuildTrees(std::span<const uint8_t> record, CHit* collision)
{
    MobRecord mob;
    if (!ReadMob(record, mob) || mob.kind < 0 || mob.kind >= kDecorationKinds) return;
    const std::span<const uint8_t> image = FindFile(DecorationName(mob.kind) + ".zem");
    if (image.empty()) return;
    auto* tree = new CObjTree(image, record, collision, true);
    PlaceMob(*tree, mob);
    m_sets.trees.push_back(tree);
    // Flags of 0x30 give honey 3. The number counts from 1 for HasHoneyInSlot and from 0 in
    // m_honeySlots, so 3 is stored at index 2.
    const int honey = (mob.flags >> 4) & 0xF;
    // Bits 4-7 hold up to 15; only 1-5 name a honey slot.
    if (honey < 1 || honey > kHoneySlots) return;
    const SceneGameState* view = GetSceneGameState();
    // Without a game state the honey is hidden.
    const bool full = view != nullptr && view->HasHoneyInSlot(honey);
    if (collision != nullptr) {
        // The matrix is built before the collision starts to follow it, so the collision doesn't
        // begin from an unset place.
        tree->UpdateTransformsFromParent(true);
        tree->BuildScaleTranslateMatrix();
        collision->FollowTransform(&tree->collisionMatrix);
        tree->hitBody = collision;
    }
    // A later tree with the same number replaces the earlier one in the slot; the earlier tree
    // stays in the list.
    m_honeySlots[size_t(honey - 1)] = {tree, collision};
    ShowNode(*tree, kHoneyNode, full);
}

void CObjMng::SetHoneyVisible(int slot, bool shown)
{
    // A slot out of range falls back to slot 0 here, whereas ClearHoneySlot ignores it. Both count
    // from 0.
    if (slot < 0 || slot >= kHoneySlots) slot = 0;
    if (CObjTree* tree = m_honeySlots[size_t(slot)].tree) ShowNode(*tree, kHoneyNode, shown);
}

// Forgets the tree and its collision without releasing either; the tree remains in its list.
void CObjMng::ClearHoneySlot(int slot)
{
    if (slot >= 0 && slot < kHoneySlots) m_honeySlots[size_t(slot)] = {};
}

// Only trees that IsFacing accepts compete, and it also fills in the distance. On equal distances
// the earlier tree in the list is kept, and with no candidate nothing is hit.
void CObjMng::HitNearestTree(int kind, const WorldPos& at, float facing)
{
    CObjTree* nearest = nullptr;
    float best = 0.0f;
    for (CAppModel* m : m_sets.trees) {
        auto* tree = dynamic_cast<CObjTree*>(m);
        float distance = 0.0f;
        if (tree == nullptr || !tree->IsFacing(At(at), facing, distance)) continue;
        if (nearest == nullptr || distance < best) {
            nearest = tree;
            best = distance;
        }
    }
    if (nearest != nullptr) nearest->Hit(kind);
}

// Builds any festival prop, not just pots, and then shows the nodes that fit the two script
// variables. The list owns the prop, and Trim may release the oldest ones to make room.
CAppModel* CObjMng::BuildPotModels(int kind, const WorldPos& at, int flags)
{
    if (kind < 0 || kind >= kFestivalKinds) return nullptr;
    const ModelRow row = FestivalRow(kind);
    std::unique_ptr<CAppModel> owned = Load(row.name + ".zem", (uint32_t(flags) & kPropNoColorChange) == 0);
    if (owned == nullptr) return nullptr;
    CAppModel* prop = owned.release();
    prop->m_root.m_translation = At(at);
    prop->m_root.m_scale = Eigen::Vector3f(row.scale.a, 1.0f, row.scale.b);
    prop->UpdateTransformsFromParent(true);
    prop->UpdateSkinMatrices();
    prop->objectFlags |= uint32_t(flags);
    prop->cullEnabled = false;
    m_sets.festivalProps.push_back(prop);
    Trim(m_sets.festivalProps);

    const FieldView* vars = GetFieldView();
    // Without a field view both values read as off. Any non-zero value of 678 counts, but 679 must
    // be exactly 1.
    const int32_t cooking = vars != nullptr ? vars->GetScriptVar(678) : 0;
    const bool festival = vars != nullptr && vars->GetScriptVar(679) == 1;
    if (kind == 6) {
        // The four conditions exclude one another, so one node is shown: 678 = 2 with 679 = 0
        // shows only "obj_pot1_stew2".
        ShowNode(*prop, "obj_pot1_stew1", cooking == 0 && !festival);
        ShowNode(*prop, "obj_pot1_stew2", cooking != 0 && !festival);
        ShowNode(*prop, "obj_pot1_mesh1_2", festival && cooking == 0);
        ShowNode(*prop, "obj_pot1_mesh2_2", festival && cooking != 0);
    } else if (kind >= 39 && kind <= 41) {
        // The node names follow the model number, one below the kind: kind 39 uses
        // "it_festival_038_00_mesh1" and "it_festival_038_00_mesh2".
        const std::string base = Numbered("it_festival_", kind - 1, "_00_mesh");
        ShowNode(*prop, (base + "1").c_str(), !festival);
        ShowNode(*prop, (base + "2").c_str(), festival);
    }
    return prop;
}

// The model name is ignored: the node is switched on every festival prop that has it.
void CObjMng::SetPropNodeVisible(bool shown, const char* /*model*/, const char* node)
{
    if (node == nullptr) return;
    for (CAppModel* prop : m_sets.festivalProps) {
        if (prop != nullptr) ShowNode(*prop, node, shown);
    }
}

CAppModel* CObjMng::SpawnMapItem(int kind, int season)
{
    if (kind < 0 || kind >= kMapItemKinds) return nullptr;
    const ModelRow row = MapItemRow(kind);
    std::unique_ptr<CAppModel> model;
    // A missing winter model is no failure; the plain one is loaded next.
    if (season == kWinterSeason) model = Load(row.name + "_winter.zem", true);
    if (model == nullptr) model = Load(row.name + ".zem", true);
    if (model == nullptr) return nullptr;
    SetShadowScale(model.get(), row.scale);
    // Kinds 5-11 become items 75-81. Kind 12 breaks the pattern with 83, so it has its own line.
    if (kind >= 5 && kind <= 11) LoadItemModel(*model, kind + 70);
    if (kind == 12) LoadItemModel(*model, 83);
    // Added while the unique_ptr still owns the model, so nothing leaks if the list fails to grow.
    // The returned pointer is borrowed; give it back through RemoveMapItem.
    m_sets.mapItems.push_back(model.get());
    return model.release();
}

void CObjMng::RemoveMapItem(CAppModel* model)
{
    // Looked up by address before it is used, so a model already removed is ignored and not
    // released twice.
    if (model == nullptr || std::find(m_sets.mapItems.begin(), m_sets.mapItems.end(), model) == m_sets.mapItems.end()) {
        return;
    }
    std::erase(m_sets.mapItems, model);
    ReleaseObject(model);
}

void CObjMng::ReleaseMapItems()
{
    for (CAppModel* m : m_sets.mapItems) ReleaseObject(m);
    m_sets.mapItems.clear();
}

void CObjMng::ReleaseSceneObjects()
{
    for (CAppModel* m : m_sets.decorations) ReleaseObject(m);
    m_sets.decorations.clear();
    for (CAppModel* m : m_sets.trees) ReleaseObject(m);
    m_sets.trees.clear();
    // The slots point at the trees just released, so they must be emptied together with them.
    m_honeySlots.fill({});
}

// Call this before a collision goes away. It clears the links that point to it without touching
// the collision, so a later ReleaseObject doesn't call into it.
void CObjMng::ForgetCollision(const CHit* hit)
{
    if (hit == nullptr) return;
    const auto forget = [hit](CAppModel* m) {
        if (m != nullptr && m->hitBody == hit) m->hitBody = nullptr;
    };
    // A new set of models that can carry a collision has to be added to these loops as well.
    for (auto* list : {&m_sets.mapItems, &m_sets.decorations, &m_sets.trees, &m_sets.festivalProps,
                       &m_sets.thrownItems, &m_sets.absorbableItems}) {
        for (CAppModel* m : *list) forget(m);
    }
    for (CAppModel* m : m_sets.placedItems) forget(m);
    for (auto& [key, m] : m_sets.groundItems) forget(m);
    for (CObjMole* m : m_moles) forget(m);
    forget(m_sets.ball);
    // The slot keeps its tree and loses only the collider.
    for (HoneySlot& slot : m_honeySlots) {
        if (slot.collider == hit) slot.collider = nullptr;
    }
}

void CObjMng::ReleaseFestivalProps()
{
    for (CAppModel* m : m_sets.festivalProps) ReleaseObject(m);
    m_sets.festivalProps.clear();
}

void CObjMng::ReleaseThrownItems()
{
    // Each last report runs here, on the game thread.
    for (CAppModel* m : m_sets.thrownItems) {
        if (auto* thrown = dynamic_cast<CObjItemThrow*>(m)) thrown->RunDestroyCallback();
        // The list is cleared only after the loop, so a destroy callback must not add or release
        // thrown items while it runs.
        ReleaseObject(m);
    }
    m_sets.thrownItems.clear();
}

// Releases the thrown items too, including their destroy callbacks, not just the props.
void CObjMng::ReleasePotModels()
{
    ReleaseFestivalProps();
    ReleaseThrownItems();
}

// --- Placed items ----------------------------------------------------------

CAppModel* CObjMng::SpawnDropItem(int slot, int item, const WorldPos& at, float yaw)
{
    if (slot < 0 || slot >= kPlacedSlots) return nullptr;
    // A reference into the array, so the assignments below change the slot itself.
    CAppModel*& placed = m_sets.placedItems[size_t(slot)];
    // The same item again reuses its model and is only moved; another item replaces it.
    if (placed == nullptr || placed->objectKey != item) {
        ReleaseObject(placed);
        // Emptied before loading, so a missing image leaves an empty slot and not a released
        // pointer.
        placed = nullptr;
        bool fallback = false;
        const std::span<const uint8_t> image = ItemImage(item, fallback);
        if (image.empty()) return nullptr;
        placed = new CAppModel(image, true);
        placed->objectKey = item;
    }
    // A reused model may have been hidden meanwhile.
    placed->visible = true;
    placed->m_root.m_translation = At(at);
    // The yaw is in radians here, unlike the degrees of a map record.
    placed->m_root.m_rotation = Yaw(yaw);
    placed->UpdateTransformsFromParent(true);
    placed->UpdateSkinMatrices();
    LoadItemModel(*placed, item);
    return placed;
}

void CObjMng::ReleaseModel(int slot)
{
    if (slot < 0 || slot >= kPlacedSlots) return;
    ReleaseObject(m_sets.placedItems[size_t(slot)]);
    m_sets.placedItems[size_t(slot)] = nullptr;
}

void CObjMng::ReleasePlacedItems()
{
    for (int i = 0; i < kPlacedSlots; ++i) ReleaseModel(i);
}

// Null for a slot out of range as well as for an empty one.
CAppModel* CObjMng::GetPlacedItem(int slot) const
{
    return slot >= 0 && slot < kPlacedSlots ? m_sets.placedItems[size_t(slot)] : nullptr;
}

// Changes only the stored height; the transforms are not updated here.
void CObjMng::SetObjectHeight(int slot, float height)
{
    if (CAppModel* placed = GetPlacedItem(slot)) placed->m_root.m_translation.y() = height;
}

// --- Moles -----------------------------------------------------------------

CObjMole* CObjMng::SpawnMole(int slot, const WorldPos& at)
{
    if (slot < 0 || slot >= kMoleSlots) return nullptr;
    CObjMole*& mole = m_moles[size_t(slot)];
    // A mole is loaded once for each slot and then reused, so later calls only show and move it.
    if (mole == nullptr) {
        std::span<const uint8_t> image = FindFile(std::string(kMoleModel) + ".zem");
        // The fallback model is tried before giving up; if that is missing too, the slot stays
        // empty and the next call tries again.
        if (image.empty()) image = FindFile(kFallbackModelFile);
        if (image.empty()) return nullptr;
        mole = new CObjMole(image, true);
    }
    mole->visible = true;
    mole->m_root.m_translation = At(at);
    mole->UpdateTransformsFromParent(true);
    mole->UpdateSkinMatrices();
    return mole;
}

CObjMole* CObjMng::GetMole(int slot) { return slot >= 0 && slot < kMoleSlots ? m_moles[size_t(slot)] : nullptr; }

// Empties the slots as well, so the next SpawnMole loads a new model.
void CObjMng::ReleaseMoles()
{
    for (CObjMole*& mole : m_moles) {
        ReleaseObject(mole);
        mole = nullptr;
    }
}

// Gives the file name without checking that the archives hold it: kind 30 gives
// "it_festival_026_00.zem". A kind out of range gives an empty string, one without a row the
// fallback's file.
std::string GetFestivalModelName(int kind)
{
    if (kind < 0 || kind >= CObjMng::kFestivalKinds) return {};
    return FestivalRow(kind).name + ".zem";
}

// The player's dressed body model: bone links, costume textures, expressions and tool models.
#include <cmath>
#include <cstdio>
#include <mutex>
#include <numbers>
#include <span>
#include <string>
#include <unordered_set>

#include "game/chara/ccharamng.h"
#include "game/chara/cliftmodel.h"
#include "game/chara/cplayer.h"
#include "game/chara/itemmodel.h"
#include "game/chara/motionlist.h"
#include "game/chara/services/mapqueries.h"
#include "game/chara/services/records.h"
#include "game/chara/services/rucksack.h"
#include "render/camera/cuicamera.h"
#include "render/model/cbone.h"
#include "render/model/cmaterial.h"
#include "render/model/cmeshdraw.h"
#include "render/texture/ctexture.h"
#include "storage/arc/carcmng.h"
#include "sys/base/log.h"
#include "sys/releasedeferred.h"
#include "sys/thread/cwinthreadsync.h"

namespace {

using Lock = pel::ScopedSyncLock<pel::CCrossCThreadSync>;
using Quat = Eigen::Vector4f; // x, y, z, w

constexpr const char* kLog = "chara";
constexpr float kDegree = std::numbers::pi_v<float> / 180.0f;

// With no archive manager the result is an empty span, which the callers treat just like a file
// that was not found.
std::span<const uint8_t> FindItem(const std::string& name)
{
    pel::CArcMng* archives = pel::CArcMng::GetInstance();
    return archives != nullptr ? archives->FindEntry(name) : std::span<const uint8_t>();
}

// A material keeps a view of its texture's name; the names a costume sets
// live here for the program's life.
std::string_view KeepName(const std::string& name)
{
    static std::mutex mutex;
    static std::unordered_set<std::string> names;
    std::lock_guard<std::mutex> lock(mutex);
    // The set keeps its strings in place when it grows, so a view handed out earlier stays valid.
    // A name asked for twice gives a view of the copy stored first.
    return *names.insert(name).first;
}

// A texture that is really there, not the cache's stand-in.
pel::CTexture* FindRealTexture(const std::string& name)
{
    pel::CTexture* texture = pel::FindTexture(name);
    // A null result makes SetFirstTexture leave the material as it is, so a missing file keeps the
    // old look instead of showing the fallback.
    return texture != pel::GetTextureFallback() ? texture : nullptr;
}

// Texture and name change together or not at all. Callers may pass unchecked lookup results, since
// a null material, a null texture or an empty texture list ends the call. The name is kept as a
// view, so it must come from KeepName or live as long.
void SetFirstTexture(pel::CMaterial* material, pel::CTexture* texture, std::string_view name)
{
    if (material == nullptr || texture == nullptr || material->m_textures.empty()) return;
    material->m_textures[0].texture = texture;
    material->m_textures[0].textureName = name;
}

// Axis is 0, 1 or 2 for x, y or z; index 3 would overwrite w. A turn of 180 degrees about x gives
// sin(90) = 1 in x and about 0 in w.
Quat AxisTurn(int axis, float degrees)
{
    const float half = degrees * kDegree * 0.5f;
    Quat q(0.0f, 0.0f, 0.0f, std::cos(half));
    q[axis] = std::sin(half);
    return q;
}

// a x b, a applied last.
Quat Multiply(const Quat& a, const Quat& b)
{
    return Quat(a.w() * b.x() + a.x() * b.w() + a.y() * b.z() - a.z() * b.y(),
                a.w() * b.y() - a.x() * b.z() + a.y() * b.w() + a.z() * b.x(),
                a.w() * b.z() + a.x() * b.y() - a.y() * b.x() + a.z() * b.w(),
                a.w() * b.w() - a.x() * b.x() - a.y() * b.y() - a.z() * b.z());
}

// Grades 1..7 of a family stand for its base id.
int32_t ToolFamily(int32_t tool)
{
    // Tool 35 gives 35 - 3 = 32, while 32 itself, negative ids and ids above 47 pass unchanged.
    if (tool >= 0 && tool <= 47 && tool % 8 != 0) return tool - tool % 8;
    return tool;
}

// Expects the result of ToolFamily, not a raw tool id: 32 is listed, but its grade 33 would be
// answered with false.
bool HangsOnHand(int32_t family)
{
    switch (family) {
    case 0: case 8: case 16: case 24: case 32: case 40: case 81: case 82: case 83: case 93: return true;
    default: return false;
    }
}

// Takes the id of the model that is shown, after the replacements in ShowHeldItemModel. The ranges
// include both ends, so 65 follows the node and 66 does not.
bool FollowsItemNode(int32_t shown)
{
    return (shown >= 23 && shown <= 65) || (shown >= 85 && shown <= 188) || (shown >= 193 && shown <= 255) ||
           (shown >= 262 && shown <= 279) || (shown >= 309 && shown <= 312);
}

// One cast variant set anywhere overrides the requested variant with 1, for material names and
// texture names alike.
int32_t EffectiveVariant(int32_t variant) { return CCharaBase::IsAnyCastVariantSet() ? 1 : variant; }

} // namespace

// Replaces the body while the player lives on. m_ready is 0 until the new body is linked, dressed
// and posed. The bone members still point into the old body until LinkBodyBones has run, so
// nothing may use them between the release and that call.
void CPlayer::SetupBodyModel(int32_t code, int32_t variant)
{
    m_ready = 0;
    // 1. What hangs on the old body's bones comes off first: the release
    // thread may delete the body at once.
    UnregisterColorTargets(false);
    UnhookFromBody();
    pel::ReleaseDeferred(m_bodyModel.release());
    // 2.
    CharaSpawn spawn;
    spawn.rotation = m_orientation;
    spawn.translation = {m_position.x, m_position.y, m_position.z};
    m_bodyModel = std::make_unique<CCharaBase>(code, variant, &spawn, -1);
    // The code is read back from the finished model, not copied from the argument;
    // SetExpressionVariant builds its material name from this value.
    m_modelCode = m_bodyModel->GetModelCode();
    // 3.
    LinkBodyBones();
    // Needs the new bones from LinkBodyBones, because it picks the parents from those members.
    RehangOnBody();
    // 4.
    LoadMotionList(*m_bodyModel, kMotionNames, "CPlayer body");
    CharaRucksack* rucksack = GetCharaRucksack();
    CharaRecords* records = GetCharaRecords();
    // 5.
    if (TestStateBit(kBitCarrying)) {
        // The held model is rebuilt from the remembered slot, not reused: ShowHeldItemModel first
        // clears the entries that RehangOnBody has just hung up again.
        rucksack->SelectRememberedSlot();
        ShowHeldItemModel(rucksack->GetSelectedItemId(), rucksack->GetSelectedItemFlag(), false);
    }
    // 6.
    CharaRecords::PlayerLook look;
    records->GetPlayerLook(look);
    // The variant is the one this body was built with; costume and colour come from the player's
    // record.
    ApplyPartMaterial(m_bodyModel.get(), variant, look.costume, look.colour);
    // 7.
    MirrorMotionToBody();
    // Advances by no time, after the motion and frame have been copied from the player.
    m_bodyModel->UpdateMotion(0.0f);
    m_ready = 1;
}

// Cuts just the parent links and keeps the models in their lists, so that RehangOnBody can hang
// the same models on the next body. Roots without a parent, such as held models that follow the
// item node, are skipped.
void CPlayer::UnhookFromBody()
{
    const auto unhook = [](pel::geom::Transform* root) {
        if (pel::geom::Transform* parent = root->GetParent()) pel::geom::RemoveChildNode(parent, root);
    };
    Lock hold(m_attachLock);
    for (const std::unique_ptr<ToolModelEntry>& e : m_toolModels) unhook(e->root);
    for (const std::unique_ptr<HeldItemModelEntry>& e : m_heldItemModels) unhook(&e->model->m_root);
    if (m_liftModel) unhook(&m_liftModel->m_root);
}

void CPlayer::RehangOnBody()
{
    Lock hold(m_attachLock);
    // The flags set by AttachToolModel outlive the body, so the tool returns to the same kind of
    // bone. If the new body lacks that bone, the tool stays in the list without a parent.
    if (pel::geom::Transform* parent = ToolParentNode()) {
        for (const std::unique_ptr<ToolModelEntry>& e : m_toolModels) pel::geom::AddChildNode(parent, e->root);
    }
    // Tested after the tools, since a tool on a hand bone needs no item node.
    if (m_itemNode == nullptr) return;
    for (const std::unique_ptr<HeldItemModelEntry>& e : m_heldItemModels) {
        // Entries that follow the item node were not its children before and must not become so
        // now; their roots carry a position of their own.
        if (e->followsItemNode == 0) pel::geom::AddChildNode(m_itemNode, &e->model->m_root);
    }
    if (m_liftModel) pel::geom::AddChildNode(m_itemNode, &m_liftModel->m_root);
}

// The pointers belong to the current m_bodyModel, so this has to run again after each replacement.
// A body may lack a node: users of m_itemNode test it for null first.
void CPlayer::LinkBodyBones()
{
    CCharaBase& body = *m_bodyModel;
    m_itemNode = body.FindNode("Item");
    m_leftWeaponBone = body.FindNode("L_weapon");
    m_rightWeaponBone = body.FindNode("R_weapon");
    m_leftHandBone = body.FindNode("L_hand");
    m_rightHandBone = body.FindNode("R_hand");
    m_rightFrontFoot = body.FindNode("R_toe");
    m_leftFrontFoot = body.FindNode("L_toe");
    m_headBone = body.FindNode("head");
    m_pelvisBone = body.FindNode("pelvis");
}

// Copies motion and frame from the player, so that a body swapped in mid-motion goes on from the
// same pose. A negative index means there is no motion to copy.
void CPlayer::MirrorMotionToBody()
{
    if (!m_bodyModel) return;
    const int32_t motion = GetMotionIndex();
    if (motion < 0) return;
    const float frame = GetMotionFrame();
    m_bodyModel->PlayMotionEx(motion, IsMotionLooping(motion), 0.0f);
    // Set after PlayMotionEx, which starts the motion; the other way round the start could undo
    // the frame.
    m_bodyModel->SetMotionFrame(frame);
}

void CPlayer::ApplyPartMaterial(CCharaBase* model, int32_t variant, int32_t costume, int32_t colour)
{
    if (model == nullptr) return;
    // 1.
    const int32_t effective = EffectiveVariant(variant);
    // 2.
    std::string name;
    GetCharaModelName(model->GetModelCode(), effective, name);
    // Materials are found by name: for a model name of ch_000_00 the head is mat_ch_000_00_head. A
    // part that is not found stays null and is skipped when the textures are set.
    pel::CMaterial* head = model->FindMaterial("mat_" + name + "_head");
    pel::CMaterial* body = model->FindMaterial("mat_" + name + "_body");
    pel::CMaterial* eye = model->FindMaterial("mat_" + name + "_eye");
    // 3.
    if (effective > 10 || effective == 3 || effective == 4) {
        // Variants 3, 4 and those above 10 may carry their materials under the base name. Just the
        // parts still missing are looked up again, so a material of the model's own name wins.
        if (head == nullptr) head = model->FindMaterial("mat_ch_000_00_head");
        if (body == nullptr) body = model->FindMaterial("mat_ch_000_00_body");
        if (eye == nullptr) eye = model->FindMaterial("mat_ch_000_00_eye");
        if (pel::CMaterial* bag = model->FindMaterial("mat_ch_000_00_bag")) {
            SetFirstTexture(bag, FindRealTexture("tofu"), KeepName("tofu"));
        }
    }
    // 4.
    SetPartTextures(head, body, eye, BuildPartTextureNames(model->GetModelCode(), variant, costume, colour));
}

// The parts are independent: if the eye texture is missing, head and body still change and the eye
// keeps what it had.
void CPlayer::SetPartTextures(pel::CMaterial* head, pel::CMaterial* body, pel::CMaterial* eye,
                              const PartTextureNames& names)
{
    SetFirstTexture(head, FindRealTexture(names.head), KeepName(names.head));
    SetFirstTexture(body, FindRealTexture(names.body), KeepName(names.body));
    SetFirstTexture(eye, FindRealTexture(names.eye), KeepName(names.eye));
}

// Dresses the existing body again without rebuilding it, with variant, costume and colour all
// taken from the record. Without a body the call does nothing, as ApplyPartMaterial returns on
// null.
void CPlayer::RefreshCostume()
{
    CharaRecords::PlayerLook look;
    GetCharaRecords()->GetPlayerLook(look);
    ApplyPartMaterial(m_bodyModel.get(), look.variant, look.costume, look.colour);
}

CPlayer::PartTextureNames CPlayer::BuildPartTextureNames(int32_t modelCode, int32_t variant, int32_t costume,
                                                        int32_t colour)
{
    // CostumeTextureNames uses its variant as given, so the cast override has to be applied here.
    return CostumeTextureNames(modelCode, EffectiveVariant(variant), costume, colour);
}

CPlayer::PartTextureNames CPlayer::CostumeTextureNames(int32_t modelCode, int32_t variant, int32_t costume,
                                                      int32_t colour)
{
    // 1.
    const int32_t effective = variant;
    bool bodyDigit = false;
    bool headDigit = false;
    if (effective == 0 || effective == 10) {
        // The costume number enters the body name for variants 0 and 10, and the head name for
        // model code 1 with variant 0, 2 or 10. Other combinations ignore the costume.
        bodyDigit = true;
        headDigit = modelCode == 1;
    } else if (effective == 2) {
        headDigit = modelCode == 1;
    }
    // 2.
    std::string model;
    GetCharaModelName(modelCode, effective, model);
    const std::string base = "tex_" + model;
    // 3.
    const char* letter = colour == 1 ? "B" : (colour == 2 ? "C" : "A");
    // 4.
    const std::string digit = std::to_string(costume);
    PartTextureNames names;
    // If the model name is ch_001_00, then code 1, variant 0, costume 3 and colour 2 give
    // tex_ch_001_00_head_C3, tex_ch_001_00_body_C3 and tex_ch_001_00_eye_C. Colours other than 1
    // and 2 use the letter A.
    names.head = base + "_head_" + letter + (headDigit ? digit : "");
    names.body = base + "_body_" + letter + (bodyDigit ? digit : "");
    names.eye = base + "_eye_" + letter;
    return names;
}

void CPlayer::SetExpressionVariant(int32_t n)
{
    if (!m_bodyModel || !HasEyeExpression(m_modelCode)) return;
    CharaRecords::PlayerLook look;
    GetCharaRecords()->GetPlayerLook(look);
    std::string name;
    GetCharaModelName(m_modelCode, EffectiveVariant(look.variant), name);
    pel::CMaterial* eye = m_bodyModel->FindMaterial("mat_" + name + "_eye");
    if (eye == nullptr) return;
    // There are two positions: zero gives 0.0 and any other n gives 0.5, so 1 and 2 look the same.
    // A material without this parameter is left alone.
    if (float* shift = pel::FindNamedParameter(eye, "VTrans", 0)) *shift = n != 0 ? 0.5f : 0.0f;
}

// The item node wins over the choice of hand. The result is null when the body lacks the bone, so
// callers test it before adding a child.
pel::geom::Transform* CPlayer::ToolParentNode() const
{
    if (m_toolOnItemNode != 0) return m_itemNode;
    return m_toolInLeftHand != 0 ? m_leftHandBone : m_rightHandBone;
}

// Replaces the tool in use. The return value is toolId even when the model file is missing, so it
// does not tell whether a model was attached; in that case the player is left with no tool model.
int32_t CPlayer::AttachToolModel(int32_t toolId)
{
    // 1.
    DetachToolModels();
    // With both flags at 0, ToolParentNode answers with the right hand.
    m_toolInLeftHand = 0;
    m_toolOnItemNode = 0;
    // 2.
    CharaRucksack* rucksack = GetCharaRucksack();
    const int32_t family = ToolFamily(toolId);
    // Grades share the model of their family and differ by texture: tool 35 loads the file of 32
    // but asks for the texture of 35 below.
    const std::string file = rucksack->GetToolModelName(family) + ".zem";
    const std::span<const uint8_t> image = FindItem(file);
    if (image.empty()) {
        pel::log::MissingLine(file, kLog, "CPlayer: no model item %s for tool %d", file.c_str(), toolId);
        return toolId;
    }
    auto entry = std::make_unique<ToolModelEntry>();
    entry->toolId = toolId;
    entry->model = std::make_unique<CAppModel>(image, true);
    entry->root = &entry->model->m_root;
    CAppModel& model = *entry->model;
    if (toolId <= 102) {
        const std::string texture = rucksack->GetToolTextureName(toolId);
        if (!texture.empty()) {
            pel::CMeshDraw* mesh = model.GetMesh(0);
            if (mesh != nullptr) SetFirstTexture(mesh->m_material, FindRealTexture(texture), KeepName(texture));
        }
    }
    // 3.
    Quat start = AxisTurn(0, 180.0f);
    // The identity turn: a family without a case below keeps just the half turn about x.
    Quat extra(0.0f, 0.0f, 0.0f, 1.0f);
    switch (family) {
    case 0: extra = AxisTurn(2, -75.0f); break;
    case 16: extra = AxisTurn(2, 4.0f); break;
    case 24: extra = AxisTurn(2, 12.0f); break;
    // This node lies inside the tool model, and WateringState reads its place for the pour.
    // DetachToolModels must null it before the model goes.
    case 32: m_showerPoint = model.FindNode("shower_point"); break;
    case 82:
        // Replaces the usual half turn instead of adding to it, and also moves the root.
        start = AxisTurn(0, 270.0f);
        entry->root->m_translation = Eigen::Vector3f(-10.0f, 10.0f, 60.0f);
        break;
    case 83: extra = AxisTurn(1, -45.0f); break;
    default: break;
    }
    // The extra turn acts first, then the start turn: family 0 turns -75 degrees about z and then
    // 180 about x.
    entry->root->m_rotation = Multiply(start, extra);
    // 4.
    model.visible = true;
    entry->root->m_scale = Eigen::Vector3f::Ones();
    model.cullEnabled = false;
    // The entry is moved into the list below, so its address is taken now. The list holds owning
    // pointers, so the address stays good when the list grows.
    ToolModelEntry* made = entry.get();
    {
        Lock hold(m_attachLock);
        m_toolModels.push_back(std::move(entry));
        m_itemNodeTool = nullptr;
    }
    // 5.
    if (!HangsOnHand(family)) {
        // Has to be set before ToolParentNode is asked below. Such a tool starts invisible and is
        // remembered in m_itemNodeTool.
        m_toolOnItemNode = 1;
        m_itemNodeTool = made;
        model.visible = false;
    }
    if (pel::geom::Transform* parent = ToolParentNode()) pel::geom::AddChildNode(parent, made->root);
    // 6.
    return toolId;
}

void CPlayer::DetachToolModels()
{
    // Points into a model that is released below.
    m_showerPoint = nullptr;
    Lock hold(m_attachLock);
    for (std::unique_ptr<ToolModelEntry>& e : m_toolModels) {
        if (pel::geom::Transform* parent = e->root->GetParent()) pel::geom::RemoveChildNode(parent, e->root);
        // Ownership passes to the deferred release, so clear() destroys entries that no longer
        // hold a model. The root lies inside the model and must be unhooked before this.
        pel::ReleaseDeferred(e->model.release());
    }
    m_itemNodeTool = nullptr;
    m_toolModels.clear();
}

// The entry returned belongs to m_heldItemModels and is gone after the next ClearHeldItemModels.
// The result is null without an item node, an item or a usable model file, and by then the former
// model has been removed.
CPlayer::HeldItemModelEntry* CPlayer::ShowHeldItemModel(int32_t itemId, uint8_t slotFlag, bool hidden)
{
    // 1.
    ClearHeldItemModels();
    if (m_itemNode == nullptr || itemId == kNoItem) return nullptr;
    // 2.
    CharaMapQueries* mapQueries = GetCharaMapQueries();
    CharaRecords* records = GetCharaRecords();
    // A nonzero slot flag shows 192 whatever the item is, which also keeps the replacement of 296
    // by 419 on maps 0 to 9 from applying.
    int32_t shown = slotFlag != 0 ? 192 : itemId;
    const int32_t mapId = mapQueries->GetRuleMapId();
    if (shown == 296 && mapId >= 0 && mapId < 10) shown = 419;
    // 3.
    std::string name = records->GetItemModelName(shown);
    // Two fallbacks follow each other: an item without a model name tries it_common_999_00, and a
    // file that is not found falls back to it_common_003_00.
    if (name.empty()) name = "it_common_999_00";
    std::span<const uint8_t> image = FindItem(name + ".zem");
    if (image.empty()) image = FindItem("it_common_003_00.zem");
    if (image.empty()) {
        pel::log::MissingLine(name + ".zem", kLog, "CPlayer: no model item %s.zem for item %d, nor the common one",
                              name.c_str(), shown);
        return nullptr;
    }
    auto entry = std::make_unique<HeldItemModelEntry>();
    // Stores the item asked for, which may differ from the id shown.
    entry->itemId = itemId;
    // 4.
    entry->followsItemNode = slotFlag == 0 && FollowsItemNode(shown) ? 1 : 0;
    entry->model = std::make_unique<CLiftModel>(image, true);
    CLiftModel& model = *entry->model;
    // 5.
    LoadItemModel(model, shown);
    if (!model.m_animations.empty()) model.PlayMotion(0, 0.1f);
    model.m_root.m_scale = Eigen::Vector3f::Ones();
    model.cullEnabled = false;
    // 6.
    if (entry->followsItemNode != 0) {
        // A following model is not a child of the item node. It gets its first transform update
        // far away at unit scale, and then takes the node's scale, or zero when it is to be
        // hidden.
        model.m_root.m_translation = Eigen::Vector3f(10000.0f, -5000.0f, 10000.0f);
        model.UpdateTransforms(pel::currentUICamera, true);
        model.m_root.m_scale = hidden ? Eigen::Vector3f::Zero() : m_itemNode->m_scale;
    } else {
        // The hidden argument has no effect here; it is read just for models that follow the node.
        model.visible = true;
        pel::geom::AddChildNode(m_itemNode, &model.m_root);
    }
    // 7.
    HeldItemModelEntry* made = entry.get();
    Lock hold(m_attachLock);
    m_heldItemModels.push_back(std::move(entry));
    return made;
}

// Takes the number of a common model, not an item id, so the entry records kNoItem.
bool CPlayer::SetHeldItemModel(int32_t item)
{
    ClearHeldItemModels();
    if (m_itemNode == nullptr) return false;
    char file[32];
    // Number 28 gives it_common_028_00.zem. The longest int32_t has 11 characters, making 10 + 11
    // + 7 plus the terminator = 29, which fits the 32.
    std::snprintf(file, sizeof file, "it_common_%03d_00.zem", item);
    std::span<const uint8_t> image = FindItem(file);
    if (image.empty()) image = FindItem("it_common_001_00.zem");
    if (image.empty()) {
        pel::log::MissingLine(file, kLog, "CPlayer: no model item %s, nor the common one", file);
        return false;
    }
    auto entry = std::make_unique<HeldItemModelEntry>();
    entry->itemId = kNoItem;
    entry->followsItemNode = item != 28 && item != 29 ? 1 : 0;
    entry->model = std::make_unique<CLiftModel>(image, true);
    // Remembered for EatOnTheSpotAction, which treats 28 and 29 apart, the same two that are hung
    // on the node here. A failed load leaves the former number.
    m_heldCommonModel = item;
    CLiftModel& model = *entry->model;
    model.m_root.m_scale = Eigen::Vector3f::Ones();
    if (entry->followsItemNode != 0) {
        model.m_root.m_translation = Eigen::Vector3f(10000.0f, -5000.0f, 10000.0f);
        model.UpdateTransforms(pel::currentUICamera, true);
        model.UpdateSkinMatrices();
        model.m_root.m_scale = m_itemNode->m_scale;
    } else {
        model.visible = true;
        pel::geom::AddChildNode(m_itemNode, &model.m_root);
    }
    Lock hold(m_attachLock);
    m_heldItemModels.push_back(std::move(entry));
    return true;
}

void CPlayer::ClearHeldItemModels()
{
    // Models left over after the item node is gone still have to be released, so both conditions
    // are needed for the early return.
    if (m_itemNode == nullptr && m_heldItemModels.empty()) return;
    Lock hold(m_attachLock);
    for (std::unique_ptr<HeldItemModelEntry>& e : m_heldItemModels) {
        pel::geom::Transform* root = &e->model->m_root;
        if (pel::geom::Transform* parent = root->GetParent()) pel::geom::RemoveChildNode(parent, root);
        pel::ReleaseDeferred(e->model.release());
    }
    m_heldItemModels.clear();
}

// The former model is dropped before the file is looked up, so a false result leaves no lift
// model. Without an item node the model is kept unparented, and RehangOnBody hangs it on a body
// that has one.
bool CPlayer::AttachLiftModel(const std::string& name)
{
    DetachLiftModel();
    const std::span<const uint8_t> image = FindItem(name + ".zem");
    if (image.empty()) return false;
    m_liftModel = std::make_unique<CLiftModel>(image, true);
    m_liftModel->visible = true;
    m_liftModel->cullEnabled = false;
    m_liftModel->m_root.m_scale = Eigen::Vector3f::Ones();
    if (m_itemNode != nullptr) pel::geom::AddChildNode(m_itemNode, &m_liftModel->m_root);
    return true;
}

bool CPlayer::DetachLiftModel()
{
    if (!m_liftModel) return false;
    pel::geom::Transform* root = &m_liftModel->m_root;
    if (pel::geom::Transform* parent = root->GetParent()) pel::geom::RemoveChildNode(parent, root);
    // Leaves m_liftModel null, so a second call returns false.
    pel::ReleaseDeferred(m_liftModel.release());
    return true;
}

void CPlayer::ReleaseFishingLine()
{
    if (!m_fishingLine) return;
    // The model goes to the deferred release while its holder is freed at once.
    pel::ReleaseDeferred(m_fishingLine->model.release());
    m_fishingLine.reset();
}

pel::CTPeater* CPlayer::SpawnTintedEffect(const char* name, const Eigen::Vector3f& position,
                                          const Eigen::Vector3f& direction, float scale)
{
    // The tint is the body's base colour, so without a body no effect is made and the caller gets
    // null.
    if (!m_bodyModel) return nullptr;
    return SpawnEffectByName(name, position, direction, m_bodyModel->GetBaseColour(), scale);
}

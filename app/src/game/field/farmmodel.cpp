// The farm stage models: one node shown per building form, and the same choice in light and shadow.
#include "game/field/farmmodel.h"

#include <span>

#include "game/field/locationmodels.h"
#include "render/model/cbone.h"

namespace {

// Picks which node of each farm building is visible. UpdateByGameState looks the nodes up by name
// into one list per building, and the Select methods then turn a level or variant into an entry of
// that list. The lists start empty, so a Select call made before they are filled shows nothing and
// hides nothing. The light and shadow classes replace only the lists and inherit the selection, so
// entry order has to agree across all three.
FarmStateApplier g_farmApplier = nullptr;

constexpr int kHouseLevels = 3;
constexpr float kFarmFarClip = 300.0f;
constexpr float kFarmComposite = 1.1f;

// Several entries may share a node: it is shown when the chosen entry is
// one of them, whatever order the entries come in.
void ShowOnly(const std::vector<pel::CBone*>& nodes, int entry)
{
    // Hiding is finished before anything is shown. In a single pass, choosing house entry 1 would
    // show its node and then hide it again at entry 2, which names the same one.
    for (pel::CBone* node : nodes) pel::SetNodeVisible(node, false);
    if (entry >= 0 && size_t(entry) < nodes.size()) pel::SetNodeVisible(nodes[size_t(entry)], true);
}

const char* Pick(std::span<const char* const> table, int value)
{
    return value >= 0 && size_t(value) < table.size() ? table[size_t(value)] : nullptr;
}

} // namespace

void SetFarmStateApplier(FarmStateApplier applier) { g_farmApplier = applier; }

void ApplyFarmState(CFarmModel& model)
{
    // The applier runs instead of UpdateByGameState, not after it, so one that uses the Select
    // methods must see to it that the lists are filled.
    if (g_farmApplier != nullptr) g_farmApplier(model);
    else model.UpdateByGameState();
}

void CFarmModel::UpdateByGameState()
{
    CBgModel::UpdateByGameState();
    // Nine entries, three variants for each of three levels. A name is repeated where variants
    // look alike, so that the index formula in SelectHouse holds; removing a repeat would shift
    // every later entry.
    houseNodes = FindNodeList(*this, {"OBJ_house_my_s", "OBJ_house_my_m", "OBJ_house_my_m", "OBJ_house_my_m",
                                      "OBJ_house_my_m1", "OBJ_house_my_m2", "OBJ_house_my_l", "OBJ_house_my_l1",
                                      "OBJ_house_my_l2"});
    coopNodes = FindNodeList(*this, {"OBJ_hencoop_s", "OBJ_hencoop_m"});
    barnNodes = FindNodeList(*this, {"OBJ_animal_shed_s", "OBJ_animal_shed_m"});
    waterMillNodes = FindNodeList(*this, {"OBJ_water_mill_s", "OBJ_water_mill_m"});
    siloNodes = FindNodeList(*this, {"OBJ_silo_s1", "OBJ_silo_m1"});
    postNodes = FindNodeList(*this, {"OBJ_post_s", "OBJ_post_m", "OBJ_post_l"});
    // No state shows these two.
    for (const char* unused : {"OBJ_silo_s", "OBJ_silo_m"}) pel::SetNodeVisible(FindNode(unused), false);
}

void CFarmModel_L::UpdateByGameState()
{
    houseNodes = FindNodeList(*this, {"OBJL_house_my_s__NSC", "OBJL_house_my_m__NSC", "OBJL_house_my_m__NSC",
                                      "OBJL_house_my_m__NSC", "OBJL_house_my_m1__NSC", "OBJL_house_my_m2__NSC",
                                      "OBJL_house_my_l__NSC", "OBJL_house_my_l1__NSC", "OBJL_house_my_l2__NSC"});
    // No coop nodes are named for the light model, so its list is emptied and SelectCoop has no
    // effect on it; the mill, silo and post lists below work the same way.
    coopNodes.clear();
    barnNodes = FindNodeList(*this, {"OBJL_animal_shed_s__NSC", "OBJL_animal_shed_m__NSC"});
    waterMillNodes.clear();
    siloNodes.clear();
    postNodes.clear();
}

void CFarmModel_S::UpdateByGameState()
{
    // The shadows have fewer forms than the buildings: entries 3 to 5 share the medium node and 6
    // to 8 the large one, yet all nine places stay filled to match the house list.
    houseNodes = FindNodeList(*this, {"OBJS_house_my_s", "OBJS_house_my_m", "OBJS_house_my_m", "OBJS_house_my_m",
                                      "OBJS_house_my_m", "OBJS_house_my_m", "OBJS_house_my_l", "OBJS_house_my_l",
                                      "OBJS_house_my_l"});
    coopNodes = FindNodeList(*this, {"OBJS_hencoop_s", "OBJS_hencoop_m"});
    barnNodes = FindNodeList(*this, {"OBJS_animal_shed_s", "OBJS_animal_shed_m"});
    waterMillNodes = FindNodeList(*this, {"OBJS_water_mill_s", "OBJS_water_mill_m"});
    siloNodes = FindNodeList(*this, {"OBJS_silo_s", "OBJS_silo_m"});
    postNodes = FindNodeList(*this, {"OBJS_post_s", "OBJS_post_m", "OBJS_post_l"});
}

const char* CFarmModel_S::GetFileName(int season)
{
    return season == 3 ? "shadow_farm_winter.zem" : "shadow_farm_spring.zem";
}

void CFarmModel::SelectHouse(int level, int variant)
{
    // A level or variant outside the three by three shows no house.
    const bool known = level >= 0 && level < kHouseLevels && variant >= 0 && variant < kHouseVariants;
    // Level 1 with variant 2 gives 2 + 3 * 1 = 5, the "m1"-row's last entry, "OBJ_house_my_m2".
    // Both values are checked beforehand because level 0 with variant 3 would also give 3, an
    // entry that belongs to level 1.
    ShowOnly(houseNodes, known ? variant + kHouseVariants * level : -1);
}

void CFarmModel::SelectCoop(int level) { ShowOnly(coopNodes, level); }
void CFarmModel::SelectBarn(int level) { ShowOnly(barnNodes, level); }
void CFarmModel::SelectWaterMill(int level) { ShowOnly(waterMillNodes, level); }
void CFarmModel::SelectSilo(int level) { ShowOnly(siloNodes, level); }
void CFarmModel::SelectPost(int variant) { ShowOnly(postNodes, variant); }

const char* CFarmModel::GetHouseCollisionName(int level)
{
    static constexpr const char* kFiles[] = {"col_farm_OBJ_house_my_s.ctc", "col_farm_OBJ_house_my_m.ctc",
                                             "col_farm_OBJ_house_my_l.ctc"};
    // Chosen by level alone, so the three variants of a level share one collision file.
    return Pick(kFiles, level);
}

const char* CFarmModel::GetCoopCollisionName(int level)
{
    static constexpr const char* kFiles[] = {"col_farm_OBJ_hencoop_s.ctc", "col_farm_OBJ_hencoop_m.ctc"};
    return Pick(kFiles, level);
}

const char* CFarmModel::GetBarnCollisionName(int level)
{
    static constexpr const char* kFiles[] = {"col_farm_OBJ_animal_shed_s.ctc", "col_farm_OBJ_animal_shed_m.ctc"};
    return Pick(kFiles, level);
}

const char* CFarmModel::GetSiloCollisionName(int level)
{
    static constexpr const char* kFiles[] = {"col_farm_OBJ_silo_s1.ctc", "col_farm_OBJ_silo_m1.ctc"};
    return Pick(kFiles, level);
}

void CFarmModel::ApplyStageView()
{
    // Starts from the default view so that everything except the far clip and the first composite
    // value keeps its default.
    StageView view = DefaultStageView();
    view.farClip = kFarmFarClip;
    view.composite[0] = kFarmComposite;
    ApplyView(view);
}

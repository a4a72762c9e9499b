// Making a character: the class chosen by type and code, and the child's code.
#include <memory>

#include "game/chara/ccharamng.h"
#include "game/chara/services/records.h"
#include "game/chara/cfarmanimals.h"
#include "game/chara/cnpcbase.h"
#include "game/chara/cnpcchild.h"
#include "game/chara/cnpcdwarf.h"
#include "game/chara/cnpcholvik.h"
#include "game/chara/cnpcvelkimo.h"
#include "game/chara/cpets.h"
#include "game/chara/cplayer.h"
#include "game/chara/cwildanimal.h"

namespace {

// The code a child is built with until it reaches the age below.
constexpr int32_t kChildBaby = 49;
constexpr uint32_t kChildGrownDays = 60;

// A character that built itself from its code, with the manager's id and
// the factory type.
std::unique_ptr<CCharaBase> Built(std::unique_ptr<CCharaBase> chara, int32_t charaId, int32_t type)
{
    // Set only after the constructor has returned, so a constructor cannot rely on the factory
    // type being there. Later code does: the footstep routines choose by this kind.
    chara->SetCharaKey(charaId);
    chara->SetKind(type);
    return chara;
}

} // namespace

// The type is decided first, and the code counts only for townspeople and for types without a case
// of their own. Code 57 thus becomes a Dummy as a prop but a Horse under a type that reaches the
// code tests.
CCharaMng::CharaClass CCharaMng::ChooseCharaClass(int32_t type, int32_t code)
{
    switch (type) {
    case kTypePlayer: return CharaClass::Player;
    case kTypeTownsperson:
        if (code == 39 || code == 40) return CharaClass::Child;
        if (code == 34) return CharaClass::Velkimo;
        if (code == 31) return CharaClass::Holvik;
        return CharaClass::NpcBase;
    case kTypeDwarf: return CharaClass::Dwarf;
    case kTypeProp: return CharaClass::Dummy;
    default: break;
    }
    // The code ranges from here on do not overlap, so their order is free. Code 80 belongs with
    // the hens, while 81 and 82 belong with the cows. A code outside them all gets the plain
    // class.
    if (code == 57) return CharaClass::Horse;
    if ((code >= 68 && code <= 71) || code == 80) return CharaClass::Hen;
    if ((code >= 72 && code <= 79) || code == 81 || code == 82) return CharaClass::Cow;
    if (code >= 83 && code <= 87) return CharaClass::Wild;
    if (code >= 58 && code <= 67) return CharaClass::Dog;
    return CharaClass::Plain;
}

// Turns the child record into a model code: at 59 days the result is 49, and from 60 days on it is
// 39 for kind 1 and 40 for any other kind.
int32_t CCharaMng::ChildCode(int32_t code)
{
    uint32_t ageDays = 0;
    int32_t kind = 0;
    // Without a child record the code asked for stays.
    if (!GetCharaRecords()->GetChildRecord(ageDays, kind)) return code;
    if (ageDays < kChildGrownDays) return kChildBaby;
    return kind == 1 ? 39 : 40;
}

// Builds the chosen class and gives the caller sole ownership. Each path ends with the key and the
// kind set, and a new class needs a case both here and in ChooseCharaClass.
std::unique_ptr<CCharaBase> CCharaMng::CreateChara(int32_t code, const CharaSpawn* spawn, int32_t charaId,
                                                   int32_t type, int32_t variant)
{
    switch (ChooseCharaClass(type, code)) {
    case CharaClass::Player: {
        // The player builds itself whole.
        auto player = std::make_unique<CPlayer>(code, variant, spawn, charaId);
        player->SetCharaKey(charaId);
        player->SetKind(type);
        return player;
    }
    case CharaClass::Child:
        // The class was chosen from the code asked for, but the model comes from the record, so a
        // request for 39 can produce a CNpcChild with code 49 or 40.
        return Built(std::make_unique<CNpcChild>(ChildCode(code), variant, spawn, charaId), charaId, type);
    case CharaClass::Velkimo: return Built(std::make_unique<CNpcVelkimo>(code, variant, spawn, charaId), charaId, type);
    case CharaClass::Holvik: return Built(std::make_unique<CNpcHolvik>(code, variant, spawn, charaId), charaId, type);
    case CharaClass::NpcBase: return Built(std::make_unique<CNpcBase>(code, variant, spawn, charaId), charaId, type);
    case CharaClass::Dwarf: return Built(std::make_unique<CNpcDwarf>(code, variant, spawn, charaId), charaId, type);
    case CharaClass::Hen: return Built(std::make_unique<CAniHen>(code, variant, spawn, charaId), charaId, type);
    case CharaClass::Horse: return Built(std::make_unique<CPetHorse>(code, variant, spawn, charaId), charaId, type);
    case CharaClass::Cow: return Built(std::make_unique<CAniCow>(code, variant, spawn, charaId), charaId, type);
    case CharaClass::Wild: return Built(std::make_unique<CWildAnimal>(code, variant, spawn, charaId), charaId, type);
    case CharaClass::Dog: return Built(std::make_unique<CPetDog>(code, variant, spawn, charaId), charaId, type);
    case CharaClass::Dummy: return Built(std::make_unique<CAniDummy>(code, variant, spawn, charaId), charaId, type);
    case CharaClass::Plain: break;
    }
    // The base class does not build itself from a code, so the model is set up in a separate call
    // before the key and kind.
    std::unique_ptr<CCharaBase> chara = std::make_unique<CCharaBase>();
    chara->SetupModel(code, variant, spawn, charaId);
    chara->SetCharaKey(charaId);
    chara->SetKind(type);
    return chara;
}

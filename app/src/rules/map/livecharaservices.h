#pragma once

#include "game/chara/charaservices.h"

namespace FARMMAIN::MAP {

// The characters' services over the running game: the main game task, the
// registered map manager and its objects, the HUD's action guide.
class LiveCharaServices : public CharaServices {
public:
    bool HasMainGame() const override;
    bool IsMapFrozen() const override;
    bool FindTalkObject(int32_t index, TalkObject& out) const override;
    void QueueEventScript(int32_t script, int32_t param, int32_t queue) override;
    bool GetChildRecord(uint32_t& ageDays, int32_t& kind) const override;
    void ClearActionGuide() override;
    bool GetPlayerCarryFlag(bool& shown) const override;
};

} // namespace FARMMAIN::MAP

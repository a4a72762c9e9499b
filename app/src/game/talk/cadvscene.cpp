#include "game/talk/cadvscene.h"

#include "game/talk/cmentaliconscene.h"
#include "game/talk/cmessage.h"

CAdvScene::~CAdvScene() = default;

void CAdvScene::DecideChoice(int32_t cursor)
{
    m_choiceCursor = cursor;
    m_choiceDecided = 1;
}

void CAdvScene::SetChoiceWindow(int32_t cursor, int32_t count)
{
    m_choiceCursor = cursor;
    m_choiceCount = count;
}

void CAdvScene::SetMode(int32_t mode)
{
    m_mode = mode;
    m_modeAdvanced = 0;
}

void CAdvScene::Reset()
{
    m_mode = 0;
    m_modeAdvanced = 0;
    m_choiceCursor = 0;
    m_choiceCount = 0;
    m_choiceDecided = 0;
    m_text.clear();
}

void CAdvScene::ShowTextWithMode(std::u16string_view text, float /*mode*/) { m_text = text; }

void CAdvScene::ShowMessageScaled(int32_t messageId, float /*mode*/, bool /*cancelKeepsText*/)
{
    const int32_t id = messageId > kLastMessageId ? kMissingMessageId : messageId;
    CMessage* store = CMessage::GetInstance();
    m_text = store != nullptr ? store->GetText(static_cast<uint32_t>(id)) : std::u16string();
}

void CAdvScene::ShowMoodIcon(CCharaBase* chara, int32_t icon, int32_t loop, int32_t silent)
{
    if (CMentalIconScene* icons = CMentalIconScene::GetInstance()) {
        icons->ShowCharaIcon(chara, icon, loop != 0, -1.0f, silent != 0);
    }
}

void CAdvScene::HideCharaMoodIcon(CCharaBase* chara)
{
    if (CMentalIconScene* icons = CMentalIconScene::GetInstance()) icons->HideCharaIcon(chara);
}

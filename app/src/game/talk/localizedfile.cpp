// Localised file names: the language ending and finding the localised texture.
#include "game/talk/localizedfile.h"

#include "game/talk/cmessage.h"
#include "render/texture/ctexture.h"

// Maps a language index to a file-name ending and uses that ending to turn a marked name into a
// cached texture. FindLocalizedTexture rewrites the name through LocalizeTextureName, which gets
// the ending here. An index of -1 is settled only here, so the other two pass it on unchanged.
const char* GetLanguageSuffix(int language)
{
    if (language == -1) {
        CMessage* message = CMessage::GetInstance();
        language = message ? message->GetLanguage() : 0;
    }
    switch (language) {
    case 1: return "_us";
    case 2: return "_fr";
    case 3: return "_es";
    case 4: return "_de";
    case 9: return "_kr";
    case 10: return "_tw";
    case 11: return "_cn";
    default: return "_ja";
    }
}

std::string LocalizeTextureName(const std::string& name, int language)
{
    static constexpr const char kMarker[] = "_LANG";
    const std::size_t at = name.find(kMarker);
    if (at == std::string::npos) {
        return name;
    }
    std::string out = name;
    // sizeof counts the terminating null, hence the minus one: with language 1, "a_LANG.x" becomes
    // "a_us.x".
    out.replace(at, sizeof kMarker - 1, GetLanguageSuffix(language));
    return out;
}

pel::CTexture* FindLocalizedTexture(const std::string& name, int language)
{
    return pel::FindTexture(LocalizeTextureName(name, language));
}

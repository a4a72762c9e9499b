#pragma once

#include <string>

namespace pel {
class CTexture;
}

// The language ending of a localised file name: "_us", "_fr", "_es",
// "_de", "_kr", "_tw", "_cn" for 1, 2, 3, 4, 9, 10, 11, "_ja" for every
// other index. -1 stands for the message store's language.
const char* GetLanguageSuffix(int language);
// The name with its first "_LANG" replaced by the language's ending.
std::string LocalizeTextureName(const std::string& name, int language);
// The cached texture of the localised name, or the cache's fallback.
pel::CTexture* FindLocalizedTexture(const std::string& name, int language); // also called LoadLocalizedFile

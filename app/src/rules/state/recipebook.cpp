// Building the rule layer's recipe list from the built-in table or a recipe-id column.
#include "rules/state/recipebook.h"

#include "rules/state/recipetable.h"

namespace FARMMAIN {

RecipeBook::RecipeBook() : RecipeBook(GetStaticRecipeIds()) {}

RecipeBook::RecipeBook(std::span<const uint16_t> tableIds)
{
    std::size_t count = 0;
    for (uint16_t id : tableIds) {
        if (id == 0 || count == kRowCount) {
            break;
        }
        if (count > 0 && rows[count - 1].id == id) {
            continue;
        }
        rows[count++].id = id;
    }
    rowCount = static_cast<uint8_t>(count);
}

} // namespace FARMMAIN

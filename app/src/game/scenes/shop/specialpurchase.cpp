/*
 * Answers kBuyNoRoom to every request, touching neither scene nor request.
 */
#include "game/scenes/shop/specialpurchase.h"

#include "game/scenes/shop/cshopbasescene.h"

int SpecialPurchase(CShopBaseScene& /*scene*/, const ShopBuyRequest& /*request*/) { return kBuyNoRoom; }

#pragma once

class CShopBaseScene;
struct ShopBuyRequest;

// Purchase handler 8, the facility goods of a row's goods type (word 20):
// house, building and rucksack upgrades, utensils, flags, honey trees and
// records change the record; work orders go to the shop kind's order; some
// types hand word 18 over as items or a tool. A check answers 0 and changes
// nothing, except that a type with no room (every animal slot taken)
// answers 4, an order while its worker's job runs 4 and an order with
// nothing to order 10, as the purchase would. Item and tool goods write
// the units they placed into the request's storedCount.
// Every accepted purchase in the smithy adds 1 to its order tally.
int BuyFacility(CShopBaseScene& scene, const ShopBuyRequest& request);

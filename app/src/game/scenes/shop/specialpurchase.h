#pragma once

class CShopBaseScene;
struct ShopBuyRequest;

// The special purchase of a shop row's word 20 (house, building and
// upgrade changes). Until those goods are built it stores nothing and
// answers "no room".
int SpecialPurchase(CShopBaseScene& scene, const ShopBuyRequest& request);

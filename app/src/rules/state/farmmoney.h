#pragma once

namespace FARMMAIN {

// The farm's money: balance, day, season and year ledgers, the shipment report. Its fields come with the money rules.
struct FarmMoney {};

} // namespace FARMMAIN

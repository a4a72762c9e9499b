#pragma once

namespace FARMMAIN {

// One cell of the farm field. Its fields come with the field rules.
struct FieldTile {};

} // namespace FARMMAIN

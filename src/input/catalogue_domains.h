// Domains of the crop catalogue HAUDE.DAT (see domain.h): the Haude factors
// are not negative and fit the echo listing's field (at most 999.99).
#pragma once
#include "input/domain.h"

namespace tarno::input::catalogue_domain {

inline constexpr Domain HAUDE_FACTOR = between("HAUDE_FACTOR", 0, 999.99);

}  // namespace tarno::input::catalogue_domain

// Helpers of the crop calendar and growth, exposed for their tests.
#pragma once

namespace tarno {
struct RunContext;

// Days from emergence to maturation of a crop period, counting one extra day
// for every year number divisible by 4 that the period touches (the years of
// emergence and maturation included when they differ). A maturation dated
// before the emergence gives 0: the crop is then fully grown from its
// emergence day.
int days_to_maturity(int emergence_day, int emergence_year, int maturation_day,
                     int maturation_year);

// Growth fraction of a crop on its n-th day since emergence (n = 1 on the
// emergence day), in single-precision arithmetic, at most 1; 1 when the
// crop has no days to maturity.
double growth_fraction(int days_since_emergence, int days_to_maturity);

}  // namespace tarno

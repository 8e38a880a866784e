// Share of the step's surface runoff that carries solute out of a compartment.
#pragma once

namespace tarno {
struct RunContext;

// Extraction factor of compartment K by the surface runoff of the step: 0.7 x
// runoff depth for K = 1, 0.3159 / dx(2) x runoff depth for K = 2, else 0.
double RUNOFF(RunContext& ctx, int K);

}  // namespace tarno

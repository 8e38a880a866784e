// Transformation rates and formation of products (stand-in bodies).
#include "fate/transform.h"

#include "state/context.h"

namespace tarno {

double TRANSFORM(RunContext&, int) { return 0.0; }
double TRANSFORM_NEQ(RunContext&, int) { return 0.0; }
double SOUCALC(RunContext&, int, int) { return 0.0; }
double SOURCE(RunContext&, int) { return 0.0; }
double SOURC_NEQ(RunContext&, int) { return 0.0; }
double surface_photolysis(RunContext&, int) { return 0.0; }

}  // namespace tarno

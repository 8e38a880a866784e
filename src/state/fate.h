// Working values of the fate routines that persist from one call to the next.
#pragma once
#include <string>

namespace tarno {

struct FateWork {
    // PLPEST: the record of the crop-surface file, built in one buffer that
    // is reused from step to step.
    std::string crop_surface_record;
};

}  // namespace tarno

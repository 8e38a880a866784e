// Working values of the water routines that persist from one call to the next.
#pragma once

namespace tarno {

struct WaterWork {
};

}  // namespace tarno

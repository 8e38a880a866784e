// Working values of the input routines that persist from one call to the next.
#pragma once

namespace tarno {

struct InputWork {
};

}  // namespace tarno

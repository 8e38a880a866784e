// Working values of the driver routines that persist from one call to the next.
#pragma once

namespace tarno {

struct DriverWork {
};

}  // namespace tarno

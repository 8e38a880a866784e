// Working values of the fate routines that persist from one call to the next.
#pragma once

namespace tarno {

struct FateWork {
};

}  // namespace tarno

// Working values of the report routines that persist from one call to the next.
#pragma once

namespace tarno {

struct ReportWork {
};

}  // namespace tarno

#include "input/readin.h"

#include "input/frame.h"
#include "input/scenario.h"
#include "input/substance.h"
#include "state/context.h"

namespace tarno {

void read_input(RunContext& ctx, void (*substance)(RunContext&)) {
    try {
        read_scenario_title(ctx);
        read_crop_catalogue(ctx);
        read_scenario_general(ctx);
        // The scenario file stays positioned after the crop rotation while
        // the substance file is read.
        substance(ctx);
        read_scenario_soil(ctx);
        ctx.MISC.INPUT_ERROR = input::kInputComplete;
        ctx.input.INPUT_FAULT.clear();
    } catch (const input::InputStatusEnd& e) {
        ctx.MISC.INPUT_ERROR = e.status;
        ctx.input.INPUT_FAULT = e.fault;
    }
}

void READIN(RunContext& ctx) { read_input(ctx, read_substance); }

}  // namespace tarno

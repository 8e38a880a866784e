// Working values of the water routines that persist from one call to the next.
#pragma once

namespace tarno {

struct WaterWork {
    // SOILTP_DEPTHS / SOILTP: the two depth damping factors of the soil
    // temperature per compartment (index 1 to 402), valid for the sum of the
    // first two compartment thicknesses in soil_temp_key (compared bit for
    // bit); soil_temp_count is 0 until they are built.
    double soil_temp_relax[403]{};
    double soil_temp_amplitude[403]{};
    double soil_temp_key = 0.0;
    int soil_temp_count = 0;
};

}  // namespace tarno

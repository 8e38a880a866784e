#!/usr/bin/env python3
"""Writes the synthetic weather files of the example scenario.

One file per calendar year 1975 to 2000 (weather/Y1975.MET ... Y2000.MET):
a title record, then one daily record per day of the year in the layout
(1X,3(I2),7F10.0,6X,I4): month, day, two-digit year, precipitation [cm],
potential evapotranspiration [cm/d], air temperature at 14:00 [C], mean air
temperature [C], daily temperature amplitude [C], relative humidity at 14:00
[%], global radiation [kJ/m2 per day] and the hourly flag 0.

The weather is synthetic but plausible for a temperate lowland site near
52 N: about 700 mm of rain a year on some 150 wet days, a mean temperature of
about 9 C with cold spells below freezing in winter, and dry, sunny spells in
summer. A fixed seed makes the files reproducible: running the script again
rewrites them byte for byte. Python 3 standard library only.
"""
import math
import os
import random

SEED = 19750101
FIRST_YEAR = 1975
YEARS = 26


def is_leap(year):
    return year % 4 == 0 and (year % 100 != 0 or year % 400 == 0)


def month_day(year, doy):
    lengths = [31, 29 if is_leap(year) else 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31]
    m = 0
    while doy > lengths[m]:
        doy -= lengths[m]
        m += 1
    return m + 1, doy


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out_dir = os.path.join(here, "weather")
    os.makedirs(out_dir, exist_ok=True)
    rng = random.Random(SEED)
    temp_anomaly = 0.0
    wet = False
    for k in range(YEARS):
        year = FIRST_YEAR + k
        days = 366 if is_leap(year) else 365
        lines = []
        title = "Year %d: synthetic daily weather, temperate site at 52 N" % year
        lines.append(title.ljust(160)[:160].rstrip())
        for doy in range(1, days + 1):
            phase = 2.0 * math.pi * (doy - 15) / days
            season = -math.cos(phase)  # -1 mid January, +1 mid July
            # Wet-day chain: wet spells persist; summer has slightly fewer wet days.
            p_wet = (0.62 if wet else 0.30) - 0.04 * season
            wet = rng.random() < p_wet
            precip = 0.0
            if wet:
                mean_amount = 0.42 + 0.10 * max(season, 0.0)  # heavier showers in summer
                precip = rng.gammavariate(0.75, mean_amount / 0.75)
                if rng.random() < 0.004:
                    precip += rng.uniform(2.0, 4.0)  # an occasional storm
                precip = round(min(precip, 8.0), 3)
            # Temperatures: seasonal cycle plus a persistent anomaly.
            temp_anomaly = 0.75 * temp_anomaly + rng.gauss(0.0, 1.9)
            mean_temp = 9.0 + 8.8 * season + temp_anomaly - (0.8 if wet else 0.0)
            amplitude = max(2.0, 8.0 + 3.5 * season - (3.0 if wet else 0.0) + rng.gauss(0.0, 1.2))
            temp14 = mean_temp + 0.4 * amplitude
            # Radiation: day length and cloudiness.
            clear_sky = 16500.0 + 13000.0 * season
            cloud = rng.uniform(0.25, 0.55) if wet else rng.uniform(0.55, 0.95)
            radiation = round(clear_sky * cloud)
            humidity = 72.0 - 14.0 * season + (14.0 if wet else 0.0) + rng.gauss(0.0, 6.0)
            humidity = min(98.0, max(30.0, humidity))
            # Potential evapotranspiration (radiation and temperature driven), cm/d.
            pet = max(0.0, 0.0125 * radiation / 1000.0 * (mean_temp + 5.0) / 15.0)
            pet = round(min(pet, 0.65), 3)
            month, day = month_day(year, doy)
            lines.append(" %2d%2d%02d%10.3f%10.3f%10.1f%10.1f%10.1f%10.1f%10.0f      %4d"
                         % (month, day, year % 100, precip, pet, temp14, mean_temp,
                            amplitude, humidity, radiation, 0))
        with open(os.path.join(out_dir, "Y%d.MET" % year), "w", newline="\n") as f:
            f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()

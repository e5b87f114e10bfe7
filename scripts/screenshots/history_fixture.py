#!/usr/bin/env python3
"""Writes tests/fixtures/monitor/day.csv: a day of sensor history in the layout of
`tarvik-cli export --format csv`, for the screenshots of the history charts and the tests that
draw them. The readings follow the fixture laptop (resources/smc/laptop-two-fans.rec): its
fourteen sensors and two fans around their recorded values, warmer and louder in the working hours,
with a build in the afternoon and 40 minutes asleep at night (no samples). The last hour is at the
recorder's 2-second interval, the 23 hours before at 30 seconds to keep the file small.

    python3 scripts/screenshots/history_fixture.py [--help]
"""
import math
import random
import sys
from datetime import datetime, timedelta, timezone

BASE = {  # the recorded laptop's readings at rest
    "AMBIENT_AIR_0": 28, "CPU_PECI": 58, "CPU_0_DIE": 60, "CPU_0_DIODE": 57, "CPU_0_PROXIMITY": 51,
    "ENCLOSURE_BASE_0": 31, "ENCLOSURE_BASE_1": 30, "ENCLOSURE_BASE_2": 31, "GPU_0_DIODE": 48,
    "GPU_0_PROXIMITY": 47, "HDD_PROXIMITY": 38, "HEATSINK_1": 45, "MEM_SLOTS_PROXIMITY": 44, "PALM_REST": 29,
}
FANS = {"Fan00": 1799, "Fan01": 1995}
HEAT = {  # how strongly each sensor follows the processor's load
    "AMBIENT_AIR_0": 0.1, "CPU_PECI": 1.0, "CPU_0_DIE": 1.1, "CPU_0_DIODE": 1.0, "CPU_0_PROXIMITY": 0.8,
    "ENCLOSURE_BASE_0": 0.3, "ENCLOSURE_BASE_1": 0.25, "ENCLOSURE_BASE_2": 0.3, "GPU_0_DIODE": 0.5,
    "GPU_0_PROXIMITY": 0.45, "HDD_PROXIMITY": 0.2, "HEATSINK_1": 0.7, "MEM_SLOTS_PROXIMITY": 0.35,
    "PALM_REST": 0.15,
}


def load_at(hours_ago, rng):
    """The processor's load (0...1) a number of hours before the end."""
    hour_of_day = (14.0 - hours_ago) % 24  # the day ends at 14:00
    working = 0.25 if 9 <= hour_of_day <= 19 else 0.04
    build = 0.7 if 0.4 <= hours_ago <= 0.75 else 0.0  # a build in the last hour
    burst = 0.5 if rng.random() < 0.02 else 0.0
    return min(1.0, working + build + burst + rng.random() * 0.06)


def main():
    if "--help" in sys.argv or "-h" in sys.argv:
        print(__doc__.strip())
        return 0
    rng = random.Random(20261213)
    end = datetime(2026, 12, 12, 14, 0, 0, tzinfo=timezone.utc)
    times = []
    t = end - timedelta(hours=24)
    while t < end - timedelta(hours=1):
        times.append(t)
        t += timedelta(seconds=30)
    while t <= end:
        times.append(t)
        t += timedelta(seconds=2)
    asleep = (end - timedelta(hours=17, minutes=40), end - timedelta(hours=17))
    columns = list(BASE) + list(FANS) + ["cpu", "memory", "disk"]
    lines = ["time," + ",".join(columns)]
    heat = 0.0
    for t in times:
        if asleep[0] <= t < asleep[1]:
            continue
        hours_ago = (end - t).total_seconds() / 3600
        load = load_at(hours_ago, rng)
        heat += (load - heat) * 0.2  # temperatures lag the load
        cells = [t.strftime("%Y-%m-%dT%H:%M:%S.000Z")]
        for name, base in BASE.items():
            cells.append(str(round(base - 6 + heat * 38 * HEAT[name] + rng.gauss(0, 0.4) + 6 * (1 - HEAT[name]))))
        for name, base in FANS.items():
            cells.append(str(round(base * (0.9 + heat * 1.6) + rng.gauss(0, 15))))
        cells.append("%.3f" % load)
        cells.append("%.3f" % (0.55 + 0.1 * math.sin(hours_ago / 3) + heat * 0.1))
        cells.append("%.4f" % (0.196 + 0.002 * (24 - hours_ago) / 24))
        lines.append(",".join(cells))
    with open("tests/fixtures/monitor/day.csv", "w", newline="") as out:
        out.write("\r\n".join(lines) + "\r\n")
    print("tests/fixtures/monitor/day.csv: %d samples" % (len(lines) - 1))
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/python3
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The Quarvel developers
"""Loading a store with a long usage log: `quarvel profile show` against
python3's plistlib reading the same file, in interleaved runs.

    bench/event-log-load.py build/bench/bin/quarvel [--events N] [--rounds R]

Makes user stores holding 1, 2 and 3 times N search events (100 000 by
default), as PManager::logSearchEvent() records them, written by plistlib in
the XML form; then, round after round, runs each command on each store
under /usr/bin/time. Each tool's process base is the same command on a store
without events: its peak resident size and its time are subtracted to give
what the usage log costs. Reports the medians.
"""

import argparse
import datetime
import os
import plistlib
import statistics
import subprocess
import sys
import tempfile

PROFILE = {
    "FirstName": "Sample", "LastName": "Person", "JobTitle": "Purchasing Manager",
    "Company": "Example Supplies Inc.", "Address1": "1 Main St", "City": "Springfield",
    "Country": "United States", "UsageCount": 12, "ShowTipsOfTheDay": True,
}


def make_store(path, events):
    start = datetime.datetime(2024, 1, 1)
    store = dict(PROFILE)
    if events:
        store["Events"] = [
            {"Name": "DocSearch", "Date": start + datetime.timedelta(seconds=i),
             "SearchQuery": "invoice", "SearchResult": i}
            for i in range(events)
        ]
    with open(path, "wb") as f:
        plistlib.dump(store, f, fmt=plistlib.FMT_XML)


def measure(command):
    """Wall seconds, CPU seconds and peak resident KiB of one run."""
    with tempfile.NamedTemporaryFile("r") as report:
        subprocess.run(["/usr/bin/time", "-f", "%e %U %S %M", "-o", report.name] + command,
                       check=True, stdout=subprocess.DEVNULL)
        wall, user, system, peak = report.read().split()[-4:]
    return float(wall), float(user) + float(system), int(peak)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("quarvel", help="the quarvel tool (a Release build)")
    parser.add_argument("--events", type=int, default=100000)
    parser.add_argument("--rounds", type=int, default=5)
    args = parser.parse_args()

    with tempfile.TemporaryDirectory() as folder:
        system_store = os.path.join(folder, "system.plist")
        make_store(system_store, 0)
        stores = {}
        for factor in (0, 1, 2, 3):
            stores[factor] = os.path.join(folder, "user-%d.plist" % factor)
            make_store(stores[factor], factor * args.events)

        def quarvel(store):
            return [args.quarvel, "profile", "show", "--user-store", store,
                    "--system-store", system_store]

        def plistlib_load(store):
            return ["/usr/bin/python3", "-c",
                    "import plistlib, sys; plistlib.load(open(sys.argv[1], 'rb'))", store]

        tools = {"quarvel": quarvel, "plistlib": plistlib_load}
        runs = {(tool, factor): [] for tool in tools for factor in stores}
        for _ in range(args.rounds):
            for factor, store in stores.items():
                for tool, command in tools.items():
                    runs[(tool, factor)].append(measure(command(store)))

        def median(tool, factor, field):
            return statistics.median(run[field] for run in runs[(tool, factor)])

        print("medians of %d interleaved runs; 'log' = beyond the process base "
              "(the same command on a store without events)" % args.rounds)
        for tool in tools:
            print("%s base: %.3f s wall, %.3f s CPU, peak %.1f MiB" % (
                tool, median(tool, 0, 0), median(tool, 0, 1), median(tool, 0, 2) / 1024))
        print("%-8s %9s | %-36s | %-36s | %s" % ("events", "file MiB", "quarvel: wall CPU peak "
              "(log peak / file)", "plistlib: wall CPU peak (log / file)",
              "load time quarvel/plistlib (wall, CPU)"))
        for factor in (1, 2, 3):
            size = os.path.getsize(stores[factor]) / 2**20
            cells = []
            log_times = {}
            for tool in tools:
                wall, cpu, peak = (median(tool, factor, i) for i in range(3))
                log_peak = (peak - median(tool, 0, 2)) / 1024
                log_times[tool] = (wall - median(tool, 0, 0), cpu - median(tool, 0, 1))
                cells.append("%6.3f s %6.3f s %6.1f MiB (%5.1f, %.2fx)" % (
                    wall, cpu, peak / 1024, log_peak, log_peak / size))
            ratio_wall = log_times["quarvel"][0] / log_times["plistlib"][0]
            ratio_cpu = log_times["quarvel"][1] / log_times["plistlib"][1]
            print("%-8d %9.1f | %s | %s | %.2f, %.2f" % (
                factor * args.events, size, cells[0], cells[1], ratio_wall, ratio_cpu))
    return 0


if __name__ == "__main__":
    sys.exit(main())

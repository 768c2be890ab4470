#!/usr/bin/env python3
"""Timings of the quorvex module: .series against copying its arrays, and the
Dask map of summaries over 64 sessions of 20 units on one and on two workers.

    PYTHONPATH=build/python /usr/bin/python3 bench/python/quorvex_bench.py [--sessions 64]
"""

import argparse
import os
import shutil
import sys
import tempfile
import time

import numpy as np


def best_of(repeats, call):
    times = []
    for _ in range(repeats):
        start = time.perf_counter()
        call()
        times.append(time.perf_counter() - start)
    return min(times)


def write_unit_tables(folder, sessions, units, seconds):
    """Long CSV tables (unit,time) of bursting units, one per session."""
    rng = np.random.default_rng(3)
    paths = []
    for k in range(sessions):
        lines = ["unit,time"]
        for u in range(units):
            t = rng.uniform(0.0, 0.5)
            while t < seconds:
                for _ in range(2 + (u + k) % 4):
                    lines.append(f"{100 + u},{t!r}")
                    t += rng.uniform(0.008, 0.02)
                t += rng.uniform(0.2, 0.8)
        path = os.path.join(folder, f"session{k:03d}.csv")
        with open(path, "w") as f:
            f.write("\n".join(lines) + "\n")
        paths.append(path)
    return paths


def series_cost(source):
    import quorvex

    s = quorvex.Session(source)
    s.panel(3, 30)  # a spike density: the longest series of the example
    s.series(3)
    x = s.series(3)["x"]
    y = s.series(3)["y"]
    reps = 200
    series = best_of(reps, lambda: s.series(3))
    copy = best_of(reps, lambda: (x.copy(), y.copy()))
    print(f"series(3): {len(x)} + {len(y)} values: {series * 1e6:.1f} us; "
          f"copying the two arrays: {copy * 1e6:.1f} us; ratio {series / copy:.2f}")


def dask_runs(paths):
    from dask.distributed import Client, LocalCluster

    import quorvex.dask

    results = {}
    for workers in (1, 2):
        with LocalCluster(n_workers=workers, threads_per_worker=1, processes=True,
                          host="127.0.0.1", scheduler_port=0, dashboard_address=None) as cluster, \
                Client(cluster) as client:
            quorvex.dask.summaries(paths[:workers], client)  # workers warm
            start = time.perf_counter()
            table = quorvex.dask.summaries(paths, client)
            results[workers] = time.perf_counter() - start
        print(f"dask, {workers} worker(s): {len(table)} units of {len(paths)} sessions in "
              f"{results[workers]:.2f} s")
    print(f"speed-up of two workers: {results[1] / results[2]:.2f}x")
    start = time.perf_counter()
    quorvex.summary(paths[0], threads=0)
    print(f"one session on all cores (quorvex.summary threads=0): "
          f"{time.perf_counter() - start:.2f} s")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--sessions", type=int, default=64)
    parser.add_argument("--units", type=int, default=20)
    parser.add_argument("--seconds", type=float, default=120.0)
    args = parser.parse_args()
    root = os.path.join(os.path.dirname(__file__), "..", "..")
    series_cost(os.path.join(root, "examples", "bursting.qvf"))
    folder = tempfile.mkdtemp(prefix="quorvex-bench-")
    try:
        paths = write_unit_tables(folder, args.sessions, args.units, args.seconds)
        dask_runs(paths)
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())

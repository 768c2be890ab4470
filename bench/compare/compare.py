#!/usr/bin/python3
"""Quorvex side by side with numpy, scipy and Elephant on the same data, in the same run, on one core.

Generates seeded data files that the program opens (bench/compare datasets A, B, C and an
eight-channel file), runs the compare_bench benchmark program of a build on them with JSON
output, times the formulations a numpy user would pick on the same files (the spike-centred
kernel sum with np.bincount for densities, scipy.signal.czt and the direct DFT for spectra,
scipy.signal.correlate for correlations, np.histogram) and Elephant 1.1.1's
instantaneous_rate when it can be imported, checks that both computed the same numbers, prints
one table and writes bench/compare/results.json.

Times are CPU seconds of one thread, medians of the repetitions; both sides run pinned to the
same core. Run through tools/bench, or directly:
  bench/compare/compare.py --build build-release [--cpu N] [--repetitions 5] [--elephant DIR]
"""

import argparse
import json
import math
import os
import statistics
import subprocess
import sys
import time

# One thread for whatever numpy links, before numpy is loaded.
for _name in ("OMP_NUM_THREADS", "OPENBLAS_NUM_THREADS", "MKL_NUM_THREADS"):
    os.environ[_name] = "1"

import numpy as np  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
SPIKES = 131071  # the most a channel takes from a file
EDGE = -math.log(0.005)  # the Gauss kernels fall to 0.5 % at their half width


# ---------------------------------------------------------------- datasets

def bursting(seed):
    """Bursts of 3..8 spikes about 5 ms apart every ~2 s, over a 5 Hz background."""
    rng = np.random.default_rng(seed)
    span = 18500.0
    onsets = np.cumsum(rng.uniform(1.5, 2.5, size=int(span / 2) + 10))
    onsets = onsets[onsets < span]
    parts = []
    for onset, size in zip(onsets, rng.integers(3, 9, size=onsets.size)):
        gaps = rng.normal(0.005, 0.0005, size=size - 1)
        parts.append(onset + np.concatenate(([0.0], np.cumsum(gaps))))
    background = np.cumsum(rng.exponential(0.2, size=int(span * 5 * 1.1)))
    parts.append(background[background < span])
    times = np.unique(np.concatenate(parts))
    return times[:SPIKES]


def tonic(seed):
    """Regular firing at 20 Hz (intervals with a coefficient of variation of 0.2)."""
    rng = np.random.default_rng(seed)
    gaps = rng.gamma(25.0, 0.05 / 25.0, size=SPIKES - 1)
    return 0.05 + np.concatenate(([0.0], np.cumsum(gaps)))


def trials(seed, count=100):
    """`count` sweeps of 2 s, ~40 spikes each: ten stimulus-locked moments and background."""
    rng = np.random.default_rng(seed)
    moments = 0.2 + 0.18 * np.arange(10)
    sweeps = []
    for _ in range(count):
        locked = moments[rng.random(10) < 0.9]
        locked = locked + rng.normal(0.0, 0.002, size=locked.size)
        background = rng.uniform(0.0, 2.0, size=rng.poisson(31))
        t = np.sort(np.concatenate((locked, background)))
        sweeps.append(t[(t >= 0.0) & (t < 2.0)])
    return sweeps


def write_qvf(path, channels):
    names = [f"cell {c + 1}" for c in range(len(channels))] + [""] * (8 - len(channels))
    text = "".join(n + "\r\n" for n in names) + "Markers: 0\r\n"
    with open(path, "wb") as f:
        f.write(text.encode("ascii").ljust(2048, b"\0"))
        for t in channels:
            f.write(np.append(t, -1.0).astype("<f8").tobytes())


def read_qvf(path):
    values = np.fromfile(path, dtype="<f8", offset=2048)
    ends = np.flatnonzero(values == -1.0)
    starts = np.concatenate(([0], ends[:-1] + 1))
    return [values[s:e].copy() for s, e in zip(starts, ends)]


def write_trials(path, sweeps):
    with open(path, "w", newline="\n") as f:
        for k, t in enumerate(sweeps, start=1):
            for v in t:
                f.write(f"{v:.9f};{k};\n")


def read_trials(path):
    times, numbers = [], []
    with open(path) as f:
        for line in f:
            fields = line.split(";")
            times.append(float(fields[0]))
            numbers.append(int(fields[1]))
    return np.array(times), np.array(numbers)


def make_datasets(folder):
    os.makedirs(folder, exist_ok=True)
    write_qvf(os.path.join(folder, "a.qvf"), [bursting(1)])
    write_qvf(os.path.join(folder, "b.qvf"), [tonic(2)])
    write_trials(os.path.join(folder, "c.txt"), trials(3))
    write_qvf(os.path.join(folder, "max8.qvf"), [bursting(11 + c) for c in range(8)])


# ---------------------------------------------------------------- numpy equivalents

def spike_centred_sums(t, s0, dt, count, h, weight):
    """Sum over the spikes of weight(s - t) at the samples s = s0 + k dt, k < count, that each
    spike t reaches (s - h <= t <= s + h): each spike's kernel added to its samples with
    np.bincount weights, the way a numpy user writes a kernel density."""
    lo = np.maximum(np.floor((t - h - s0) / dt).astype(np.int64) - 1, 0)
    hi = np.minimum(np.ceil((t + h - s0) / dt).astype(np.int64) + 1, count - 1)
    reach = np.maximum(hi - lo + 1, 0)
    spike = np.repeat(np.arange(t.size), reach)
    sample = np.repeat(lo - np.cumsum(reach) + reach, reach) + np.arange(spike.size)
    s = s0 + sample * dt
    d = s - t[spike]
    inside = (s - h <= t[spike]) & (t[spike] <= s + h)
    return np.bincount(sample[inside], weights=weight(d[inside]), minlength=count)


def density_grid(t0, t1, lead, dt):
    """Sample times t0 + lead + k dt while they do not pass t1, and the index of the first."""
    i0 = math.floor(lead / dt)
    k = np.arange(int((t1 - t0) / dt) + 2, dtype=np.float64)
    s = (t0 + lead) + k * dt
    return i0, s[s <= t1]


def gauss_sdf(t, t0, t1, dt, width):
    h = width / 2.0
    u = EDGE / (h * h)
    i0, s = density_grid(t0, t1, h, dt)
    y = np.zeros(i0 + s.size)
    sums = spike_centred_sums(t, t0 + h, dt, s.size, h, lambda d: np.exp(-u * d * d))
    y[i0:] = sums / math.sqrt(math.pi / u)
    return y


def rect_sdf(t, t0, t1, dt, width):
    h = width / 2.0
    i0, s = density_grid(t0, t1, h, dt)
    y = np.zeros(i0 + s.size)
    y[i0:] = spike_centred_sums(t, t0 + h, dt, s.size, h, np.ones_like) / (2.0 * h)
    return y


def amplitude_spectrum(density, dt, frmn, frwd, dfrq):
    x = density - density.sum() / density.size
    times = np.arange(density.size) * dt
    out = np.empty(int(math.floor(frwd / dfrq)))
    for k in range(out.size):
        a = 2.0 * math.pi * (frmn + k * dfrq) * times
        re = np.dot(np.cos(a), x)
        im = -np.dot(np.sin(a), x)
        out[k] = math.sqrt(re * re + im * im)
    return out


def czt_amplitude_spectrum(density, dt, frmn, frwd, dfrq):
    from scipy.signal import czt
    x = density - density.sum() / density.size
    count = int(math.floor(frwd / dfrq))
    w = np.exp(-2j * math.pi * dfrq * dt)
    a = np.exp(2j * math.pi * frmn * dt)
    return np.abs(czt(x, m=count, w=w, a=a))


def scipy_correlation(x, y, samples):
    """The plain correlation of the zoomed panel: lags -a .. a of X against Y's middle window."""
    from scipy.signal import correlate
    a = samples // 4
    return correlate(x[:4 * a + 1], y[a:3 * a + 1], mode="valid", method="fft") / (samples // 2)


def psth_grid(first_time, last_time, psdt):
    steps = math.floor((last_time - first_time) / psdt)
    while first_time + (steps + 1) * psdt <= last_time:
        steps += 1
    while steps >= 0 and first_time + steps * psdt > last_time:
        steps -= 1
    return math.floor(first_time / psdt), first_time + np.arange(steps + 1) * psdt


def gauss_psth(pooled, first_time, last_time, psdt, width, trial_count):
    h = width / 2.0
    u = EDGE / (h * h)
    i0, s = psth_grid(first_time, last_time, psdt)
    sums = spike_centred_sums(pooled, first_time, psdt, s.size, h, lambda d: np.exp(-u * d * d))
    y = np.zeros(i0 + s.size)
    y[i0:] = sums / (trial_count * math.sqrt(math.pi / u))
    return y


def recurrence(values, points, lag):
    a, b = values[:points], values[lag:lag + points]
    dx = a[:, None] - a[None, :]
    dy = b[:, None] - b[None, :]
    return np.sqrt(dx * dx + dy * dy).astype(np.float32)


# ---------------------------------------------------------------- Elephant

def load_elephant(folder):
    """Elephant 1.1.1 from its source folder, with Debian's neo and quantities; None if absent."""
    if folder and os.path.isdir(folder) and folder not in sys.path:
        sys.path.insert(0, folder)
    try:
        import quantities as pq
        import neo
        from elephant.statistics import instantaneous_rate
        from elephant.kernels import GaussianKernel
    except ImportError as e:
        print(f"compare: Elephant not available ({e}); its rows are left out", file=sys.stderr)
        return None
    import warnings
    warnings.filterwarnings("ignore")
    return {"pq": pq, "neo": neo, "rate": instantaneous_rate, "gauss": GaussianKernel}


def gauss_sigma(width):
    """The standard deviation of the Gauss kernel exp(-EDGE d^2 / h^2), h = width / 2."""
    return (width / 2.0) / math.sqrt(2.0 * EDGE)


def elephant_density(el, t, t0, t1, dt, width):
    pq = el["pq"]
    train = el["neo"].SpikeTrain(t * pq.s, t_start=t0 * pq.s, t_stop=t1 * pq.s)
    kernel = el["gauss"](sigma=gauss_sigma(width) * pq.s)
    return np.asarray(el["rate"](train, sampling_period=dt * pq.s, kernel=kernel)).ravel()


def elephant_psth(el, sweeps, first_time, last_time, psdt, width):
    """The mean of the trials' Gauss rates: the PSTH as Elephant users compute it."""
    pq = el["pq"]
    trains = [el["neo"].SpikeTrain(t * pq.s, t_start=first_time * pq.s, t_stop=last_time * pq.s)
              for t in sweeps]
    kernel = el["gauss"](sigma=gauss_sigma(width) * pq.s)
    rates = np.asarray(el["rate"](trains, sampling_period=psdt * pq.s, kernel=kernel))
    return rates.mean(axis=1)


def relative_rms(q, n):
    """RMS difference of two curves on their common samples, over the RMS of the first."""
    size = min(q.size, n.size)
    q, n = q[:size], n[:size]
    return float(np.sqrt(np.mean((q - n) ** 2)) / np.sqrt(np.mean(q ** 2)))


# ---------------------------------------------------------------- agreement

def relative_each(q, n):
    """Largest deviation relative to each value; values numpy finds 0 must be 0 exactly."""
    if q.shape != n.shape:
        return math.inf
    zero = n == 0.0
    if np.any(q[zero] != 0.0):
        return math.inf
    if not np.any(~zero):
        return 0.0
    return float(np.max(np.abs(q[~zero] - n[~zero]) / np.abs(n[~zero])))


def relative_largest(q, n):
    if q.shape != n.shape:
        return math.inf
    return float(np.max(np.abs(q - n)) / np.max(np.abs(n)))


def within(error, tolerance):
    return f"{'ok' if error <= tolerance else 'DIFFERS'} {error:.1e} (<= {tolerance:g})"


def exact(same):
    return "ok exact" if same else "DIFFERS"


# ---------------------------------------------------------------- timing

def cpu_seconds(fn, repetitions, most=None):
    """Median CPU time of one call; each measurement runs at least ~0.2 s. A slow anchor may be
    measured at most `most` times."""
    fn()
    start = time.process_time()
    fn()
    once = max(time.process_time() - start, 1e-6)
    if most is not None:
        repetitions = min(repetitions, most)
    loops = max(1, int(0.2 / once))
    samples = []
    for _ in range(repetitions):
        start = time.process_time()
        for _ in range(loops):
            fn()
        samples.append((time.process_time() - start) / loops)
    return statistics.median(samples)


def run_quorvex(build, data, out, cpu, repetitions):
    program = os.path.join(build, "bench", "compare_bench")
    if not os.access(program, os.X_OK):
        sys.exit(f"compare: {program} is missing; build the benchmarks first")
    env = dict(os.environ, QV_COMPARE_DATA=data, QV_COMPARE_OUT=out)
    command = ["taskset", "-c", str(cpu), program, "--benchmark_format=json",
               f"--benchmark_repetitions={repetitions}", "--benchmark_report_aggregates_only=true"]
    result = subprocess.run(command, env=env, check=True, capture_output=True, text=True)
    report = json.loads(result.stdout)
    scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}
    times = {}
    for b in report["benchmarks"]:
        if b.get("error_occurred"):
            sys.exit(f"compare: {b['name']}: {b.get('error_message')}")
        if b.get("aggregate_name") == "median":
            times[b["run_name"]] = b["cpu_time"] * scale[b["time_unit"]]
    return times, report.get("context", {})


def left(out, task):
    with open(os.path.join(out, task + ".json")) as f:
        meta = json.load(f)
    values = np.fromfile(os.path.join(out, task + ".f64"), dtype=np.float64)
    return values, meta


# ---------------------------------------------------------------- the comparison

def compare(build, cpu, repetitions, elephant_folder):
    data = os.path.join(build, "compare-data")
    out = os.path.join(build, "compare-out")
    make_datasets(data)
    os.makedirs(out, exist_ok=True)
    load_before = os.getloadavg()
    quorvex, context = run_quorvex(build, data, out, cpu, repetitions)
    os.sched_setaffinity(0, {cpu})

    a = read_qvf(os.path.join(data, "a.qvf"))[0]
    b = read_qvf(os.path.join(data, "b.qvf"))[0]
    c_times, c_trials = read_trials(os.path.join(data, "c.txt"))
    el = load_elephant(elephant_folder)
    rows = []

    def row(task, q_name, numpy_s, goal, agreement, anchor="numpy"):
        q = quorvex[q_name]
        ratio = numpy_s / q
        rows.append({"task": task, "anchor": anchor, "quorvex_s": q, "numpy_s": numpy_s,
                     "ratio": ratio,
                     "goal": f">= {goal:g}x: {'met' if ratio >= goal else 'missed'}",
                     "agreement": agreement})

    # A memory-bound routine against the streaming limit, in the same run: the
    # anchor column holds the time of one memcpy of the spike list, the ratio is
    # Quorvex's time over it, and the goal at most.
    def streaming_row(task, q_name, most):
        q, memcpy = quorvex[q_name], quorvex["BM_MemcpySpikeListA"]
        ratio = q / memcpy
        rows.append({"task": task, "anchor": "memcpy", "quorvex_s": q, "numpy_s": memcpy,
                     "ratio": ratio,
                     "goal": f"<= {most:g}x memcpy: {'met' if ratio <= most else 'missed'}",
                     "agreement": "-"})

    # Spike densities over the whole recording (t0 = 0, t1 = the closing spike).
    for task, name, bench, train, fn, tolerance in (
            ("Gauss SDF of A", "gauss_sdf_a", "BM_GaussSdfA", a, gauss_sdf, 1e-12),
            ("Gauss SDF of B", "gauss_sdf_b", "BM_GaussSdfB", b, gauss_sdf, 1e-12),
            ("Rect SDF of A", "rect_sdf_a", "BM_RectSdfA", a, rect_sdf, None)):
        q, m = left(out, name)
        args = (train, m["t0"], m["t1"], m["sddt"], m["sdwd"])
        n = fn(*args)[:q.size]
        agreement = exact(np.array_equal(q, n)) if tolerance is None else \
            within(relative_each(q, n), tolerance)
        row(f"{task} (SDDt {m['sddt']:g} s)", bench,
            cpu_seconds(lambda: fn(*args), repetitions), 8, agreement,
            "numpy spike-centred bincount")
        if el is not None and fn is gauss_sdf:
            e_args = (el, train, m["t0"], m["t1"], m["sddt"], m["sdwd"])
            rate = elephant_density(*e_args)
            row(f"{task} (SDDt {m['sddt']:g} s)", bench,
                cpu_seconds(lambda: elephant_density(*e_args), repetitions), 10,
                f"rel. RMS {relative_rms(q, rate):.1e} (binned)", "Elephant instantaneous_rate")

    # The amplitude spectrum of B's density, from the density Quorvex computed.
    density, dm = left(out, "spectrum_b_density")
    q, m = left(out, "spectrum_b")
    args = (density, m["sddt"], m["frmn"], m["frwd"], m["dfrq"])
    # The direct DFT is the reference of both: scipy's chirp-z is itself a few 1e-9 off it (its
    # chirp's phases are not reduced), which is reported, not held against either side.
    direct = amplitude_spectrum(*args)
    n = czt_amplitude_spectrum(*args)
    task = f"amplitude spectrum of B's density ({q.size} freq., {density.size} samples)"
    row(task, "BM_DensitySpectrumB", cpu_seconds(lambda: czt_amplitude_spectrum(*args), repetitions),
        3, within(relative_largest(q, direct), 1e-9) +
        f" vs direct; czt vs direct {relative_largest(n, direct):.1e}", "scipy.signal.czt, same grid")
    row(task, "BM_DensitySpectrumB", cpu_seconds(lambda: amplitude_spectrum(*args), repetitions, 1),
        50, within(relative_largest(q, direct), 1e-9), "numpy direct DFT")

    # The auto-correlation of the same density over all of it.
    q, m = left(out, "correlation_b")
    x, _ = left(out, "correlation_b_x")
    y, _ = left(out, "correlation_b_y")
    samples = int(m["samples"])
    n = scipy_correlation(x, y, samples)
    row(f"auto-correlation of B's density ({q.size} lags, {samples} samples)", "BM_CorrelationB",
        cpu_seconds(lambda: scipy_correlation(x, y, samples), repetitions), 3,
        within(relative_largest(q, n), 1e-9), "scipy.signal.correlate fft")

    # The interval sequence: the counted intervals end before the closing spike.
    q, _ = left(out, "isi_a")
    n = np.diff(a)[:q.size]
    row("ISI sequence of A (X, Y, masked Y, Y range)", "BM_IsiSequenceA",
        cpu_seconds(lambda: np.diff(a), repetitions), 1, exact(np.array_equal(q, n)), "np.diff")
    streaming_row("  the same / memcpy of the spike list (anchor: memcpy)", "BM_IsiSequenceA", 4)

    # 100 standard bins; Quorvex adds 1 / (Bi N) per value, so its bins are counts times that.
    q, m = left(out, "isi_histogram_a")
    intervals = np.diff(a)[:int(m["values"])]
    weight = 1.0 / (m["bi"] * (m["values"] - 1))
    bins = int(math.floor(m["wd"] / m["bi"] + 0.1))

    def histogram():
        counts, _ = np.histogram(intervals, bins=bins, range=(m["mn"], m["mn"] + m["wd"]))
        return counts * weight

    counts, _ = np.histogram(intervals, bins=bins, range=(m["mn"], m["mn"] + m["wd"]))
    q_counts = np.rint(q / weight)
    same = q.size == bins and np.array_equal(q_counts, counts) and \
        relative_each(q, counts * weight) <= 1e-12
    row(f"standard-bin ISI histogram of A ({bins} bins)", "BM_IsiHistogramA",
        cpu_seconds(histogram, repetitions), 3, "ok same counts" if same else "DIFFERS",
        "np.histogram")
    streaming_row("  the same / memcpy of the spike list (anchor: memcpy)", "BM_IsiHistogramA", 3)

    # The Gauss PSTH over all trials: the windows of all trials are the window of the pooled times.
    q, m = left(out, "psth_c")
    chosen = (c_trials >= m["first_trial"]) & (c_trials <= m["last_trial"])
    pooled = np.sort(c_times[chosen])
    args = (pooled, m["first_time"], m["last_time"], m["psdt"], m["pswd"],
            m["last_trial"] - m["first_trial"] + 1)
    n = gauss_psth(*args)[:q.size]
    task = f"Gauss PSTH of C ({int(m['last_trial'])} trials, {q.size} samples)"
    row(task, "BM_GaussPsthC", cpu_seconds(lambda: gauss_psth(*args), repetitions), 10,
        within(relative_each(q, n), 1e-12), "numpy spike-centred bincount")
    if el is not None:
        first, last = int(m["first_trial"]), int(m["last_trial"])
        sweeps = [np.sort(c_times[c_trials == k]) for k in range(first, last + 1)]
        e_args = (el, sweeps, m["first_time"], m["last_time"], m["psdt"], m["pswd"])
        rate = elephant_psth(*e_args)
        i0 = int(math.floor(m["first_time"] / m["psdt"]))
        row(task, "BM_GaussPsthC", cpu_seconds(lambda: elephant_psth(*e_args), repetitions), 30,
            f"rel. RMS {relative_rms(q[i0:], rate):.1e} (binned)", "Elephant instantaneous_rate")

    # The recurrence map of the first 768 intervals.
    q, m = left(out, "recurrence_a")
    points, lag = int(m["points"]), int(m["lag"])
    intervals = np.diff(a)
    n = recurrence(intervals, points, lag).astype(np.float64).ravel()
    row(f"recurrence map of {points} points", "BM_RecurrenceMapA",
        cpu_seconds(lambda: recurrence(intervals, points, lag), repetitions), 3,
        exact(np.array_equal(q, n)), "numpy broadcasting")

    # Recompute all of the default layout on the eight-channel file: no numpy
    # equivalent; no panel may take more than half of the total.
    total = quorvex["BM_RecomputeAllMax8"]
    shares = {p: quorvex[f"BM_ComputePanelMax8/{p}"] for p in range(1, 9)}
    largest = max(shares, key=shares.get)
    share = shares[largest] / total
    rows.append({"task": "Recompute all, default layout, 8 full channels (max8.qvf)",
                 "anchor": "-", "quorvex_s": total, "numpy_s": None, "ratio": None,
                 "goal": f"no panel > 50% of the total: {'met' if share <= 0.5 else 'missed'}",
                 "agreement": f"largest: panel {largest} {100 * share:.0f}%; " + " ".join(
                     f"{p}:{100 * t / total:.0f}%" for p, t in shares.items())})

    load_after = os.getloadavg()
    return rows, {"cpu": cpu, "repetitions": repetitions, "load_before": load_before,
                  "load_after": load_after, "host": context}


def seconds(v):
    if v is None:
        return "-"
    if v >= 1.0:
        return f"{v:.3f} s"
    if v >= 1e-3:
        return f"{v * 1e3:.3f} ms"
    return f"{v * 1e6:.1f} us"


def print_table(rows, run):
    head = ("task", "anchor", "Quorvex", "anchor time", "ratio", "goal", "agreement")
    cells = [head] + [(r["task"], r["anchor"], seconds(r["quorvex_s"]), seconds(r["numpy_s"]),
                       "-" if r["ratio"] is None else f"{r['ratio']:.2f}x", r["goal"],
                       r["agreement"]) for r in rows]
    widths = [max(len(c[i]) for c in cells) for i in range(len(head))]
    for k, c in enumerate(cells):
        print(" | ".join(v.ljust(w) for v, w in zip(c, widths)))
        if k == 0:
            print("-+-".join("-" * w for w in widths))
    lb, la = run["load_before"], run["load_after"]
    print(f"\nOne thread pinned to CPU {run['cpu']}, medians of {run['repetitions']} repetitions "
          f"of CPU time; load average {lb[0]:.2f} before, {la[0]:.2f} after, "
          f"on {os.cpu_count()} CPUs.")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=os.path.join(ROOT, "build-release"),
                        help="a Release build tree with bench/compare_bench")
    parser.add_argument("--cpu", type=int, default=(os.cpu_count() or 1) - 1,
                        help="the core both sides run on")
    parser.add_argument("--repetitions", type=int, default=5)
    parser.add_argument("--results", default=os.path.join(HERE, "results.json"))
    parser.add_argument("--elephant",
                        default=os.path.join(os.path.dirname(ROOT), "shared", "anchors",
                                             "elephant-1.1.1"),
                        help="the source folder of Elephant 1.1.1 (its package 'elephant')")
    options = parser.parse_args()
    rows, run = compare(os.path.abspath(options.build), options.cpu, options.repetitions,
                        options.elephant)
    print_table(rows, run)
    with open(options.results, "w") as f:
        json.dump(rows, f, indent=1)
        f.write("\n")
    return 0 if all(not r["agreement"].startswith("DIFFERS") for r in rows) else 1


if __name__ == "__main__":
    sys.exit(main())

"""The quorvex module against quorvex-batch, and its arrays, errors and threads."""

import json
import os
import shutil
import subprocess
import tempfile
import threading
import unittest

import numpy as np

import quorvex

SOURCE = os.environ.get("QV_SOURCE_DIR", os.path.join(os.path.dirname(__file__), "..", ".."))
BATCH = os.environ.get("QV_BATCH", os.path.join(SOURCE, "build", "src", "cli", "quorvex-batch"))
EXAMPLES = os.path.join(SOURCE, "examples")


def example(name):
    return os.path.join(EXAMPLES, name)


class Folder:
    """A fresh folder, removed afterwards."""

    def __enter__(self):
        self.path = tempfile.mkdtemp(prefix="quorvex-pytest-")
        return self.path

    def __exit__(self, *exc):
        shutil.rmtree(self.path, ignore_errors=True)


def batch_series(path, workdir, args, panel):
    out = subprocess.run([BATCH, "--workdir", workdir, *args, "--series", str(panel), "--json",
                          path], check=True, capture_output=True, text=True).stdout
    return json.loads(out.splitlines()[-1])


def same(a, b):
    """Equal to the bit: arrays element by element, None as null."""
    if isinstance(a, np.ndarray):
        return b is not None and np.array_equal(a, np.asarray(b, dtype=a.dtype))
    if isinstance(a, list):
        return len(a) == len(b) and all(same(x, y) for x, y in zip(a, b))
    if isinstance(a, dict) and isinstance(b, dict):
        return set(a) == set(b) and all(same(a[k], b[k]) for k in a)
    return a == b


# Graph families: file, the panel settings, the batch tool's arguments and
# the panel read. Each case names what it shows.
FAMILIES = [
    ("isi sequence", "bursting.qvf", dict(n=1, graph=1, plot=1), ["--panel", "1:1:1:1"], 1),
    ("isi histogram", "bursting.qvf", dict(n=1, graph=1, plot=4), ["--panel", "1:1:4:1"], 1),
    ("isi of channel 2", "bursting.qvf", dict(n=2, graph=1, plot=1, c0=2), ["--panel", "2:1:1:2"], 2),
    ("spike density", "bursting.qvf", dict(n=3, graph=30, plot=1), ["--panel", "3:30:1:1"], 3),
    ("burst length", "bursting.qvf", dict(n=1, graph=51, plot=1), ["--panel", "1:51:1:1"], 1),
    ("isi colour map", "tonic.qvd", dict(n=1, graph=1, plot=5), ["--panel", "1:1:5:1"], 1),
    ("cross density", "bursting.qvf", dict(n=4, graph=32, plot=1, c0=1, c1=2),
     ["--panel", "4:32:1:1:2"], 4),
    ("event list intervals", "events.asc", dict(n=1, graph=1, plot=1), ["--panel", "1:1:1:1"], 1),
    ("dat set", "ABCDEI01.DAT", dict(n=1, graph=19, plot=1), ["--panel", "1:19:1:1"], 1),
    ("psth", "stim_trials.txt", dict(n=2, graph=71, plot=1), ["--panel", "2:71:1:1"], 2),
    ("spike count per trial", "stim_trials.txt", dict(n=6, graph=74, plot=14),
     ["--panel", "6:74:14:1"], 6),
]


class SameNumbersAsTheBatchTool(unittest.TestCase):
    def test_graph_families(self):
        for name, file, panel, args, read in FAMILIES:
            with self.subTest(name), Folder() as work:
                expected = batch_series(example(file), work, args, read)
                s = quorvex.Session(example(file), workdir=work)
                s.panel(**panel)
                got = s.series(read)
                self.assertEqual(set(got), set(expected))
                for key, value in expected.items():
                    self.assertTrue(same(got[key], value), f"{name}: {key}")
                self.assertTrue(got["calc_succeeded"])

    def test_parameters_options_and_zoom_windows(self):
        with Folder() as work:
            args = ["--param", "SDWd=0.5", "--option", "skipzero=off", "--zoom", "1:300,60,700,400"]
            expected = batch_series(example("tonic.qvd"), work, args, 5)
            s = quorvex.Session(example("tonic.qvd"), workdir=work)
            s.param("SDWd", 0.5)
            s.option("skipzero", False)
            s.zoom(1, 300, 60, 700, 400)
            got = s.series(5)
            self.assertIsNotNone(got["zoom"])
            for key, value in expected.items():
                self.assertTrue(same(got[key], value), key)

    def test_statistics_are_the_list_the_window_shows(self):
        with Folder() as work:
            out = subprocess.run([BATCH, "--workdir", work, "--stats", "1", "--json",
                                  example("bursting.qvf")], check=True, capture_output=True,
                                 text=True).stdout
            rows = json.loads(out)["rows"]
            got = quorvex.Session(example("bursting.qvf"), workdir=work).stats(1)
            self.assertEqual([label for label, _ in got], [r["label"] for r in rows])
            for (_, value), row in zip(got, rows):
                self.assertEqual(value, None if row["text"] == "--" else row["value"])

    def test_series_are_copies_the_caller_owns(self):
        s = quorvex.Session(example("bursting.qvf"))
        first = s.series(1)
        kept = first["y"].copy()
        first["y"][:] = -1.0
        s.panel(1, 1, c0=2)
        self.assertTrue(np.array_equal(quorvex.Session(example("bursting.qvf")).series(1)["y"],
                                       kept))
        self.assertFalse(np.array_equal(s.series(1)["y"][:10], kept[:10]))
        self.assertTrue(first["y"].flags.owndata or first["y"].base is not None)
        self.assertTrue(first["y"].flags.writeable)


class Pictures(unittest.TestCase):
    def test_pictures_are_the_batch_tools(self):
        with Folder() as work, Folder() as out:
            subprocess.run([BATCH, "--workdir", work, "--png", f"1={out}/b1.png", "--svg",
                            f"3={out}/b3.svg", "--png", f"window={out}/bw.png",
                            example("bursting.qvf")], check=True, capture_output=True)
            s = quorvex.Session(example("bursting.qvf"), workdir=work)
            s.png(1, f"{out}/p1.png")
            s.svg(3, f"{out}/p3.svg")
            s.png(0, f"{out}/pw.png")
            s.pdf(2, f"{out}/p2.pdf")
            for mine, theirs in [("p1.png", "b1.png"), ("p3.svg", "b3.svg"), ("pw.png", "bw.png")]:
                with open(f"{out}/{mine}", "rb") as a, open(f"{out}/{theirs}", "rb") as b:
                    self.assertEqual(a.read(), b.read(), mine)
            with open(f"{out}/p2.pdf", "rb") as f:
                self.assertEqual(f.read(5), b"%PDF-")
            with self.assertRaises(OSError):
                s.svg(1, "/nonexistent-folder/p.svg")


class Summaries(unittest.TestCase):
    def test_summary_is_the_batch_tools(self):
        with Folder() as work:
            out = subprocess.run([BATCH, "--summary", "--json", "--workdir", work,
                                  example("bursting.qvf")], check=True, capture_output=True,
                                 text=True).stdout
            expected = [json.loads(line) for line in out.splitlines()]
            for rows in (quorvex.summary(example("bursting.qvf"), threads=1, workdir=work),
                         quorvex.Session(example("bursting.qvf"), workdir=work).summary()):
                self.assertEqual(len(rows), len(expected))
                for row, want in zip(rows, expected):
                    self.assertEqual(list(row), list(quorvex.SUMMARY_COLUMNS))
                    for key, value in want.items():
                        if value is None:
                            self.assertTrue(np.isnan(row[key]), key)
                        else:
                            self.assertEqual(row[key], value, key)


class SortedSessions(unittest.TestCase):
    NWB = example("odour_session.nwb")

    def test_units_and_trials_of_an_nwb_file_as_the_batch_tool_loads_them(self):
        with Folder() as work:
            args = ["--units", "104,102", "--align", "start_time:0.5:2"]
            expected = batch_series(self.NWB, work, args, 2)
            s = quorvex.Session(self.NWB, units=[104, "102"], align=("start_time", 0.5, 2),
                                workdir=work)
            info = s.info()
            self.assertTrue(info["post_stimulus"])
            self.assertEqual([c["name"].split()[1] for c in info["channels"]], ["104", "102"])
            got = s.series(2)
            for key, value in expected.items():
                self.assertTrue(same(got[key], value), key)

    def test_summary_of_every_unit_is_the_batch_tools(self):
        with Folder() as work:
            out = subprocess.run([BATCH, "--summary", "--json", "--workdir", work, "--align",
                                  "stim_on_time:1:2", self.NWB], check=True,
                                 capture_output=True, text=True).stdout
            expected = [json.loads(line) for line in out.splitlines()]
            rows = quorvex.summary(self.NWB, threads=3, workdir=work, align="stim_on_time:1:2")
            self.assertGreater(len(rows), 8)
            self.assertEqual(len(rows), len(expected))
            for row, want in zip(rows, expected):
                for key, value in want.items():
                    self.assertTrue(np.isnan(row[key]) if value is None else row[key] == value,
                                    key)

    def test_a_choice_that_cannot_be_loaded_is_refused(self):
        for units, align in [(["999"], None), (None, "no_such_column:0:1"), (None, "start_time:1")]:
            with self.subTest(units=units, align=align), self.assertRaises(ValueError):
                quorvex.Session(self.NWB, units=units, align=align)


def regular_train(seed, n=400):
    rng = np.random.default_rng(seed)
    return np.cumsum(rng.uniform(0.01, 0.2, n)) + 0.05


class FromArrays(unittest.TestCase):
    def test_round_trip_through_the_session_and_a_native_file(self):
        trains = [regular_train(1), regular_train(2, 250)]
        s = quorvex.Session.from_arrays(trains, names=["first", "second"])
        info = s.info()
        self.assertEqual(len(info["channels"]), 2)
        for ch, t, name in zip(info["channels"], trains, ["first", "second"]):
            self.assertEqual(ch["name"], name)
            self.assertEqual(ch["spikes"], len(t))
            self.assertEqual(ch["first"], t[0])
            self.assertEqual(ch["last"], t[-1])
        with Folder() as folder:
            # The same times as a list file the program imports.
            listed = os.path.join(folder, "cell.txt")
            with open(listed, "w") as f:
                f.writelines(repr(float(v)) + "\n" for v in trains[0])
            from_file = quorvex.Session(listed)
            self.assertTrue(np.array_equal(s.series(1)["y"], from_file.series(1)["y"]))
            saved = os.path.join(folder, "both.qvf")
            s.save(saved)
            again = quorvex.Session(saved).info()
            for a, b in zip(again["channels"], info["channels"]):
                self.assertEqual((a["name"], a["spikes"], a["first"], a["last"]),
                                 (b["name"], b["spikes"], b["first"], b["last"]))

    def test_trial_numbers_make_post_stimulus_data(self):
        rng = np.random.default_rng(5)
        times, trials = [], []
        for trial in range(1, 16):
            t = np.sort(rng.uniform(0.0, 1.0, 12))
            times.append(t)
            trials.append(np.full(len(t), trial))
        s = quorvex.Session.from_arrays([np.concatenate(times)],
                                        trials=[np.concatenate(trials)])
        info = s.info()
        self.assertTrue(info["post_stimulus"])
        self.assertEqual(info["trials"], 15)
        counts = s.series(6)  # the spike count of every trial
        self.assertEqual(counts["graph_type"], 74)
        self.assertEqual(counts["y_count"], 15)  # points, each a (trial, count) pair
        self.assertEqual(counts["y"].shape, (15, 2))
        self.assertTrue(np.array_equal(counts["y"][:, 0], np.arange(1.0, 16.0)))
        self.assertTrue(np.array_equal(counts["y"][:, 1], np.full(15, 12.0)))


class Errors(unittest.TestCase):
    def test_files_that_cannot_be_read_are_os_errors(self):
        with self.assertRaises(OSError) as caught:
            quorvex.Session(example("missing.qvf"))
        self.assertIn("missing.qvf", str(caught.exception))
        with self.assertRaises(OSError):
            quorvex.Session(example("bursting.qvf")).png(1, "/nonexistent-folder/p.png")

    def test_refused_values_are_value_errors(self):
        s = quorvex.Session(example("bursting.qvf"))
        cases = [
            ("panel 1..8 expected", lambda: s.panel(9, 1)),
            ("graph type 0..76 expected", lambda: s.panel(1, 99)),
            ("channels 1..2", lambda: s.panel(1, 1, c0=3)),
            ("no control has that name", lambda: s.command("m_nosuchthing")),
            ("IHWd", lambda: s.param("IHWd", -5)),
            ("", lambda: s.option("nosuchoption", True)),
            ("full panel 1..4 expected", lambda: s.zoom(6, 1, 1, 50, 50)),
            ("more than 5", lambda: quorvex.Session.from_arrays([[0.1, 0.2, 0.3]])),
            ("at most 8", lambda: quorvex.Session.from_arrays([regular_train(k) for k in range(9)])),
            ("units", lambda: quorvex.Session(example("bursting.qvf"), units=["3"])),
        ]
        for says, call in cases:
            with self.subTest(says), self.assertRaises(ValueError) as caught:
                call()
            self.assertIn(says, str(caught.exception))
        # A refused value changes nothing.
        self.assertEqual(s.series(1)["graph_type"], 1)

    def test_failed_computations_are_runtime_errors_and_keep_the_session(self):
        s = quorvex.Session.from_arrays([np.arange(1, 200) * 0.125])
        before = s.series(1)
        s.panel(1, 12)  # the moving skewness of intervals that never vary
        with self.assertRaises(RuntimeError) as caught:
            s.series(1)
        self.assertIn("do not vary", str(caught.exception))
        s.panel(1, 1)
        self.assertTrue(np.array_equal(s.series(1)["y"], before["y"]))


class Threads(unittest.TestCase):
    def test_two_sessions_compute_at_once(self):
        sessions = [quorvex.Session(example("bursting.qvf")) for _ in range(2)]
        for s in sessions:
            s.panel(1, 1, plot=5)  # a colour map: a computation worth overlapping
        barrier = threading.Barrier(2)
        spans = [[], []]

        def run(k):
            barrier.wait()
            for _ in range(4):
                start = threading.get_native_id(), _clock()
                sessions[k].recompute()
                spans[k].append((start[1], _clock()))

        threads = [threading.Thread(target=run, args=(k,)) for k in range(2)]
        for t in threads:
            t.start()
        for t in threads:
            t.join()
        # While one thread was inside a computation the other began one: with
        # the interpreter's lock held that cannot happen at all.
        overlapping = any(a0 < b1 and b0 < a1 for a0, a1 in spans[0] for b0, b1 in spans[1])
        self.assertTrue(overlapping, spans)
        alone = quorvex.Session(example("bursting.qvf"))
        alone.panel(1, 1, plot=5)
        for s in sessions:
            self.assertTrue(np.array_equal(s.series(1)["matrix"], alone.series(1)["matrix"]))


def _clock():
    import time
    return time.perf_counter()


if __name__ == "__main__":
    unittest.main()

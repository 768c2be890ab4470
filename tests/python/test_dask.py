"""The Dask map of summaries over files on a local cluster of two worker processes."""

import os
import shutil
import tempfile
import unittest

import numpy as np
import pandas

import quorvex
import quorvex.dask


def write_sessions(folder, count, units):
    """Native files of bursting units with rhythms of their own."""
    rng = np.random.default_rng(11)
    paths = []
    for k in range(count):
        trains = []
        for u in range(units):
            t, times = 0.05, []
            while t < 40.0:
                for _ in range(2 + (u + k) % 4):
                    times.append(t)
                    t += rng.uniform(0.008, 0.02)
                t += rng.uniform(0.2, 0.6) + 0.05 * u
            trains.append(np.array(times))
        s = quorvex.Session.from_arrays(trains, names=[f"s{k} u{u}" for u in range(units)])
        path = os.path.join(folder, f"session{k:02d}.qvf")
        s.save(path)
        paths.append(path)
    return paths


class DaskSummaries(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="quorvex-dask-test-")

    def tearDown(self):
        shutil.rmtree(self.folder, ignore_errors=True)

    def test_two_workers_give_the_sequential_table(self):
        from dask.distributed import Client, LocalCluster

        paths = write_sessions(self.folder, 4, 3)
        paths.append(os.path.join(self.folder, "..", os.path.basename(self.folder),
                                  "session00.qvf"))  # a file may come twice
        expected = quorvex.dask.sequential(paths)
        self.assertEqual(len(expected), 15)
        self.assertEqual(list(expected.columns), ["file"] + list(quorvex.SUMMARY_COLUMNS))
        with LocalCluster(n_workers=2, threads_per_worker=1, processes=True, host="127.0.0.1",
                          scheduler_port=0, dashboard_address=None) as cluster, \
                Client(cluster) as client:
            table = quorvex.dask.summaries(paths, client)
            workers = client.run(os.getpid)
        self.assertEqual(len(set(workers.values())), 2)
        pandas.testing.assert_frame_equal(table, expected, check_exact=True)
        self.assertTrue((table["spikes"] > 100).all())
        self.assertTrue(table["isi_mean"].notna().all())

    def test_without_a_client_a_local_cluster_is_started_and_closed(self):
        paths = write_sessions(self.folder, 2, 2)
        table = quorvex.dask.summaries(paths, n_workers=2)
        pandas.testing.assert_frame_equal(table, quorvex.dask.sequential(paths), check_exact=True)

    def test_a_file_that_cannot_be_read_fails_the_map(self):
        with self.assertRaises(OSError):
            quorvex.dask.sequential([os.path.join(self.folder, "missing.qvf")])


if __name__ == "__main__":
    unittest.main()

"""Summaries of many sessions as Dask tasks, on one machine or a cluster.

    >>> import quorvex.dask
    >>> table = quorvex.dask.summaries(paths)              # a local cluster
    >>> from dask.distributed import Client
    >>> table = quorvex.dask.summaries(paths, Client("tcp://scheduler:8786"))

Each file is one task: a worker reads it and summarises its units one after
another (quorvex.summary with one thread), so that the cluster's workers,
not the threads of one task, share the work. The workers of a real cluster
need the quorvex module themselves (tools/install on each machine).
"""

import os

import pandas

from . import SUMMARY_COLUMNS, summary


def summary_frame(path, threads=1, workdir=None, params=(), options=()):
    """The summary of one file as a pandas table: a column "file", then the
    columns of quorvex.summary, one row per unit in unit order."""
    path = os.fspath(path)
    rows = summary(path, threads=threads, workdir=workdir, params=list(params),
                   options=list(options))
    frame = pandas.DataFrame(rows, columns=list(SUMMARY_COLUMNS))
    frame.insert(0, "file", path)
    return frame


def concatenate(frames):
    """Tables of files, one after another, numbered afresh."""
    frames = list(frames)
    if not frames:
        empty = pandas.DataFrame(columns=["file"] + list(SUMMARY_COLUMNS))
        return empty
    return pandas.concat(frames, ignore_index=True)


def sequential(paths, threads=1, workdir=None, params=(), options=()):
    """The table of summaries() computed here, one file after another."""
    return concatenate(summary_frame(p, threads, workdir, params, options) for p in paths)


def summaries(paths, client=None, workdir=None, params=(), options=(), n_workers=None):
    """One table of the summaries of all `paths`, in their order, each file a
    Dask task. With client=None a LocalCluster of worker processes (one
    thread each, `n_workers` of them or one per core) is started on this
    machine and closed afterwards; its dashboard is off and its ports are
    chosen freely, so that it runs beside other clusters. Parameters and
    options are CODE=VALUE and NAME=VALUE texts, as quorvex-batch takes
    them; `workdir` names the folder of settings files every worker reads
    (none: none)."""
    paths = [os.fspath(p) for p in paths]
    owned = None
    if client is None:
        from dask.distributed import Client, LocalCluster

        cluster = LocalCluster(n_workers=n_workers, threads_per_worker=1, processes=True,
                               host="127.0.0.1", scheduler_port=0, dashboard_address=None)
        client = Client(cluster)
        owned = (client, cluster)
    try:
        futures = client.map(summary_frame, paths, threads=1, workdir=workdir,
                             params=tuple(params), options=tuple(options), pure=False)
        frames = client.gather(futures)
    finally:
        if owned is not None:
            owned[0].close()
            owned[1].close()
    return concatenate(frames)

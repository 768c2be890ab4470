"""Quorvex's analyses of spike trains from Python.

A Session is one run of the program without a window: it opens a data file
(or takes spike trains as numpy arrays), takes parameters, options, panel
settings, commands, zoom windows and keys as the window does, and hands the
computed series back as numpy arrays. Every Session has its own workspace
and work folder; the interpreter's lock is released while it computes, so
that sessions on several threads compute at once.

    >>> import quorvex
    >>> s = quorvex.Session("examples/bursting.qvf")
    >>> s.panel(1, 1)            # panel 1: ISI of channel 1
    >>> s.series(1)["y"]         # the intervals, s

summary(path) gives one row of measures per unit of a file, and
quorvex.dask.summaries(paths) maps it over many files with Dask.
"""

from ._quorvex import Session, summary

__all__ = ["Session", "summary", "SUMMARY_COLUMNS"]

# The columns of summary() and quorvex-batch --summary, in their order.
SUMMARY_COLUMNS = (
    "unit", "id", "name", "spikes", "duration", "mean_rate", "isi_mean", "isi_cv", "isi_median",
    "bursts", "burst_length_mean", "spectrum_peak", "psth_peak", "reliability", "precision",
)

// io/stimulus_export.h - exports of post-stimulus scatters, latencies and overlapped bursts.
#ifndef QUORVEX_IO_STIMULUS_EXPORT_H
#define QUORVEX_IO_STIMULUS_EXPORT_H

#include <string>
#include <vector>

#include "io/graph_export.h"
#include "io/text_lines.h"
#include "model/workspace.h"

namespace qv {

// Each of these continues an export file whose "Data file: " text (without
// its line end) is already in `out`: the title ends that first line.

// Latency graph (76): stimulus time, latency and trial of every point, or,
// with ws.jitter_export_request (cleared here), the mean and S.D. of the
// latencies of the points grouped by stimulus time.
void WriteLatencyExport(Workspace& ws, int p, TextLines& out);

// Post-stimulus scatter (70): time, trial and jitter class of the spikes of
// C0 in range, or, with ws.precision_export_request (cleared here), the input
// amplitude and precision of the spikes of the first trial in range.
void WriteScatterExport(Workspace& ws, int p, const RasterZoomRange* raster_zoom, TextLines& out);

// The file that goes with a scatter export while an input waveform is loaded:
// its name is the export file's with the last two characters replaced by "in".
std::string InputWaveformExportPath(const std::string& export_path);
std::string InputWaveformExportText(const Workspace& ws, int p);

// Overlapped bursts (48): the onsets of the voltage trace's bursts (rising
// through Vmax after falling below Vmin) and the last sample below Vmin before
// each go to the start of the X series, every sample is timed against its
// burst's onset in the scratch list, and each burst goes into its own export
// file numbered on from `number` (free numbers only). The panel's graph type
// becomes 47 also when a file fails. Returns the files written.
std::vector<std::string> WriteOverlappedBursts(Workspace& ws, int p, TextLines out, int number);

}  // namespace qv

#endif  // QUORVEX_IO_STIMULUS_EXPORT_H

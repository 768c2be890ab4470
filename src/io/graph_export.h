// io/graph_export.h - "Save graph data in ASCII": a panel's series as text beside the data file.
#ifndef QUORVEX_IO_GRAPH_EXPORT_H
#define QUORVEX_IO_GRAPH_EXPORT_H

#include <string>
#include <vector>

#include "model/workspace.h"

namespace qv {

// The time and trial range under the zoom window of a zoomed post-stimulus
// panel. The caller converts the window with the raster scale of its source
// panel; the export itself knows no pixels.
struct RasterZoomRange {
  double t_first = 0.0;
  double t_last = 0.0;
  int trial_first = 1;
  int trial_last = 1;
};

// Writes the series panel p shows into the next free export file beside
// ws.data_file_path (rec1.qv00, rec1.qv01, ... rec1.qv99; the 99th is
// replaced once all are taken). The file starts with "Data file: ", the path
// and the title of the graph type; the lines that follow depend on the graph
// type and plot type. A zoomed panel with an active zoom window exports the
// points under the window (ws.panel(p).zoom.first .. last).
//
// The post-stimulus scatter (70) and the latency graph (76) honour the one-shot
// requests ws.precision_export_request and ws.jitter_export_request and clear
// them. The scatter of a zoomed panel with an active zoom window covers
// `raster_zoom` when it is given. Graph type 48 cuts the voltage trace into its
// bursts, one file each, and leaves the panel at graph type 47.
//
// Returns the files written, the export file first; further files are the
// later bursts of graph type 48 and the input waveform file of the scatter.
// Every file is written in full or not at all: a file that cannot be written
// throws IoError (files finished before it stay), and a value that is not a
// finite number throws ComputationError before its file is written. Without
// a data file (an empty path) nothing is written and IoError is thrown.
std::vector<std::string> SaveGraphDataAscii(Workspace& ws, int p,
                                            const RasterZoomRange* raster_zoom = nullptr);

// Whether the series of graph type g is a list of y_count pairs (Y[2k],
// Y[2k + 1]), as its export writes it (the ISI coefficient of variation and
// the post-stimulus pair graphs), rather than y_count values.
bool SeriesHoldsPairs(int graph_type);

}  // namespace qv

#endif  // QUORVEX_IO_GRAPH_EXPORT_H

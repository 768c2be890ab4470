// analysis/measure_histograms.cpp - histograms of the density, its derivative and burst measures.
#include "analysis/measure_histograms.h"

#include "analysis/density.h"
#include "analysis/histograms.h"
#include "model/code_tables.h"
#include "model/ranges.h"

namespace qv {
namespace {

// The density histograms read the values of C0 from the unmasked copy in X.
void UseOwnDensity(Panel& pn) {
  pn.c1 = pn.c0;
  pn.computed_first = pn.computed_second = pn.c0;
  pn.masked = false;
}

}  // namespace

void SdfHistogram(Workspace& ws, int p, std::int32_t first, std::int32_t last) {
  Panel& pn = ws.panel(p);
  // A two-channel density keeps C1's density in X, which is not the
  // panel's own; it is computed again for C0 alone.
  const bool recompute = pn.graph_type != gt::kSdf || !SingleChannel(ws, p);
  UseOwnDensity(pn);
  if (recompute) ComputeDensity(ws, p);
  pn.masked = false;
  Histogram(ws, p, first, last, SdfHistogramRange(ws.params));
}

void SddHistogram(Workspace& ws, int p, std::int32_t first, std::int32_t last) {
  UseOwnDensity(ws.panel(p));
  Histogram(ws, p, first, last, CentredOnZero(SdfHistogramRange(ws.params)));
}

void BurstMeasureHistogram(Workspace& ws, int p, std::int32_t first, std::int32_t last) {
  const HistogramRange isi = IsiHistogramRange(ws.params);
  const bool centred =
      ws.panel(p).graph_type == gt::kRelativeBurstPhase && ws.options.allow_negative_phase;
  Histogram(ws, p, first, last, centred ? CentredOnZero(isi) : isi);
}

}  // namespace qv

// python/module.cpp - the _quorvex extension: sessions of the program for Python.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/statistics_readouts.h"
#include "app/unit_choice.h"
#include "cli/batch_info.h"
#include "cli/batch_reports.h"
#include "io/unit_source.h"
#include "model/code_tables.h"
#include "model/errors.h"
#include "model/workspace.h"
#include "python/python_session.h"

namespace py = pybind11;

namespace qv {
namespace {

// The session's lock is taken with the interpreter's lock released, so that
// a thread waiting for a busy session does not stop every other thread.
class Working {
 public:
  // No Python object may be touched while one of these lives, so callers turn their arguments into
  // C++ values first and build their results afterwards.
  explicit Working(PythonSession& s) : release_(), hold_(s.lock()) {}

 private:
  // The order of the two members matters. The interpreter's lock is given up before the session's
  // is waited for, and on the way out the session's lock is freed before the interpreter's is
  // taken back. So no thread waits for a session while it stops the others.
  py::gil_scoped_release release_;
  std::lock_guard<std::mutex> hold_;
};

// Reads happen under the session's lock with the interpreter's lock held:
// what they build are Python objects.
class Reading {
 public:
  explicit Reading(PythonSession& s) {
    // The release lasts for the constructor alone. On its return the thread waits for the
    // interpreter's lock with the session's lock in hand, which cannot deadlock as long as
    // everyone who waits for a session has released the interpreter first.
    py::gil_scoped_release release;
    hold_ = std::unique_lock<std::mutex>(s.lock());
  }

 private:
  // A unique_lock, because it starts empty and is filled in the constructor's body, after the
  // release; a lock_guard would have to lock at once.
  std::unique_lock<std::mutex> hold_;
};

py::object OptionalNumber(const std::optional<double>& v) {
  return v ? py::object(py::float_(*v)) : py::object(py::none());
}

// The keys "ddf" and "inw" are there in any case, with None for a part the report does not have,
// so a script can test the value without testing the key.
py::dict InfoDict(const InfoReport& r) {
  py::dict d;
  d["file"] = r.file;
  d["post_stimulus"] = r.post_stimulus;
  d["trials"] = r.trials;
  d["duration"] = r.duration;
  if (r.ddf) {
    py::dict ddf;
    ddf["path"] = r.ddf->path;
    ddf["sample_interval"] = r.ddf->sample_interval;
    ddf["channels"] = r.ddf->channels;
    ddf["data_offset"] = r.ddf->data_offset;
    d["ddf"] = ddf;
  } else {
    d["ddf"] = py::none();
  }
  if (r.inw) {
    py::dict inw;
    inw["path"] = r.inw->path;
    inw["samples"] = r.inw->samples;
    inw["sample_interval"] = r.inw->sample_interval;
    d["inw"] = inw;
  } else {
    d["inw"] = py::none();
  }
  py::list channels;
  for (const ChannelInfo& c : r.channels) {
    py::dict ch;
    ch["channel"] = c.channel;
    // A name from a file need not be valid UTF-8. Decoding with "replace" puts a replacement
    // character for bad bytes, where the plain conversion of a std::string would raise
    // UnicodeDecodeError and lose the whole report.
    ch["name"] = py::bytes(c.name).attr("decode")("utf-8", "replace");
    ch["spikes"] = c.spikes;
    // A channel without a first or last time gives None here.
    ch["first"] = OptionalNumber(c.first);
    ch["last"] = OptionalNumber(c.last);
    ch["burst_threshold"] = c.burst_threshold;
    ch["markers"] = c.markers;
    channels.append(ch);
  }
  d["channels"] = channels;
  return d;
}

// The numbers are copied into an array that numpy owns, so it stays as it is when the session
// computes anew. A count of 0 gives an empty array and takes no span.
py::array_t<double> DoubleArray(const FixedArray<double>& from, int count) {
  py::array_t<double> a(count);
  if (count > 0) std::memcpy(a.mutable_data(), from.span(0, count).data(), sizeof(double) * count);
  return a;
}

// The keys and values of quorvex-batch --series --json, the series as numpy
// arrays the caller owns.
py::dict SeriesDict(Workspace& ws, int p) {
  Panel& pn = ws.panel(p);
  // The extent decides the form of the result: a matrix, rows of x and y pairs, or a plain list of
  // values, and how many numbers of the panel's arrays count.
  const SeriesExtent e = SeriesExtentOf(ws, p);
  py::dict d;
  d["panel"] = p;
  d["graph_type"] = pn.graph_type;
  d["plot_type"] = pn.plot_type;
  d["c0"] = pn.c0;
  d["c1"] = pn.c1;
  d["kernel"] = pn.kernel;
  d["x_count"] = pn.x_count;
  d["y_count"] = pn.y_count;
  d["y_min"] = pn.y_min;
  d["y_max"] = pn.y_max;
  d["x_min"] = pn.x_min;
  d["x_max"] = pn.x_max;
  d["display_first"] = pn.display_first;
  d["display_last"] = pn.display_last;
  d["calc_succeeded"] = ws.calculation_succeeded;
  if (e.zoom != nullptr) {
    py::dict z;
    z["left"] = e.zoom->left;
    z["top"] = e.zoom->top;
    z["right"] = e.zoom->right;
    z["bottom"] = e.zoom->bottom;
    z["first"] = e.zoom->first;
    z["last"] = e.zoom->last;
    d["zoom"] = z;
  } else {
    d["zoom"] = py::none();
  }
  // The PSTH's jitter band and the PSTH of each trial condition when the
  // panel has them, as the batch tool reports them.
  const PsthBand& band = ws.psth_bands[static_cast<std::size_t>(p - 1)];
  // Unlike "zoom", the band's keys are left out altogether when there is no valid band, and so are
  // those of the conditions below; scripts test for the key.
  if (band.valid) {
    py::dict b;
    b["first"] = band.first;
    b["shuffles"] = band.shuffles;
    b["jitter"] = band.jitter;
    b["samples_above"] = band.samples_above;
    d["band"] = b;
    // Given a count and a pointer without an owner, array_t copies the numbers, so the result does
    // not point into the workspace.
    d["band_mean"] = py::array_t<double>(band.mean.size(), band.mean.data());
    d["band_low"] = py::array_t<double>(band.low.size(), band.low.data());
    d["band_high"] = py::array_t<double>(band.high.size(), band.high.data());
    d["band_above"] = py::array_t<std::uint8_t>(band.above.size(), band.above.data());
  }
  const PsthConditionCurves& groups = ws.psth_conditions[static_cast<std::size_t>(p - 1)];
  if (groups.valid) {
    d["conditions_first"] = groups.first;
    py::list conditions;
    // Names, trials and curves run in parallel: entry g of each belongs to the same condition.
    for (std::size_t g = 0; g < groups.names.size(); ++g) {
      py::dict c;
      c["name"] = py::bytes(groups.names[g]).attr("decode")("utf-8", "replace");
      c["trials"] = groups.trials[g];
      c["y"] = py::array_t<double>(groups.curves[g].size(), groups.curves[g].data());
      conditions.append(c);
    }
    d["conditions"] = conditions;
  }
  d["x"] = DoubleArray(pn.x, e.x_count);
  if (e.matrix) {
    // Which of the panel's two matrices holds the picture depends on the plot type; the extent has
    // already said that there is one.
    const FloatMatrixView m = pn.plot_type == pt::kSpectrogram ? pn.Spectrogram() : pn.ColourMap();
    py::array_t<float> cells({e.rows, e.columns});
    float* out = cells.mutable_data();
    // The copy goes row by row because the two row lengths can differ. With 64 columns in the
    // source and 50 wanted, row 2 starts at number 128 there and at 100 in the result. The source
    // offset is in bytes, hence the sizeof, while out counts in floats.
    for (int r = 0; r < e.rows; ++r)
      std::memcpy(out + static_cast<std::size_t>(r) * e.columns,
                  m.data() + static_cast<std::size_t>(r) * m.columns() * sizeof(float),
                  sizeof(float) * e.columns);
    // For a matrix "y" is None and the cells are under "matrix", a key the other two forms do not
    // have.
    d["y"] = py::none();
    d["matrix"] = cells;
  } else if (e.pairs) {
    // As the batch tool's [[x, y], ...]: one row a point.
    py::array_t<double> points({e.y_count / 2, 2});
    // With no complete pair the array has 0 rows and there is nothing to copy.
    if (e.y_count >= 2)
      std::memcpy(points.mutable_data(), pn.y.span(0, e.y_count / 2 * 2).data(),
                  sizeof(double) * static_cast<std::size_t>(e.y_count / 2 * 2));
    d["y"] = points;
  } else {
    d["y"] = DoubleArray(pn.y, e.y_count);
  }
  return d;
}

// Gives one (label, value) tuple a row, in the order of the program's own list. Label i, text i
// and number i describe the same row.
py::list StatisticsRows(const Application& app) {
  const StatisticsList& list = app.statistics_list();
  const StatisticsValues& values = app.ws().statistics;
  py::list rows;
  for (std::size_t i = 0; i < list.labels.size(); ++i) {
    // The displayed text decides whether a number means anything: where the program shows an empty
    // cell, the number behind it is not passed on and the row gets None.
    const bool shown = !list.values[i].empty() && list.values[i] != kEmptyValue;
    rows.append(py::make_tuple(list.labels[i],
                               shown ? py::object(py::float_(values[i])) : py::object(py::none())));
  }
  return rows;
}

// Infinities become NaN as well, so a measure is a float in every row and a column of them goes
// into a numpy array without None among the numbers.
py::object Measure(double v) {
  return std::isfinite(v) ? py::object(py::float_(v)) : py::object(py::float_(NAN));
}

// Builds Python objects, so the caller must hold the interpreter's lock; the units are plain C++
// values and need no session lock.
py::list SummaryRows(const std::vector<UnitSummary>& units) {
  py::list rows;
  for (const UnitSummary& s : units) {
    py::dict d;
    d["unit"] = s.unit;
    d["id"] = s.id;
    d["name"] = py::bytes(s.name).attr("decode")("utf-8", "replace");
    d["spikes"] = s.spikes;
    d["duration"] = Measure(s.duration);
    d["mean_rate"] = Measure(s.mean_rate);
    d["isi_mean"] = Measure(s.isi_mean);
    d["isi_cv"] = Measure(s.isi_cv);
    d["isi_median"] = Measure(s.isi_median);
    d["bursts"] = Measure(s.bursts);
    d["burst_length_mean"] = Measure(s.burst_length_mean);
    d["spectrum_peak"] = Measure(s.spectrum_peak);
    d["psth_peak"] = Measure(s.psth_peak);
    d["reliability"] = Measure(s.reliability);
    d["precision"] = Measure(s.precision);
    rows.append(d);
  }
  return rows;
}

// Settings are given as Python values: True/False become on/off, numbers
// their shortest text, so that they reach the program as typed text does.
std::string SettingText(const py::handle& value) {
  // True and False have to be tested before the integers: in Python bool is a subclass of int, and
  // True would otherwise arrive as the text "True" and not as "on".
  if (py::isinstance<py::bool_>(value)) return value.cast<bool>() ? "on" : "off";
  if (py::isinstance<py::str>(value)) return value.cast<std::string>();
  if (py::isinstance<py::int_>(value)) return py::str(value).cast<std::string>();
  if (py::isinstance<py::float_>(value)) return py::repr(value).cast<std::string>();
  // Other types are refused with a ValueError; turned into text blindly, a list or None would
  // reach the program as a strange setting.
  throw py::value_error("a setting takes a number, a text or True/False");
}

// Copies everything out of the Python objects, because the session is then built with the
// interpreter's lock released. Names and trials may be None as a whole; otherwise they must have
// one entry for each spike train.
std::vector<SpikeList> ListsFrom(const py::sequence& times, const py::object& names,
                                 const py::object& trials) {
  std::vector<SpikeList> lists;
  const std::size_t n = py::len(times);
  // The lengths are compared before anything is converted, so that the loop can index names and
  // trials by the train's number.
  if (!names.is_none() && py::len(names) != n)
    throw py::value_error(std::to_string(py::len(names)) + " names for " + std::to_string(n) +
                          " spike trains");
  if (!trials.is_none() && py::len(trials) != n)
    throw py::value_error(std::to_string(py::len(trials)) + " trial lists for " +
                          std::to_string(n) + " spike trains");
  for (std::size_t c = 0; c < n; ++c) {
    SpikeList list;
    // The conversion accepts lists and arrays of other number types and makes a contiguous array
    // of doubles, which the copy by pointer below relies on. When it fails, ensure gives an empty
    // handle and clears Python's error, so the message names the train instead.
    const auto t = py::array_t<double, py::array::c_style | py::array::forcecast>::ensure(times[c]);
    if (!t || t.ndim() != 1)
      throw py::value_error("spike train " + std::to_string(c) + ": a 1-D array of times expected");
    list.times.assign(t.data(), t.data() + t.size());
    if (!trials.is_none()) {
      const py::object k = py::sequence(trials)[c];
      // A single train may have None for its trials, which leaves its list empty while the other
      // trains keep theirs.
      if (!k.is_none()) {
        const auto a = py::array_t<std::int64_t, py::array::c_style | py::array::forcecast>::ensure(k);
        if (!a || a.ndim() != 1)
          throw py::value_error("trials " + std::to_string(c) + ": a 1-D array of integers expected");
        list.trials.assign(a.data(), a.data() + a.size());
      }
    }
    list.name = names.is_none() ? "" : py::sequence(names)[c].cast<std::string>();
    lists.push_back(std::move(list));
  }
  return lists;
}

std::optional<std::string> OptionalPath(const py::object& path) {
  if (path.is_none()) return std::nullopt;
  // os.fspath takes texts and path objects such as pathlib.Path, and raises TypeError for things
  // that are no path, for example a number.
  return py::str(py::module_::import("os").attr("fspath")(path)).cast<std::string>();
}

std::string PathText(const py::object& path) { return *OptionalPath(path); }

// units: ids (texts or numbers) of a spike-sorted session; align: "COLUMN:PRE:POST" or
// (column, pre, post). Both only for the files that hold units.
LoadRequest UnitRequest(const std::string& file, const py::object& units, const py::object& align,
                        bool cut_units) {
  LoadRequest request;
  request.cut_units_at_limit = cut_units;
  // Without a choice the request goes out before the file's kind is looked at, so files that hold
  // no units open as usual.
  if (units.is_none() && align.is_none()) return request;
  // A choice that cannot apply is refused rather than ignored; the caller would otherwise take the
  // result for the units asked for.
  if (!IsUnitSourcePath(file))
    throw StepError(StepFailure::kRefused,
                    file + ": units and align choose among the units of an NWB file, a Phy "
                           "folder or a unit table; this file has none to choose");
  if (!units.is_none()) {
    std::vector<std::string> ids;
    // Each id goes through str, so the number 3 and the text "3" ask for the same unit.
    for (const py::handle id : py::iter(units)) ids.push_back(py::str(id).cast<std::string>());
    // An empty list is an error; None is the way to leave the choice out.
    if (ids.empty()) throw StepError(StepFailure::kRefused, "units: at least one unit expected");
    request.units = std::move(ids);
  }
  if (!align.is_none()) {
    std::optional<TrialAlignment> a;
    if (py::isinstance<py::str>(align)) {
      a = ParseAlignment(align.cast<std::string>());
    } else {
      const py::sequence fields(align);
      // A sequence of any other length leaves the alignment empty and ends in the refusal below.
      if (py::len(fields) == 3)
        a = TrialAlignment{fields[0].cast<std::string>(), fields[1].cast<double>(),
                           fields[2].cast<double>()};
      // The condition is written as a negation so that NaN fails too, since each comparison with
      // NaN is false. (column, 0, 0.5) passes; (column, 0.5, 0) is refused because nothing would
      // follow the event.
      if (a && !(a->before >= 0.0 && a->after > 0.0)) a.reset();
    }
    // A text that does not parse and a tuple with a wrong count or range end in the same message.
    if (!a)
      throw StepError(StepFailure::kRefused,
                      "align: COLUMN:PRE:POST or (column, pre, post) expected, PRE >= 0 and "
                      "POST > 0 seconds");
    request.alignment = *a;
  }
  return request;
}

}  // namespace
}  // namespace qv

PYBIND11_MODULE(_quorvex, m) {
  using namespace qv;
  m.doc() = "Quorvex's analyses of spike trains, from Python.";

  // Turns the program's errors into Python's own types. An exception that none of the handlers
  // catches leaves this function again, and pybind11 hands it to its other translators, which is
  // how the py::value_error thrown above becomes a ValueError.
  py::register_exception_translator([](std::exception_ptr p) {
    try {
      if (p) std::rethrow_exception(p);
    } catch (const StepError& e) {
      // A refused request becomes ValueError, a failure with a file OSError and any other failed
      // step RuntimeError, so scripts can tell a wrong argument from a failed computation.
      PyObject* type = e.failure() == StepFailure::kRefused ? PyExc_ValueError
                       : e.failure() == StepFailure::kFile  ? PyExc_OSError
                                                            : PyExc_RuntimeError;
      PyErr_SetString(type, e.what());
    } catch (const IoError& e) {
      PyErr_SetString(PyExc_OSError, e.what());
    } catch (const CapacityError& e) {
      PyErr_SetString(PyExc_RuntimeError, e.what());
    } catch (const ComputationError& e) {
      PyErr_SetString(PyExc_RuntimeError, e.what());
    }
  });

  py::class_<PythonSession>(m, "Session")
      .def(py::init([](const py::object& path, const py::object& units, const py::object& align,
                       const py::object& workdir, bool cut_units) {
             // The arguments are read while the interpreter's lock is held; from the release on,
             // just the C++ copies are used. No session lock is needed, since no other thread can
             // have the session yet.
             const std::string file = PathText(path);
             const LoadRequest request = UnitRequest(file, units, align, cut_units);
             const std::optional<std::string> folder = OptionalPath(workdir);
             py::gil_scoped_release release;
             return PythonSession::Open(file, folder, request);
           }),
           py::arg("path"), py::arg("units") = py::none(), py::arg("align") = py::none(),
           py::arg("workdir") = py::none(), py::arg("cut_units") = false)
      .def_static(
          "from_arrays",
          [](const py::sequence& times, const py::object& names, const py::object& trials,
             const py::object& workdir) {
            // The trains are copied before the release, so another thread may change the caller's
            // arrays while the session is being built.
            std::vector<SpikeList> lists = ListsFrom(times, names, trials);
            const std::optional<std::string> folder = OptionalPath(workdir);
            py::gil_scoped_release release;
            return PythonSession::FromLists(std::move(lists), folder);
          },
          py::arg("times"), py::arg("names") = py::none(), py::arg("trials") = py::none(),
          py::arg("workdir") = py::none())
      .def_property_readonly("workdir", &PythonSession::work_folder)
      .def_property_readonly("warnings", &PythonSession::warnings)
      .def("info",
           [](PythonSession& s) {
             // The lock is held until the dictionary is complete, so that its parts come from one
             // state of the session.
             const Reading r(s);
             return InfoDict(CollectInfo(s.session().app().ws(), s.session().inw_path()));
           })
      .def("param",
           [](PythonSession& s, const std::string& code, const py::handle& value) {
             // The value is turned into text before Working begins, because that reads a Python
             // object. The methods below that take a path or a setting keep the same order.
             const std::string text = SettingText(value);
             const Working w(s);
             s.SetParameter(code, text);
           })
      .def("option",
           [](PythonSession& s, const std::string& name, const py::handle& value) {
             const std::string text = SettingText(value);
             const Working w(s);
             s.SetOption(name, text);
           })
      .def(
          "panel",
          [](PythonSession& s, int n, int graph, std::optional<int> plot, int c0,
             std::optional<int> c1, std::optional<int> kernel) {
            PanelRequest r;
            r.panel = n;
            r.graph_type = graph;
            r.plot_type = plot;
            r.c0 = c0;
            // Without c1 the panel is set for one channel: c0=3 alone gives c0 and c1 both 3. Plot
            // and kernel are passed on unset, so that SetPanel can tell "not given" from a number.
            r.c1 = c1.value_or(c0);
            r.kernel = kernel;
            const Working w(s);
            s.SetPanel(r);
          },
          py::arg("n"), py::arg("graph"), py::arg("plot") = py::none(), py::arg("c0") = 1,
          py::arg("c1") = py::none(), py::arg("kernel") = py::none())
      .def(
          "bins",
          [](PythonSession& s, int n, int kernel, bool standard) {
            const Working w(s);
            s.SetBins({n, kernel, standard});
          },
          py::arg("n"), py::arg("kernel"), py::arg("standard") = false)
      .def("recompute",
           [](PythonSession& s) {
             const Working w(s);
             s.Recompute();
           })
      .def("command",
           [](PythonSession& s, const std::string& name) {
             const Working w(s);
             s.Command(name);
           })
      .def("zoom",
           [](PythonSession& s, int k, int left, int top, int right, int bottom) {
             const Working w(s);
             s.Zoom({k, left, top, right, bottom});
           })
      .def("key",
           [](PythonSession& s, const std::string& ch) {
             // "enter" stands for the carriage return. Anything else must be a single byte of
             // UTF-8, so "" and a letter such as "é", which takes two bytes, are refused before
             // the session is locked.
             const char key = ch == "enter" ? '\r' : ch.size() == 1 ? ch[0] : '\0';
             if (key == '\0') throw py::value_error("key: one character or \"enter\" expected");
             const Working w(s);
             s.Key(key);
           })
      .def("select",
           [](PythonSession& s, int n) {
             const Working w(s);
             s.Select(n);
           })
      .def("drag",
           [](PythonSession& s, int k, int x0, int y0, int x1, int y1) {
             const Working w(s);
             s.Drag(k, x0, y0, x1, y1);
           })
      .def("series",
           [](PythonSession& s, int n) {
             {
               // The inner block frees the session before Reading locks it again; the mutex is not
               // recursive, and a thread that took it twice would wait for itself. Another thread
               // can get in between, so the result shows the session as it is at the second lock.
               const Working w(s);
               s.Bring();
             }
             const Reading r(s);
             // This test has to come before SeriesDict, which indexes the panels' lists by n - 1.
             if (!s.session().ValidPanel(n))
               throw StepError(StepFailure::kRefused,
                               "series " + std::to_string(n) + ": panel 1..8 expected");
             return SeriesDict(s.session().app().ws(), n);
           })
      .def("stats",
           [](PythonSession& s, int n) {
             {
               const Working w(s);
               // Goes through the same Select as the method "select", so asking for statistics has
               // the same effect on the session as selecting the panel. The block ends before
               // Reading for the reason given at "series".
               s.Select(n);
             }
             const Reading r(s);
             return StatisticsRows(s.session().app());
           })
      .def(
          "export",
          [](PythonSession& s, int n, const py::object& path) {
            // None is sorted out here, because PathText needs an actual path.
            const std::string target = path.is_none() ? "" : PathText(path);
            const Working w(s);
            // The result is a C++ value; it becomes a Python object after Working has ended and
            // the interpreter's lock is back.
            return s.Export(n, target);
          },
          py::arg("n"), py::arg("path") = py::none())
      .def(
          "png",
          [](PythonSession& s, int n, const py::object& path, int scale) {
            const std::string target = PathText(path);
            const Working w(s);
            s.Picture(n, "png", target, scale);
          },
          py::arg("n"), py::arg("path"), py::arg("scale") = 1)
      .def("svg",
           [](PythonSession& s, int n, const py::object& path) {
             const std::string target = PathText(path);
             const Working w(s);
             // A vector file has no pixels to multiply, so the scale is fixed at 1 here and for
             // PDF, while "png" passes on the caller's.
             s.Picture(n, "svg", target, 1);
           })
      .def("pdf",
           [](PythonSession& s, int n, const py::object& path) {
             const std::string target = PathText(path);
             const Working w(s);
             s.Picture(n, "pdf", target, 1);
           })
      .def("save",
           [](PythonSession& s, const py::object& path) {
             const std::string target = PathText(path);
             const Working w(s);
             s.Save(target);
           })
      .def(
          "summary",
          [](PythonSession& s, int threads) {
            // The rows are declared outside the block so that they outlive Working: the
            // computation runs without the interpreter's lock, and the Python rows are built once
            // it is back. By then the session is free for other threads.
            std::vector<UnitSummary> rows;
            {
              const Working w(s);
              rows = s.Summary(threads);
            }
            return SummaryRows(rows);
          },
          py::arg("threads") = 0);

  // Summarises a file without a Session object, so there is no session lock to take. The default
  // is 1 thread here, whereas the session's method passes 0.
  m.def(
      "summary",
      [](const py::object& path, int threads, const py::object& workdir,
         const std::vector<std::string>& params, const std::vector<std::string>& options,
         const py::object& units, const py::object& align, bool cut_units) {
        SummarySource source;
        source.file = PathText(path);
        source.work_folder = OptionalPath(workdir).value_or("");
        // Units and alignment follow the same rules as in the constructor of Session, with the
        // same refusals.
        source.request = UnitRequest(source.file, units, align, cut_units);
        source.parameters = params;
        source.options = options;
        SessionSummary summary;
        {
          // The release covers the computation alone. The source holds copies of all arguments, so
          // nothing of Python's is read inside this block.
          py::gil_scoped_release release;
          summary = SummariseFile(source, threads);
        }
        // The outcome is looked at before any row is built, and with the interpreter's lock held
        // again.
        Check(summary.outcome);
        return SummaryRows(summary.units);
      },
      py::arg("path"), py::arg("threads") = 1, py::arg("workdir") = py::none(),
      py::arg("params") = std::vector<std::string>{}, py::arg("options") = std::vector<std::string>{},
      py::arg("units") = py::none(), py::arg("align") = py::none(), py::arg("cut_units") = false);
}

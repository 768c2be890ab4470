// cli/batch_options.cpp - parses the options of quorvex-batch.
#include "cli/batch_options.h"

#include <algorithm>
#include <charconv>
#include <string_view>
#include <system_error>

#include "app/program.h"
#include "model/limits.h"

namespace qv {
namespace {

// A whole decimal integer, nothing before or after it.
std::optional<int> Integer(std::string_view s) {
  // from_chars takes a minus sign but no plus sign or leading blank. Thus "-3" gives -3, while
  // "+3", " 3", "12x" and a number too large for an int all give none. Ranges are left to the
  // callers.
  int v = 0;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  if (r.ec != std::errc() || r.ptr != s.data() + s.size() || s.empty()) return std::nullopt;
  return v;
}

// Empty parts are kept: "1::2" gives "1", "" and "2", and an empty text gives one empty part, so
// the result is never empty. The parts are views into the characters of `s` and must not outlive
// them.
std::vector<std::string_view> Split(std::string_view s, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t at = s.find(separator, start);
    parts.push_back(
        s.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) return parts;
    start = at + 1;
  }
}

// One bad part refuses the whole list. Since Split keeps empty parts, a doubled or trailing
// separator such as "1:2:" is refused too.
std::optional<std::vector<int>> Integers(std::string_view s, char separator) {
  std::vector<int> values;
  for (std::string_view part : Split(s, separator)) {
    const std::optional<int> v = Integer(part);
    if (!v) return std::nullopt;
    values.push_back(*v);
  }
  return values;
}

// Fields left out keep the defaults of PanelRequest. "2:5:1:3" sets panel 2, graph type 5, plot
// type 1 and both channels to 3. Only the number of fields is checked here, not whether such a
// panel or type exists.
bool ParsePanel(std::string_view s, PanelRequest& r) {
  const auto v = Integers(s, ':');
  if (!v || v->size() < 2 || v->size() > 6) return false;
  r.panel = (*v)[0];
  r.graph_type = (*v)[1];
  if (v->size() > 2) r.plot_type = (*v)[2];
  // Sets both channels first; a fifth field then replaces c1 alone, so this line has to stay
  // before the next one.
  if (v->size() > 3) r.c0 = r.c1 = (*v)[3];
  if (v->size() > 4) r.c1 = (*v)[4];
  if (v->size() > 5) r.kernel = (*v)[5];
  return true;
}

// Takes off a third part, which must be "std", and then reads what is left as the two-part form:
// "3:2:std" is panel 3 with kernel 2 and standard bins.
bool ParseBins(std::string_view s, BinRequest& r) {
  std::vector<std::string_view> parts = Split(s, ':');
  if (parts.size() == 3) {
    if (parts[2] != "std") return false;
    r.standard = true;
    parts.pop_back();
  }
  if (parts.size() != 2) return false;
  const auto n = Integer(parts[0]), k = Integer(parts[1]);
  if (!n || !k) return false;
  r.panel = *n;
  r.kernel = *k;
  return true;
}

// "1:10,20,200,150" is panel 1 with left 10, top 20, right 200 and bottom 150. The cut is at the
// first colon, so a second one ends up among the numbers and is refused there. `r` is written only
// when everything has been read.
bool ParseZoom(std::string_view s, ZoomRequest& r) {
  const std::size_t colon = s.find(':');
  if (colon == std::string_view::npos) return false;
  const auto k = Integer(s.substr(0, colon));
  const auto v = Integers(s.substr(colon + 1), ',');
  if (!k || !v || v->size() != 4) return false;
  r = {*k, (*v)[0], (*v)[1], (*v)[2], (*v)[3]};
  return true;
}

// Handles --select, --command and --key by name and takes any other name as --drag, so the caller
// must pass only these four. After a false return `a` may be partly filled and is not to be used.
bool ParseReplay(std::string_view name, std::string_view s, ReplayAction& a) {
  using Kind = ReplayAction::Kind;
  if (name == "--select") {
    const auto n = Integer(s);
    a.kind = Kind::kSelect;
    // The 0 is only a filler for a value that did not parse; the return value refuses it.
    a.panel = n.value_or(0);
    return n.has_value();
  }
  if (name == "--command") {
    a.kind = Kind::kCommand;
    a.command = std::string(s);
    return !s.empty();
  }
  if (name == "--key") {
    a.kind = Kind::kKey;
    // The word "enter" becomes a carriage return and a single character stands for itself.
    // Anything else, the empty text included, becomes '\0', which the next line turns into a
    // refusal.
    a.key = s == "enter" ? '\r' : s.size() == 1 ? s[0] : '\0';
    return a.key != '\0';
  }
  // A drag is written exactly like a zoom window, so the same parser serves both; left and top
  // become the point of the press, right and bottom that of the release.
  ZoomRequest r;
  if (!ParseZoom(s, r)) return false;
  a.kind = Kind::kDrag;
  a.panel = r.panel;
  a.x0 = r.left;
  a.y0 = r.top;
  a.x1 = r.right;
  a.y1 = r.bottom;
  return true;
}

// No screen is larger than kMaxPictureSide either way: a larger window is a
// wrong argument, not a picture to allocate.
bool ParseSize(std::string_view s, int& width, int& height) {
  // Only the upper limit is tested here. Width and height are assigned after both have passed, so
  // a refused size leaves the earlier values in place.
  const auto v = Integers(s, 'x');
  if (!v || v->size() != 2 || (*v)[0] > kMaxPictureSide || (*v)[1] > kMaxPictureSide)
    return false;
  width = (*v)[0];
  height = (*v)[1];
  return true;
}

// N=PATH, or N alone when the path may be left out.
bool ParseOutput(std::string_view s, bool path_needed, OutputRequest& r) {
  // The cut is at the first equals sign, so the path may hold more of them: "3=a=b.png" is panel 3
  // with the path "a=b.png". Without a sign, find gives npos and substr returns the whole text as
  // the number.
  const std::size_t eq = s.find('=');
  const std::string_view number = s.substr(0, eq);
  if (number == "window") {
    // Panel 0 stands for the whole panel area; the outputs that need a single panel refuse it in
    // ParseBatchOptions.
    r.panel = 0;
  } else {
    const auto n = Integer(number);
    if (!n) return false;
    r.panel = *n;
  }
  // Leaving out the path means leaving out the sign as well: "3" passes when no path is needed,
  // but "3=" is refused in either case.
  if (eq == std::string_view::npos) return !path_needed;
  r.path = std::string(s.substr(eq + 1));
  return !r.path.empty();
}

// Asks for at least one character before the sign: "=3" is refused, while "IHWd=" passes with an
// empty value.
bool HasValueSign(std::string_view s) {
  const std::size_t eq = s.find('=');
  return eq != std::string_view::npos && eq > 0;
}

}  // namespace

// Goes through the arguments once and stops at the first error, returning with `error` set and the
// options read so far, so the caller has to look at `error` before anything else. The action and
// the FILE are settled only after the loop, which lets options and FILE come in any order.
BatchOptions ParseBatchOptions(const std::vector<std::string>& arguments) {
  BatchOptions o;
  bool help = false, version = false, info = false, summary = false, options_ended = false;
  std::vector<std::string> files;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& arg = arguments[i];
    // An empty argument and a lone "-" count as files, as does everything after "--", so a FILE
    // whose name begins with a dash can still be given.
    if (options_ended || arg.empty() || arg[0] != '-' || arg == "-") {
      files.push_back(arg);
      continue;
    }
    if (arg == "--") {
      options_ended = true;
      continue;
    }
    // Help does not end the loop, so a wrong option after it is still reported as an error. The
    // plain switches are compared whole, which makes "--json=1" an unknown option.
    if (arg == "--help" || arg == "-h") {
      help = true;
      continue;
    }
    if (arg == "--version") {
      version = true;
      continue;
    }
    if (arg == "--info") {
      info = true;
      continue;
    }
    if (arg == "--summary") {
      summary = true;
      continue;
    }
    if (arg == "--json") {
      o.json = true;
      continue;
    }
    if (arg == "--cut-units") {
      o.cut_units = true;
      continue;
    }
    // The options with a value.
    std::string name = arg, value;
    // Splits at the first sign only: "--param=IHWd=0.2" gives the name "--param" and the value
    // "IHWd=0.2".
    const std::size_t eq = arg.find('=');
    bool have_value = false;
    if (eq != std::string::npos) {
      name = arg.substr(0, eq);
      value = arg.substr(eq + 1);
      // Kept apart from the value itself because "--workdir=" has a value, an empty one, and must
      // not take the next argument instead.
      have_value = true;
    }
    // Each name listed here needs a branch in the chain below. One without it would reach the last
    // branch and be stored as a PDF output.
    static const std::vector<std::string> kValued = {
        "--workdir", "--size", "--arrangement", "--param", "--option", "--panel", "--bins",
        "--zoom", "--stats", "--series", "--export", "--png", "--select", "--command", "--key",
        "--drag", "--threads", "--units", "--align", "--svg", "--pdf", "--scale", "--csv",
        "--bursts", "--channel", "--burst-method", "--condition"};
    // The name is checked before a value is fetched, so the message names the unknown option and
    // not a missing value.
    if (std::find(kValued.begin(), kValued.end(), name) == kValued.end()) {
      o.error = "unknown option " + arg;
      return o;
    }
    if (!have_value) {
      if (i + 1 >= arguments.size()) {
        o.error = name + " needs a value";
        return o;
      }
      // The next argument is taken even if it begins with a dash, which lets "--arrangement -1"
      // pass as a number. The increment keeps the loop from reading the value again as an option
      // or a file.
      value = arguments[++i];
    }
    // Captures by reference, so the message shows the name and value of the current option, and
    // returns a copy of `o` for the branches to hand back.
    auto bad = [&] {
      o.error = "bad value for " + name + ": " + value;
      return o;
    };
    if (name == "--workdir") {
      if (value.empty()) return bad();
      // Options that hold one value overwrite it when repeated, so the last one counts; those kept
      // in lists add an entry each time.
      o.work_folder = value;
    } else if (name == "--size") {
      if (!ParseSize(value, o.width, o.height)) return bad();
    } else if (name == "--arrangement") {
      const auto n = Integer(value);
      if (!n) return bad();
      o.arrangement = *n;
    } else if (name == "--param") {
      if (!HasValueSign(value)) return bad();
      // The text is kept whole; only its NAME=VALUE shape has been checked at this point.
      o.params.push_back(value);
    } else if (name == "--option") {
      if (!HasValueSign(value)) return bad();
      o.options.push_back(value);
    } else if (name == "--panel") {
      // A fresh request for every option, so fields left out take the defaults and not the values
      // of an earlier --panel.
      PanelRequest r;
      if (!ParsePanel(value, r)) return bad();
      o.panels.push_back(r);
    } else if (name == "--bins") {
      BinRequest r;
      if (!ParseBins(value, r)) return bad();
      o.bins.push_back(r);
    } else if (name == "--zoom") {
      ZoomRequest r;
      if (!ParseZoom(value, r)) return bad();
      o.zooms.push_back(r);
    } else if (name == "--select" || name == "--command" || name == "--key" || name == "--drag") {
      // The four kinds of user action share one list, because the order among them matters: a key
      // typed after a click must be replayed after it.
      ReplayAction a;
      if (!ParseReplay(name, value, a)) return bad();
      o.replay.push_back(a);
    } else if (name == "--stats" || name == "--series") {
      const auto n = Integer(value);
      if (!n) return bad();
      (name == "--stats" ? o.stats : o.series).push_back(*n);
    } else if (name == "--threads") {
      const auto n = Integer(value);
      if (!n || *n < 1) return bad();
      o.threads = *n;
    } else if (name == "--units") {
      // Assigned before the test: an unset result means the list was refused. When the option is
      // never given, `units` is not touched here. The alignment below works the same way.
      o.units = ParseUnitIds(value);
      if (!o.units) return bad();
    } else if (name == "--align") {
      o.alignment = ParseAlignment(value);
      if (!o.alignment) return bad();
    } else if (name == "--burst-method") {
      if (value.empty()) return bad();
      // The method and its settings are stored as text, and only an empty value is refused here.
      o.burst_method = value;
    } else if (name == "--condition") {
      if (value.find('=') == std::string::npos) return bad();
      o.condition = value;
    } else if (name == "--bursts") {
      if (value.empty()) return bad();
      o.bursts = value;
    } else if (name == "--channel") {
      const auto n = Integer(value);
      if (!n) return bad();
      o.burst_channel = *n;
    } else if (name == "--export") {
      OutputRequest r;
      // The path may be left out, but "window" is refused, since the data belong to one panel;
      // --csv follows the same rule.
      if (!ParseOutput(value, false, r) || r.panel == 0) return bad();
      o.exports.push_back(r);
    } else if (name == "--csv") {
      OutputRequest r;
      if (!ParseOutput(value, false, r) || r.panel == 0) return bad();
      o.csvs.push_back(r);
    } else if (name == "--scale") {
      const auto n = Integer(value);
      // The range 1..8 is also written out in BatchUsage, so a change has to be made in both
      // places.
      if (!n || *n < 1 || *n > 8) return bad();
      o.scale = *n;
    } else {
      // Only --png, --svg and --pdf are left at this point. They need a path and, unlike --export
      // and --csv, accept "window".
      OutputRequest r;
      if (!ParseOutput(value, true, r)) return bad();
      (name == "--png" ? o.pngs : name == "--svg" ? o.svgs : o.pdfs).push_back(r);
    }
  }
  // Returns before the checks on FILE, so help needs none. The action keeps its initial value from
  // BatchOptions, and help wins when --version is given too.
  if (help) return o;
  if (version) {
    o.action = BatchAction::kVersion;
    return o;
  }
  // Has to come before the action is chosen, as the line that does so would quietly prefer --info.
  if (info && summary) {
    o.error = "--info and --summary cannot be combined";
    return o;
  }
  o.action = info ? BatchAction::kInfo : summary ? BatchAction::kSummary : BatchAction::kRun;
  // Exactly one FILE is needed. With none, the message depends on the action asked for; with two
  // or more, it is the same for every action.
  if (files.size() != 1) {
    o.error = files.empty() ? (info      ? "--info needs a FILE"
                               : summary ? "--summary needs a FILE"
                                         : "nothing to do")
                            : "only one FILE can be named";
    return o;
  }
  o.file = files.front();
  return o;
}

// Carries over only the choices that affect loading; units and alignment that were not given are
// passed on as unset.
LoadRequest BatchLoadRequest(const BatchOptions& options) {
  LoadRequest request;
  request.units = options.units;
  request.alignment = options.alignment;
  request.cut_units_at_limit = options.cut_units;
  return request;
}

// Written by hand, not built from the option table: a new option has to be added here as well as
// in ParseBatchOptions. The largest window is spelled out too, while ParseSize tests against
// kMaxPictureSide. The literals are joined into one string, so each line needs its own line break.
std::string BatchUsage() {
  return "Usage: quorvex-batch [--workdir DIR] [--size WxH] [--arrangement N]\n"
         "                     [--param CODE=VALUE]... [--option NAME=on|off|VALUE]...\n"
         "                     [--panel N:G[:P[:C0[:C1[:K]]]]]... [--bins N:KERNEL[:std]]...\n"
         "                     [--zoom K:LEFT,TOP,RIGHT,BOTTOM]...\n"
         "                     [--select N | --command NAME | --key CHAR |\n"
         "                      --drag K:X0,Y0,X1,Y1]...\n"
         "                     [--stats N]... [--series N]... [--export N[=PATH]]...\n"
         "                     [--png|--svg|--pdf N=PATH]... [--png|--svg|--pdf window=PATH]...\n"
         "                     [--scale K] [--csv N[=PATH]]... [--json]\n"
         "                     [--burst-method METHOD[:NAME=VALUE,...]] [--condition COLUMN=VALUE]\n"
         "                     [--bursts METHOD[:NAME=VALUE,...] [--channel C]]\n"
         "                     [--units ID[,ID...]] [--align COLUMN:PRE:POST] [--cut-units] FILE\n"
         "       quorvex-batch --info [--json] [--units ...] [--align ...] [--cut-units] FILE\n"
         "       quorvex-batch --summary [--workdir DIR] [--param CODE=VALUE]...\n"
         "                     [--option NAME=on|off|VALUE]... [--threads N] [--json] FILE\n"
         "       quorvex-batch --help | --version\n"
         "Runs Quorvex on FILE without a window, in this order: the settings files of the\n"
         "work folder, the panel layout for the window size, FILE, the parameters,\n"
         "options, panels and bins, Recompute all, the zoom windows, the user actions in\n"
         "the order given, then the outputs.\n"
         "  --workdir DIR    the folder of QV4.INI, QV4.DS and QV4.FIL\n"
         "  --size WxH       window width and client height (default 1280x960, at least\n"
         "                   800x692, at most 16384x16384)\n"
         "  --arrangement N  panel arrangement 1..4\n"
         "  --param          a parameter by its code, as the parameter dialog takes it\n"
         "                   (IHWd=0.2)\n"
         "  --option         a setting by its control name (skipzero=off, minspnum_edit=3)\n"
         "  --panel          graph type, plot type, channels C0 and C1 (C1 follows C0 when\n"
         "                   left out) and kernel of panel N\n"
         "  --bins           bin kernel 1..6 of panel N, standard bins with :std\n"
         "  --zoom           a zoom window drawn with the mouse in full panel K\n"
         "  --select N       click panel N, which selects it\n"
         "  --command NAME   a menu item, toolbar button or pop-up item by its control name\n"
         "                   (m_sdfrect, m_rearrpan, m_saveini); dialogs are cancelled\n"
         "  --key CHAR       a key typed in the window (p, +, k; enter for Enter)\n"
         "  --drag K:X0,Y0,X1,Y1\n"
         "                   press, move and release the left mouse button on panel K\n"
         "  --stats N        select panel N and print its statistics list\n"
         "  --series N       print the series of panel N as computed\n"
         "  --export N       save the graph data of panel N in ASCII (to PATH when given)\n"
         "                   and print the files written\n"
         "  --png            write panel N, or the whole panel area, as a PNG picture\n"
         "  --svg, --pdf     the same as a vector picture: lines, points and texts as such\n"
         "  --scale K        PNG pictures K times the panels' size, 1..8 (default 1)\n"
         "  --csv N          the series of panel N as CSV with a header row of names and\n"
         "                   units (time_s,isi_s; bin_start_s,count; x,y,value for maps),\n"
         "                   to PATH when given, else printed\n"
         "  --units          the units of an NWB file, Phy folder or CSV/TSV table that\n"
         "                   become channels 1.. (by id; default the first eight good\n"
         "                   units, or the first eight)\n"
         "  --align COLUMN:PRE:POST\n"
         "                   trials of the session's trial table aligned to a time\n"
         "                   column, from PRE s before to POST s after it\n"
         "  --cut-units      cut a unit with more spikes than a channel holds at the\n"
         "                   limit instead of refusing it\n"
         "  --info           print the contents of FILE (with every unit and the trial\n"
         "                   table of a spike-sorted session)\n"
         "  --summary        print one row of measures for every channel of FILE (CSV with\n"
         "                   a header line): spikes, duration T, mean rate, the ISI mean,\n"
         "                   CV and median, bursts and their mean length, the peak\n"
         "                   frequency of the density's amplitude spectrum, and for trial\n"
         "                   data the PSTH peak, reliability (%) and precision (ms); a\n"
         "                   measure that cannot be computed is left empty\n"
         "  --threads N      channels computed at once by --summary (default: one per core)\n"
         "  --condition COLUMN=VALUE\n"
         "                   the PSTH panels average only the trials whose condition\n"
         "                   column holds VALUE (an ASCII trial list's third field is the\n"
         "                   column \"condition\"; an NWB trial table names its columns)\n"
         "  --burst-method METHOD[:NAME=VALUE,...]\n"
         "                   find the bursts of every burst panel by METHOD (as --bursts)\n"
         "  --bursts METHOD[:NAME=VALUE,...]\n"
         "                   print the bursts of channel C (--channel, default 1) after\n"
         "                   the other outputs: spike indexes from 0, start, end, spikes\n"
         "                   and, for the surprise methods, -log10 of the probability.\n"
         "                   quorvex: the program's own rule (min_spikes); maxinterval:\n"
         "                   max_start, max_end, min_gap, min_duration (s), min_spikes;\n"
         "                   poisson: threshold, min_spikes; rank: limit (s, 0 for the\n"
         "                   75th percentile of the intervals), alpha, min_spikes\n"
         "  --json           print every report as one JSON object per line\n"
         "Exit status: 0 success; 2 a refused value, a file that cannot be read or a\n"
         "failed computation (one line on stderr); 64 wrong arguments.\n";
}

// Ends with a line break, like the usage text, so the caller can print it as it is.
std::string BatchVersion() { return "quorvex-batch " + std::string(kProgramVersion) + "\n"; }

}  // namespace qv

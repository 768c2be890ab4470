// app/loader.cpp - the readers by extension and what every load leaves behind.
#include "app/loader.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <utility>

#include "analysis/post_stimulus.h"
#include "analysis/progress.h"
#include "analysis/spike_train.h"
#include "app/program.h"
#include "app/view.h"
#include "io/ascii_import.h"
#include "io/dat_file.h"
#include "io/ddf_file.h"
#include "io/input_waveform.h"
#include "io/native_file.h"
#include "io/unit_source.h"
#include "model/errors.h"
#include "model/text_format.h"
#include "model/paths.h"

namespace qv {
namespace {

// Loads a data file, or chosen units of a spike-sorted session, into the workspace and brings the
// panels and related files in line with it. LoadDataFile hands unit sources to LoadUnits and other
// files to one of three readers; OpenDataFile adds the caption and the message for the user.
// LoadUnits collects everything in StagedChannel objects, and CommitUnits writes to the workspace
// only after every check has passed. With the three readers, the old paths are saved first and put
// back on failure. On both routes the panel channels are settled before the spike data are
// prepared.
void BringPanelChannelsIntoRange(Workspace& ws) {
  auto clamp = [&](int& c) {
    if (c > ws.channel_count) c = 1;
  };
  for (int p = 1; p <= kPanelCount; ++p) {
    Panel& pn = ws.panel(p);
    clamp(pn.c0);
    clamp(pn.c1);
    clamp(pn.computed_first);
    clamp(pn.computed_second);
  }
}

void SetAllPanelChannels(Workspace& ws, int c) {
  for (int p = 1; p <= kPanelCount; ++p) {
    Panel& pn = ws.panel(p);
    pn.c0 = pn.c1 = pn.computed_first = pn.computed_second = c;
  }
}

// What follows a successful read of each kind of file. A load of one kind
// replaces the data the other kind left, so the next file of that other kind
// starts a set of its own instead of joining channels of another recording.
void AfterNativeOrDat(Workspace& ws, const std::string& path) {
  ws.last_native_name = FileNameOfPath(path);
  ws.last_ascii_name.clear();
  BringPanelChannelsIntoRange(ws);
}

void AfterImport(Workspace& ws, const std::string& path) {
  // Names are cleared in every channel slot, not just the loaded ones, so no name from earlier
  // data turns up when a later import fills another slot.
  for (int c = 1; c <= kMaxChannels; ++c) ws.channel(c).name.clear();
  ws.last_ascii_name = FileNameOfPath(path);
  ws.last_native_name.clear();
  // The channel count is also the number of the last channel, so after an import that brings the
  // count to 3 every panel shows channel 3.
  SetAllPanelChannels(ws, ws.channel_count);
}

// The voltage trace and the input waveform come with the data; a problem
// with them is a warning, the data stay loaded.
void FindVoltageTrace(Workspace& ws, LoadResult& result) {
  try {
    FindDdfFile(ws, &result.warnings);
  } catch (const IoError& e) {
    result.warnings.push_back(e.what());
  }
}

// Without a waveform beside the new trials none stays loaded: the stimulus
// of the file before belongs to other trials.
void ReadTrialWaveform(Workspace& ws, LoadResult& result) {
  const std::string inw = InputWaveformPathOf(ws.data_file_path);
  // The error_code form of exists does not throw; a failed check counts as an absent file.
  std::error_code ec;
  // Most trial files come without one, which is worth no note.
  const bool present = std::filesystem::exists(inw, ec);
  try {
    // The read is tried even when the file is absent, because nothing else here drops the earlier
    // waveform. The null pointer then keeps the absence out of the warnings.
    if (ReadInputWaveform(ws, inw, present ? &result.warnings : nullptr)) {
      XRange(ws, 1, false);
      result.inw_path = inw;
    }
  } catch (const IoError& e) {
    result.warnings.push_back(e.what());
  }
}

// The channels a choice of units becomes, built before anything loaded is
// touched.
struct StagedChannel {
  std::string name;
  std::vector<double> times;
  // Runs parallel to times, with trial numbers from 1; it stays empty when the whole recording is
  // loaded.
  std::vector<std::uint16_t> trials;
};

std::string ChannelNameOfUnit(const UnitInfo& u) {
  // Name and label are joined by a blank, as in "unit 17 good", and the result is cut to the
  // length a channel name may have.
  std::string name = u.label.empty() ? u.name : u.name + " " + u.label;
  if (name.size() > kChannelNameLength) name.resize(kChannelNameLength);
  return name;
}

std::string CountText(std::int64_t n) { return std::to_string(n); }
std::string CountText(std::size_t n) { return std::to_string(n); }

// The spikes of one unit in the trial windows, trial after trial.
void CutTrials(const std::vector<double>& times, const std::vector<double>& events,
               const TrialAlignment& a, StagedChannel& out) {
  for (std::size_t k = 0; k < events.size(); ++k) {
    const double event = events[k];
    // The binary search needs the spike times in ascending order. The window includes its start
    // and excludes its end: an event at 10 with 0.5 before and 1 after takes spikes from 9.5 up
    // to, but not including, 11. Where windows overlap, a spike enters each trial that covers it.
    auto it = std::lower_bound(times.begin(), times.end(), event - a.before);
    for (; it != times.end() && *it < event + a.after; ++it) {
      // Times count from the window start, not from the event: with the event at 10 and 0.5
      // before, a spike at 10.2 is stored as 0.7.
      out.times.push_back(*it - event + a.before);
      // The narrow type is enough because LoadUnits limits the events to kMaxTrials before calling
      // this.
      out.trials.push_back(static_cast<std::uint16_t>(k + 1));
    }
  }
}

void CommitUnits(Workspace& ws, const std::string& path, std::vector<StagedChannel>& staged,
                 bool trials) {
  CloseDdfFile(ws);
  // All channels are reset, including those beyond the new units, so that no marker or grayed
  // section of the earlier data remains.
  for (int c = 1; c <= kMaxChannels; ++c) {
    Channel& ch = ws.channel(c);
    ch.name.clear();
    ch.marker_count = 0;
    ch.grayed_count = 0;
  }
  for (std::size_t i = 0; i < staged.size(); ++i) {
    Channel& ch = ws.channel(static_cast<int>(i) + 1);
    const StagedChannel& s = staged[i];
    const auto n = static_cast<std::ptrdiff_t>(s.times.size());
    ch.name = s.name;
    // The copies rely on LoadUnits having cut or refused every unit above the channel limit.
    std::copy(s.times.begin(), s.times.end(), ch.spikes.times.span(0, n).begin());
    if (trials) std::copy(s.trials.begin(), s.trials.end(), ch.trials.span(0, n).begin());
    ch.spikes.count = static_cast<std::int32_t>(n);
  }
  // The count must be set before BringPanelChannelsIntoRange, which compares the panels' channels
  // with it.
  ws.channel_count = static_cast<int>(staged.size());
  ws.data_file_path = path;
  ws.data_loaded = true;
  ws.last_native_name.clear();
  ws.last_ascii_name.clear();
  BringPanelChannelsIntoRange(ws);
  ws.burst_onsets_only = false;
  if (trials) {
    // The stimulus of an earlier file belongs to other trials.
    ws.inw_loaded = false;
    PrepareTrialSpikeData(ws);
  } else {
    PrepareSpikeData(ws);
  }
}

std::string UnsupportedMessage(const std::string& path, const std::string& ext) {
  if (ext.empty()) return path + ": a file without an extension cannot be read";
  return path + ": reading ." + ext + " files is not supported yet";
}

}  // namespace

LoadResult LoadUnits(Workspace& ws, std::shared_ptr<const UnitSource> source,
                     const UnitChoice& choice) {
  LoadResult result;
  // This is a reference into the source, so the source has to stay alive while messages are built
  // and CommitUnits runs.
  const std::string& file = source->path();
  if (choice.unit_ids.empty()) {
    result.error = file + ": no unit was chosen";
    return result;
  }
  if (choice.unit_ids.size() > static_cast<std::size_t>(kMaxChannels)) {
    result.error = file + ": at most " + std::to_string(kMaxChannels) +
                   " units can be chosen, one a channel; " +
                   std::to_string(choice.unit_ids.size()) + " were";
    return result;
  }
  std::vector<std::size_t> indexes;
  // The order of the ids decides the channel numbers: the first id becomes channel 1. An id given
  // twice fills two channels.
  for (const std::string& id : choice.unit_ids) {
    const int i = source->UnitIndex(id);
    if (i < 0) {
      result.error = file + ": holds no unit with id " + id;
      return result;
    }
    indexes.push_back(static_cast<std::size_t>(i));
  }
  std::vector<double> events;
  std::vector<std::size_t> event_rows;  // the trial table's row of each event
  std::vector<std::string> notes;
  if (const auto& a = choice.alignment) {
    const TrialTable& table = source->trials();
    const TrialColumn* column = table.Find(a->column);
    if (table.rows == 0) {
      result.error = file + ": holds no trials to align to";
      return result;
    }
    if (!column || !column->numeric) {
      result.error = file + ": the trial table has no time column '" + a->column + "'";
      return result;
    }
    // The condition is written as a negation so that NaN is refused too, since comparisons with
    // NaN are false. The finite sum rules out an infinite value on either side.
    if (!(a->before >= 0.0 && a->after > 0.0 && std::isfinite(a->before + a->after))) {
      result.error = file + ": a trial window needs PRE >= 0 and POST > 0 seconds";
      return result;
    }
    // Rows without a finite time are skipped, so event number and table row can differ. If row 1
    // of rows 0 to 3 has no time, event_rows holds 0, 2, 3.
    for (std::size_t row = 0; row < column->numbers.size(); ++row)
      if (std::isfinite(column->numbers[row])) {
        events.push_back(column->numbers[row]);
        event_rows.push_back(row);
      }
    if (events.empty()) {
      result.error = file + ": the trial column '" + a->column + "' holds no time";
      return result;
    }
    // The full count is kept for the note before the list is shortened. With kMaxTrials at 255,
    // 400 rows of which 300 have a time give 255 trials, "the first 255 of 300" and "100 without a
    // time left out". event_rows keeps its length, but later loops stop at events.size().
    const std::size_t all = events.size();
    if (events.size() > static_cast<std::size_t>(kMaxTrials))
      events.resize(static_cast<std::size_t>(kMaxTrials));
    std::string note = std::to_string(events.size()) + " trials aligned to " + a->column;
    if (events.size() < all)
      note += " (the first " + std::to_string(kMaxTrials) + " of " + CountText(all) + ")";
    if (all < table.rows) note += ", " + CountText(table.rows - all) + " without a time left out";
    note += "; 0 s is " + ShortestNumberText(a->before) + " s before it";
    notes.push_back(std::move(note));
  }
  // Channel 1 of trial data ends where the precision list begins.
  const std::size_t limit =
      choice.alignment ? static_cast<std::size_t>(kTrialHalf) : kSpikesReadLimit;
  std::vector<StagedChannel> staged;
  // Reading spike times can throw, but so far only local objects have been filled, so returning
  // the error is enough.
  try {
    for (std::size_t i : indexes) {
      const UnitInfo& u = source->units()[i];
      StagedChannel s;
      s.name = ChannelNameOfUnit(u);
      std::vector<double> times = source->SpikeTimes(i);
      if (choice.alignment)
        CutTrials(times, events, *choice.alignment, s);
      else
        s.times = std::move(times);
      // The limit applies to what would be stored. With an alignment that is the spikes inside the
      // trial windows, so a long unit can still fit.
      if (s.times.size() > limit) {
        if (choice.cut_at_limit) {
          notes.push_back(u.name + " cut at " + CountText(static_cast<std::int64_t>(limit)) +
                          " of " + CountText(static_cast<std::int64_t>(s.times.size())) +
                          " spikes");
          s.times.resize(limit);
          // Times and trial numbers must keep equal lengths; without an alignment there are no
          // trial numbers to shorten.
          if (!s.trials.empty()) s.trials.resize(limit);
        } else {
          // The loop goes on after a unit that is too long, so the refusal can name all of them at
          // once.
          result.units_over_limit.push_back(
              u.name + " (" + CountText(static_cast<std::int64_t>(s.times.size())) + " spikes)");
        }
      }
      staged.push_back(std::move(s));
    }
  } catch (const IoError& e) {
    result.error = e.what();
    return result;
  }
  if (!result.units_over_limit.empty()) {
    std::string names;
    for (const std::string& n : result.units_over_limit) names += (names.empty() ? "" : ", ") + n;
    result.error =
        file + ": " + names + (result.units_over_limit.size() == 1 ? " holds" : " hold") +
        " more spikes than a channel holds (" + CountText(static_cast<std::int64_t>(limit)) + ")";
    return result;
  }
  // From here on the workspace changes; every refusal has returned before this call.
  CommitUnits(ws, file, staged, choice.alignment.has_value());
  // The first text column of the trial table gives each trial its stimulus
  // condition ("odor"), which the PSTH panels can average or overlay.
  const TrialColumn* condition = nullptr;
  if (choice.alignment)
    for (const TrialColumn& c : source->trials().columns)
      if (!c.numeric && c.texts.size() == source->trials().rows) {
        condition = &c;
        break;
      }
  for (int c = 1; c <= ws.channel_count; ++c) {
    Channel& ch = ws.channel(c);
    // Conditions are cleared even when the table has no text column, or those of the previous file
    // would stay with the new trials.
    ch.trial_conditions.clear();
    ch.condition_column.clear();
    if (condition == nullptr) continue;
    ch.condition_column = condition->name;
    // One extra entry lets the trial number serve as the index, with entry 0 left empty. If the
    // first event came from row 2, trial 1 gets the text of row 2.
    ch.trial_conditions.assign(events.size() + 1, "");
    for (std::size_t k = 0; k < events.size(); ++k)
      ch.trial_conditions[k + 1] = condition->texts[event_rows[k]];
  }
  result.preparation_note = PreparationNote(ws);
  result.loaded = true;
  result.unit_source = std::move(source);
  for (const std::string& n : notes) result.note += (result.note.empty() ? "" : "; ") + n;
  return result;
}

LoadResult LoadDataFile(Workspace& ws, const std::string& path, const LoadRequest& request) {
  LoadResult result;
  if (!request.ascii_list && IsUnitSourcePath(path)) {
    std::shared_ptr<const UnitSource> source;
    try {
      source = OpenUnitSource(path);
    } catch (const IoError& e) {
      result.error = e.what();
      return result;
    }
    UnitChoice choice = DefaultUnitChoice(*source);
    // Only the unit ids fall back to the default choice. The alignment and the permission to cut
    // come from the request, even when it leaves them unset.
    if (request.units) choice.unit_ids = *request.units;
    choice.alignment = request.alignment;
    choice.cut_at_limit = request.cut_units_at_limit;
    return LoadUnits(ws, std::move(source), choice);
  }
  // Units and alignments apply to unit sources, which have returned above, so a request for them
  // here is refused before anything is closed or changed.
  if (request.units || request.alignment) {
    result.error = path +
                   ": units and trial alignments are chosen only in NWB files, Phy folders and "
                   "unit tables";
    return result;
  }
  const std::string ext = UpperExtensionOfPath(path);
  const bool by_extension = !request.ascii_list;
  const bool native = by_extension && (ext == "QVF" || ext == "QVD");
  const bool dat = by_extension && ext == "DAT";
  const bool ascii = request.ascii_list || ext == "TXT" || ext == "ASC";
  // This test comes before CloseDdfFile, so an unsupported extension leaves the open voltage trace
  // alone.
  if (!native && !dat && !ascii) {
    result.error = UnsupportedMessage(path, ext);
    return result;
  }
  CloseDdfFile(ws);
  // The readers take their paths from the workspace; on failure they leave
  // the workspace as it was, and the previous paths go back with it.
  std::string previous_path = std::move(ws.data_file_path);
  std::string previous_import_path = ws.ascii_import_path;
  // The lambda moves the saved paths out and can therefore run only once; each failure branch
  // calls it and returns.
  auto restore_paths = [&] {
    ws.data_file_path = std::move(previous_path);
    ws.ascii_import_path = std::move(previous_import_path);
  };
  ws.data_file_path = path;
  try {
    if (native) {
      ReadNativeFile(ws, result.loaded, &result.warnings);
    } else if (dat) {
      ReadDatFile(ws, result.loaded, &result.warnings);
    } else {
      ws.ascii_import_path = path;
      ImportAsciiFile(ws, result.loaded, &result.warnings);
    }
  } catch (const IoError& e) {
    restore_paths();
    // The reader was given result.loaded to write to, so it is reset in case it was set before the
    // exception.
    result.loaded = false;
    result.error = e.what();
    return result;
  }
  if (!result.loaded) {  // an import refused, its reason in the warnings
    restore_paths();
    result.error = kImportFailedText;
    result.error_title = "Error";
    return result;
  }
  ws.data_loaded = true;
  if (ascii)
    AfterImport(ws, path);
  else
    AfterNativeOrDat(ws, path);
  ws.burst_onsets_only = false;
  // Preparation comes before the steps below: oversampled spikes are removed, and the voltage
  // trace and waveform looked up, with the data already prepared.
  PrepareSpikeData(ws);
  result.preparation_note = PreparationNote(ws);
  if (dat && ws.options.check_oversampling) {
    NoProgress quiet;
    RemoveOversampledSpikes(ws, ws.selected_panel, quiet);
  }
  if (native && ext == "QVF" && ws.options.use_ddf) FindVoltageTrace(ws, result);
  // Post-stimulus mode is tested only after the read. Without the special request, an ASCII file
  // brings its waveform only when it is the single loaded channel.
  if (ws.post_stimulus_mode &&
      (request.waveform_with_any_trials || (ascii && ws.channel_count == 1)))
    ReadTrialWaveform(ws, result);
  return result;
}

LoadResult OpenDataFile(Workspace& ws, View& view, const std::string& path,
                        const LoadRequest& request) {
  LoadResult result = LoadDataFile(ws, path, request);
  if (result.loaded || !request.ascii_list) view.SetCaption(WindowCaption(path));
  // An error takes precedence, so at most one message appears. The reasons for a refused import
  // are not shown here but stay in the returned warnings.
  if (!result.error.empty()) {
    view.ShowMessage(result.error_title.empty() ? std::string(kProgramTitle) : result.error_title,
                     result.error);
  } else if (!result.warnings.empty()) {
    std::string text = path + " was read, but parts of it were skipped:";
    for (const std::string& w : result.warnings) text += "\n" + w;
    view.ShowMessage(std::string(kProgramTitle), text);
  }
  return result;
}

}  // namespace qv

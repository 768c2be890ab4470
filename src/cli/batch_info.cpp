// cli/batch_info.cpp - collects and writes the --info report.
#include "cli/batch_info.h"

#include <memory>
#include <ostream>
#include <sstream>

#include "app/loader.h"
#include "cli/batch_options.h"
#include "cli/json_writer.h"
#include "cli/terminal_text.h"

namespace qv {
namespace {

// Tests the optional itself, not the number in it, so a first spike at time 0 still prints as a
// number and only an absent time becomes "-".
std::string OptionalText(const std::optional<double>& v) {
  return v ? ShortestNumberText(*v) : std::string("-");
}

// Writes the bare value; the caller has already appended the key and the colon.
void AppendOptionalJson(std::string& out, const std::optional<double>& v) {
  if (v)
    AppendJsonNumber(out, *v);
  else
    out += "null";
}

}  // namespace

// Reads a workspace that has just been loaded. Outside post-stimulus mode `trials` stays 0, and
// `session` is left unset here because only RunInfo holds the unit source that fills it.
InfoReport CollectInfo(const Workspace& ws, const std::string& inw_path) {
  InfoReport report;
  report.file = ws.data_file_path;
  report.post_stimulus = ws.post_stimulus_mode;
  if (ws.post_stimulus_mode) {
    const SpikeTrain& s = ws.channel(1).spikes;
    report.trials = 1;
    // Each drop from one time to the next marks a new trial: 0.1, 0.5, 0.2, 0.4, 0.1 drops twice,
    // giving 1 + 2 = 3. Equal neighbours do not count. Writing the bound as m + 1 < count keeps
    // the pair inside the list, and with no spikes or one the result stays 1.
    for (std::int32_t m = 0; m + 1 < s.count; ++m)
      if (s.times[m] > s.times[m + 1]) ++report.trials;
  }
  report.cut_spikes = ws.preparation.trial_spikes_cut;
  report.duration = ws.recording_duration;
  // The braces fill DdfInfo by position, so the order here must follow its field order; the same
  // holds for InwInfo below.
  if (ws.ddf_open)
    report.ddf = DdfInfo{ws.ddf.path, ws.ddf.sample_interval, ws.ddf.channels, ws.ddf.data_offset};
  // The sample count is taken from the X series of panel 1, so the report has to be collected
  // before other work changes that panel.
  if (ws.inw_loaded) report.inw = InwInfo{inw_path, ws.panel(1).x_count, ws.inw_dt};
  for (int c = 1; c <= ws.channel_count; ++c) {
    const Channel& ch = ws.channel(c);
    ChannelInfo info;
    info.channel = c;
    info.name = ch.name;
    info.spikes = ch.spikes.count;
    // Without this test an empty channel would read times[-1]. The two values are the ends of the
    // stored list, not the smallest and greatest time; they can differ from those when times fall
    // between trials.
    if (ch.spikes.count > 0) {
      info.first = ch.spikes.times[0];
      info.last = ch.spikes.times[ch.spikes.count - 1];
    }
    info.burst_threshold = ch.burst_threshold;
    // Markers are numbered from 1 like channels and panels, while the spike times above are
    // indexed from 0.
    for (int m = 1; m <= ch.marker_count; ++m) info.markers.push_back(ch.marker(m).time);
    report.channels.push_back(std::move(info));
  }
  return report;
}

// The units are copied into the result. Of the trial table only the row count and each column's
// name and numeric flag are kept, never the cells.
SessionInfo CollectSessionInfo(const UnitSource& source, const std::string& note) {
  SessionInfo info;
  info.kind = source.kind();
  info.units = source.units();
  info.trial_rows = source.trials().rows;
  for (const TrialColumn& c : source.trials().columns)
    info.trial_columns.emplace_back(c.name, c.numeric);
  info.note = note;
  return info;
}

namespace {

void WriteSessionText(std::ostream& out, const SessionInfo& s) {
  out << "Session: " << s.kind << '\n';
  if (!s.note.empty()) out << "Note: " << s.note << '\n';
  out << "Units: " << s.units.size() << '\n';
  for (const UnitInfo& u : s.units) {
    out << "Unit " << u.id << '\n';
    out << "  Name: " << u.name << '\n';
    // The blank after the colon is written only with a label, so that an empty one leaves no
    // trailing space. The channel names below do the same.
    out << "  Label:" << (u.label.empty() ? "" : " ") << u.label << '\n';
    out << "  Spikes: " << u.spike_count << '\n';
    out << "  Rate: " << ShortestNumberText(u.rate) << '\n';
    out << "  First: " << OptionalText(u.first_spike) << '\n';
    out << "  Last: " << OptionalText(u.last_spike) << '\n';
  }
  out << "Trial table: " << s.trial_rows << " rows;";
  // A session without trial columns ends as "0 rows; -"; otherwise the names follow, as in "40
  // rows; start condition (text)".
  if (s.trial_columns.empty()) out << " -";
  for (const auto& [name, numeric] : s.trial_columns)
    out << ' ' << name << (numeric ? "" : " (text)");
  out << '\n';
}

// Continues an object that WriteInfoJson has opened: the text starts with a comma and must follow
// at least one field.
void AppendSessionJson(std::string& s, const SessionInfo& session) {
  s += ", \"kind\": ";
  AppendJsonString(s, session.kind);
  s += ", \"note\": ";
  AppendJsonString(s, session.note);
  s += ", \"units\": [";
  for (std::size_t i = 0; i < session.units.size(); ++i) {
    const UnitInfo& u = session.units[i];
    // The separator goes before each element, chosen by the index, so no comma is left after the
    // last one.
    s += i == 0 ? "\n  " : ",\n  ";
    s += "{\"id\": ";
    AppendJsonString(s, u.id);
    s += ", \"name\": ";
    AppendJsonString(s, u.name);
    s += ", \"label\": ";
    AppendJsonString(s, u.label);
    s += ", \"spikes\": " + std::to_string(u.spike_count) + ", \"rate\": ";
    AppendJsonNumber(s, u.rate);
    s += ", \"first\": ";
    AppendOptionalJson(s, u.first_spike);
    s += ", \"last\": ";
    AppendOptionalJson(s, u.last_spike);
    s += "}";
  }
  s += session.units.empty() ? "]" : "\n]";
  s += ", \"trial_table\": {\"rows\": " + std::to_string(session.trial_rows) + ", \"columns\": [";
  for (std::size_t i = 0; i < session.trial_columns.size(); ++i) {
    if (i > 0) s += ", ";
    s += "{\"name\": ";
    AppendJsonString(s, session.trial_columns[i].first);
    s += ", \"numeric\": ";
    s += session.trial_columns[i].second ? "true" : "false";
    s += "}";
  }
  // Closes the column list and the trial table only; the outer brace is left to WriteInfoJson.
  s += "]}";
}

}  // namespace

// Names and paths are written here unchanged; RunInfo passes the finished text through
// TerminalText before it is shown.
void WriteInfoText(std::ostream& out, const InfoReport& report) {
  out << "File: " << report.file << '\n';
  out << "Post-stimulus: " << (report.post_stimulus ? "yes" : "no") << '\n';
  out << "Trials: " << report.trials << '\n';
  out << "Cut spikes: " << report.cut_spikes << '\n';
  out << "Duration: " << ShortestNumberText(report.duration) << '\n';
  out << "DDF:";
  if (report.ddf)
    out << ' ' << report.ddf->path << ", sample interval "
        << ShortestNumberText(report.ddf->sample_interval) << ", " << report.ddf->channels
        << " channels, data offset " << report.ddf->data_offset;
  else
    out << " -";
  // The leading line break ends the DDF line, whichever branch wrote it. The Channels line below
  // ends the INW line likewise.
  out << "\nINW:";
  if (report.inw)
    out << ' ' << report.inw->path << ", " << report.inw->samples << " samples, sample interval "
        << ShortestNumberText(report.inw->sample_interval);
  else
    out << " -";
  out << "\nChannels: " << report.channels.size() << '\n';
  for (const ChannelInfo& ch : report.channels) {
    out << "Channel " << ch.channel << '\n';
    out << "  Name:" << (ch.name.empty() ? "" : " ") << ch.name << '\n';
    out << "  Spikes: " << ch.spikes << '\n';
    out << "  First: " << OptionalText(ch.first) << '\n';
    out << "  Last: " << OptionalText(ch.last) << '\n';
    out << "  Burst threshold: " << ShortestNumberText(ch.burst_threshold) << '\n';
    out << "  Markers:";
    if (ch.markers.empty()) out << " -";
    for (double m : ch.markers) out << ' ' << ShortestNumberText(m);
    out << '\n';
  }
  if (report.session) WriteSessionText(out, *report.session);
}

// Builds the whole object in one string and hands it to the stream in a single write. Strings
// taken from the data file go through AppendJsonString.
void WriteInfoJson(std::ostream& out, const InfoReport& report) {
  std::string s = "{\"file\": ";
  AppendJsonString(s, report.file);
  s += ", \"post_stimulus\": ";
  s += report.post_stimulus ? "true" : "false";
  s += ", \"trials\": " + std::to_string(report.trials) +
       ", \"cut_spikes\": " + std::to_string(report.cut_spikes) + ", \"duration\": ";
  AppendJsonNumber(s, report.duration);
  s += ", \"ddf\": ";
  if (report.ddf) {
    s += "{\"path\": ";
    AppendJsonString(s, report.ddf->path);
    s += ", \"sample_interval\": ";
    AppendJsonNumber(s, report.ddf->sample_interval);
    s += ", \"channels\": " + std::to_string(report.ddf->channels) +
         ", \"data_offset\": " + std::to_string(report.ddf->data_offset) + "}";
  } else {
    s += "null";
  }
  s += ", \"inw\": ";
  if (report.inw) {
    s += "{\"path\": ";
    AppendJsonString(s, report.inw->path);
    s += ", \"samples\": " + std::to_string(report.inw->samples) + ", \"sample_interval\": ";
    AppendJsonNumber(s, report.inw->sample_interval);
    s += "}";
  } else {
    s += "null";
  }
  s += ", \"channels\": [";
  for (std::size_t i = 0; i < report.channels.size(); ++i) {
    const ChannelInfo& ch = report.channels[i];
    s += i == 0 ? "\n  " : ",\n  ";
    s += "{\"channel\": " + std::to_string(ch.channel) + ", \"name\": ";
    AppendJsonString(s, ch.name);
    s += ", \"spikes\": " + std::to_string(ch.spikes) + ", \"first\": ";
    AppendOptionalJson(s, ch.first);
    s += ", \"last\": ";
    AppendOptionalJson(s, ch.last);
    s += ", \"burst_threshold\": ";
    AppendJsonNumber(s, ch.burst_threshold);
    s += ", \"markers\": [";
    for (std::size_t m = 0; m < ch.markers.size(); ++m) {
      if (m > 0) s += ", ";
      AppendJsonNumber(s, ch.markers[m]);
    }
    s += "]}";
  }
  // An empty list closes as "[]"; a filled one puts the bracket on a line of its own.
  s += report.channels.empty() ? "]" : "\n]";
  if (report.session) AppendSessionJson(s, *report.session);
  s += "}\n";
  out << s;
}

// Nothing is written to `out` when the load fails, so a caller finds there either a report or
// nothing from this function.
int RunInfo(const std::string& file, bool json, std::ostream& out, std::ostream& err,
            const LoadRequest& request) {
  auto ws = std::make_unique<Workspace>();
  const LoadResult result = LoadDataFile(*ws, file, request);
  if (!result.error.empty()) {
    // A refused import says only that; the file and the reason follow, on
    // the same line, as every refusal of the batch tool keeps to one.
    std::string message = (result.error_title.empty() ? "" : file + ": ") + result.error;
    // Warnings of a failed load join the one error line, as "reason; first warning; second
    // warning".
    for (const std::string& w : result.warnings) message += "; " + w;
    err << "quorvex-batch: " << TerminalText(message, true) << '\n';
    return kExitFileError;
  }
  // A load that succeeded sends its warnings to `err`, which keeps `out` free for the report
  // alone.
  for (const std::string& w : result.warnings)
    err << "quorvex-batch: warning: " << TerminalText(w, true) << '\n';
  InfoReport report = CollectInfo(*ws, result.inw_path);
  // Only a load of units has a source; for other files the session stays unset and both writers
  // leave that part out.
  if (result.unit_source) report.session = CollectSessionInfo(*result.unit_source, result.note);
  if (json) {
    WriteInfoJson(out, report);
  } else {
    // Channel names, labels and paths come from the file.
    std::ostringstream text;
    // The text is gathered in memory first because TerminalText works on a whole string, not on a
    // stream.
    WriteInfoText(text, report);
    out << TerminalText(text.str(), false);
  }
  // A full disk or a closed pipe must not pass for a report written.
  out.flush();
  // A buffered stream may show a failed write only once it is flushed, so this test has to come
  // after the flush.
  if (!out) {
    err << "quorvex-batch: the report on " << TerminalText(file, true) << " could not be written\n";
    return kExitFileError;
  }
  return kExitSuccess;
}

}  // namespace qv

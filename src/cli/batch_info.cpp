// cli/batch_info.cpp - collects and writes the --info report.
#include "cli/batch_info.h"

#include <memory>
#include <ostream>

#include "app/loader.h"
#include "cli/batch_options.h"
#include "cli/json_writer.h"

namespace qv {
namespace {

std::string OptionalText(const std::optional<double>& v) {
  return v ? ShortestNumberText(*v) : std::string("-");
}

void AppendOptionalJson(std::string& out, const std::optional<double>& v) {
  if (v)
    AppendJsonNumber(out, *v);
  else
    out += "null";
}

}  // namespace

InfoReport CollectInfo(const Workspace& ws) {
  InfoReport report;
  report.file = ws.data_file_path;
  for (int c = 1; c <= ws.channel_count; ++c) {
    const Channel& ch = ws.channel(c);
    ChannelInfo info;
    info.channel = c;
    info.name = ch.name;
    info.spikes = ch.spikes.count;
    if (ch.spikes.count > 0) {
      info.first = ch.spikes.times[0];
      info.last = ch.spikes.times[ch.spikes.count - 1];
    }
    for (int m = 1; m <= ch.marker_count; ++m) info.markers.push_back(ch.marker(m).time);
    report.channels.push_back(std::move(info));
  }
  return report;
}

void WriteInfoText(std::ostream& out, const InfoReport& report) {
  out << "File: " << report.file << '\n';
  out << "Channels: " << report.channels.size() << '\n';
  for (const ChannelInfo& ch : report.channels) {
    out << "Channel " << ch.channel << '\n';
    out << "  Name:" << (ch.name.empty() ? "" : " ") << ch.name << '\n';
    out << "  Spikes: " << ch.spikes << '\n';
    out << "  First: " << OptionalText(ch.first) << '\n';
    out << "  Last: " << OptionalText(ch.last) << '\n';
    out << "  Markers:";
    if (ch.markers.empty()) out << " -";
    for (double m : ch.markers) out << ' ' << ShortestNumberText(m);
    out << '\n';
  }
}

void WriteInfoJson(std::ostream& out, const InfoReport& report) {
  std::string s = "{\"file\": ";
  AppendJsonString(s, report.file);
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
    s += ", \"markers\": [";
    for (std::size_t m = 0; m < ch.markers.size(); ++m) {
      if (m > 0) s += ", ";
      AppendJsonNumber(s, ch.markers[m]);
    }
    s += "]}";
  }
  s += report.channels.empty() ? "]}\n" : "\n]}\n";
  out << s;
}

int RunInfo(const std::string& file, bool json, std::ostream& out, std::ostream& err) {
  auto ws = std::make_unique<Workspace>();
  const LoadResult result = LoadDataFile(*ws, file);
  if (!result.error.empty()) {
    err << "quorvex-batch: " << result.error << '\n';
    return kExitFileError;
  }
  for (const std::string& w : result.warnings) err << "quorvex-batch: warning: " << w << '\n';
  const InfoReport report = CollectInfo(*ws);
  if (json)
    WriteInfoJson(out, report);
  else
    WriteInfoText(out, report);
  // A full disk or a closed pipe must not pass for a report written.
  out.flush();
  if (!out) {
    err << "quorvex-batch: the report on " << file << " could not be written\n";
    return kExitFileError;
  }
  return kExitSuccess;
}

}  // namespace qv

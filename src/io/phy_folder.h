// io/phy_folder.h - Phy / Kilosort output folders: spike_times.npy, clusters, params.py, labels.
#ifndef QUORVEX_IO_PHY_FOLDER_H
#define QUORVEX_IO_PHY_FOLDER_H

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "io/unit_source.h"

namespace qv {

// The `key = value` lines of params.py, values as written (quotes kept).
// The file is Python, but only its plain assignments are read; nothing in it
// is ever run. Lines that are not assignments (comments, continuations of a
// list) are passed over.
std::map<std::string, std::string> ParsePhyParams(std::string_view text);

// The cluster labels of a cluster_group.tsv, cluster_KSLabel.tsv or
// cluster_info.tsv: a tab-separated table with a header line naming the
// cluster column ("cluster_id" or "id") and the label column ("group", or
// "KSLabel" when there is no "group" or its cell is empty). Rows whose
// cluster is not a whole number are passed over.
std::map<std::int64_t, std::string> ParseClusterLabels(std::string_view text);

// Reads a Phy folder: spike_times.npy (sample indexes) with spike_clusters.npy,
// or spike_templates.npy when there is no clusters file, the sample_rate of
// params.py and the labels of the cluster tables (cluster_group.tsv wins over
// cluster_info.tsv, which wins over cluster_KSLabel.tsv). Units are the
// clusters that own spikes, by ascending number. Throws IoError naming the
// file at fault.
std::unique_ptr<UnitSource> OpenPhyFolder(const std::string& folder);

}  // namespace qv

#endif  // QUORVEX_IO_PHY_FOLDER_H

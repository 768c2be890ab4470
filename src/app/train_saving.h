// app/train_saving.h - saving the spike trains, under their own name or another, and unsaved
// changes.
#ifndef QUORVEX_APP_TRAIN_SAVING_H
#define QUORVEX_APP_TRAIN_SAVING_H

namespace qv {

class Application;

// "Save spike train": the .qvf file beside the data file. A file of that name
// that this run has not written itself is replaced only when the user agrees.
// Returns whether the file was written.
bool SaveSpikeTrain(Application& app);

// "Save spike train as...": the user names the file (".qvf" is put on a name
// without it); an existing file is replaced only when the user agrees. The
// data then belong to that file: the caption, "Save spike train" and the
// folder of "Open next file" follow it.
bool SaveSpikeTrainAs(Application& app);

enum class UnsavedContext { kOpening, kClosing };

// Before another file replaces the data or the window closes: while the
// spike trains differ from their file the user is asked whether to save
// them. Returns whether to go on (saved, let go, or nothing to save);
// false when the user cancelled or the save did not happen.
bool ConfirmUnsavedChanges(Application& app, UnsavedContext context);

}  // namespace qv

#endif  // QUORVEX_APP_TRAIN_SAVING_H

// app/animation.h - animated zoom sweeps, burst-triggered animations and the pictures they save.
#ifndef QUORVEX_APP_ANIMATION_H
#define QUORVEX_APP_ANIMATION_H

#include <string>
#include <string_view>
#include <vector>

#include "app/screen_picture.h"
#include "model/workspace.h"

namespace qv {

class Application;

enum class AnimationKind { kSweep, kFineSweep, kTriggeredBursts };

// Where the zoom window of a sweep over full panel s starts and how far each
// step moves it: a window `width` = floor(plot width x relative width / 100)
// pixels wide over the whole plot height, at the left margin; the step
// spreads the rest of the plot over the number of frames, at least 1 pixel,
// and is 1 pixel in a fine sweep.
struct SweepGeometry {
  int width = 0;
  int step = 1;
  ZoomWindow window;
};
SweepGeometry SweepSetup(const Workspace& ws, int s, bool fine);

// The frames a sweep yields: the first, and one per step until the window
// reaches the right edge of the panel.
int SweepFrameCount(const Workspace& ws, int s, const SweepGeometry& g);

// Whether the partner's window follows a sweep of full panel s: "Zoom
// windows linked" is on and both panels show the same graph type, or both a
// post-stimulus scatter or density, or both one of ISI, ISI Deviation and
// ISIINST.
bool SweepLinked(const Workspace& ws, int s);

// "QV4_Panel5.GIF" .. "QV4_Panel8.GIF" for zoomed panel z, in `folder`.
std::string AnimationFilePath(const std::string& folder, int z);

// The picture file of the window for a data file: the file name (folders
// left out) with its last three characters replaced by "GIF".
std::string DesktopGifName(const std::string& data_file_path);

struct AnimationResult {
  bool completed = false;          // ran to its end (not stopped by Escape)
  std::vector<int> shown;          // sweep steps, or bursts shown
  std::vector<std::string> files;  // the GIF files written
};

// Runs an animation for the selected panel (1..4, drawn as Y/n or Y/t): a
// sweep of its zoom window across the panel that recomputes the zoomed panel
// at every step, or with kTriggeredBursts over a voltage trace in the zoomed
// panel, one cycle of the trace from burst to burst. With "GIF output" the
// frames go into the GIF files of the zoomed panels, written at the end;
// Escape after any step stops at once and writes nothing. The status bar
// names the files written.
AnimationResult AnimateZoom(Application& app, AnimationKind kind);

// The visible area of zoomed panel z, its last row left out.
ScreenPicture CaptureZoomedPanel(Application& app, int z);

// The area of zoomed panels 5 and 6 (for 5 or 6) or 7 and 8 (for 7 or 8)
// with the frame lines, caption bar and gap between them.
ScreenPicture CapturePanelPair(Application& app, int z);

// "Save desktop as a GIF file": the client area as a one-frame GIF in the
// work folder, repeated 100 times with a delay of 30 hundredths. Returns the
// file written, or an empty name when the view has no window to copy.
std::string SaveWindowAsGif(Application& app);

// The commands of the "Animate zoom" submenu and its button ("m_animgo",
// "animatebut", "m_animfine", "m_animburst") and "Save desktop as a GIF
// file" ("m_savedesktop").
void AnimateSweep(Application& app);
void AnimateFineSweep(Application& app);
void AnimateTriggeredBursts(Application& app);
void SaveDesktopGif(Application& app);

}  // namespace qv

#endif  // QUORVEX_APP_ANIMATION_H

// app/panel_backup.h - keeps a panel as it was while a computation rewrites it.
#ifndef QUORVEX_APP_PANEL_BACKUP_H
#define QUORVEX_APP_PANEL_BACKUP_H

#include "model/workspace.h"

namespace qv {

// A failed computation must leave its panel as the user saw it, but the
// analysis routines write their series as they go, and one panel computation
// chains several of them. The backup swaps the panel's storage with a spare
// set allocated once, and hands the computation a copy of the series it may
// read; Restore swaps the untouched original back. One panel is kept at a
// time; the computations that nest (a zoomed panel recomputed inside its own
// zoom step) keep the same panel.
class PanelBackup {
 public:
  PanelBackup() = default;
  PanelBackup(const PanelBackup&) = delete;
  PanelBackup& operator=(const PanelBackup&) = delete;

  // Keeps panel p. Does nothing while p is kept already; while another panel
  // is kept, p is not protected (returns false).
  bool Keep(Workspace& ws, int p);
  // Puts the kept panel back as it was when it was kept.
  void Restore(Workspace& ws);
  // The computation succeeded: the kept copy is dropped.
  void Release() { kept_ = 0; }
  int kept() const { return kept_; }

 private:
  Panel held_;  // the spare storage, or the kept panel while kept_ != 0
  int kept_ = 0;
};

// Keeps panel p for the life of a scope: restored when the scope is left by
// an exception, released otherwise. Arm it before the first write.
class PanelGuard {
 public:
  PanelGuard(PanelBackup& backup, Workspace& ws, int p) : backup_(backup), ws_(ws), p_(p) {}
  PanelGuard(const PanelGuard&) = delete;
  PanelGuard& operator=(const PanelGuard&) = delete;
  ~PanelGuard();

  void Arm();

 private:
  PanelBackup& backup_;
  Workspace& ws_;
  int p_;
  bool owner_ = false;
  int exceptions_ = 0;
};

}  // namespace qv

#endif  // QUORVEX_APP_PANEL_BACKUP_H

// ui/fixed_dialog.h - the frame the program's small dialogs share.
#ifndef QUORVEX_UI_FIXED_DIALOG_H
#define QUORVEX_UI_FIXED_DIALOG_H

#include <QDialog>
#include <QString>

namespace qv {

// A fixed border with only the title and the close box.
inline void SetFixedDialogFrame(QDialog& dialog, const char* name, const QString& title) {
  dialog.setObjectName(name);
  dialog.setWindowTitle(title);
  dialog.setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                        Qt::WindowCloseButtonHint);
}

}  // namespace qv

#endif  // QUORVEX_UI_FIXED_DIALOG_H

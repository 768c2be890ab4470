// python/picture_writer.h - pictures with Qt's fonts for the sessions of the Python module.
#ifndef QUORVEX_PYTHON_PICTURE_WRITER_H
#define QUORVEX_PYTHON_PICTURE_WRITER_H

#include "cli/batch_session.h"

namespace qv {

// Writes SVG, PDF and PNG pictures as the batch tool does, on Qt's offscreen
// platform unless QT_QPA_PLATFORM names another; the toolkit starts at the
// first picture of the process. Pictures are drawn one at a time, whichever
// session and thread asks.
PictureWriter ToolkitPictureWriter();

}  // namespace qv

#endif  // QUORVEX_PYTHON_PICTURE_WRITER_H

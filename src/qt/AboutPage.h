// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace flimm {

// The about page as a file a browser can open. Looked for from the program's
// own directory: where the installed tree keeps it, then beside the program as
// in the build tree; else the copy built into the program is written to the
// user's cache.
QString aboutPageFile(const QString& programDirectory);

}  // namespace flimm

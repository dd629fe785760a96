// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

#include "game/Program.h"
#include "play/SimDialogView.h"
#include "sim/ScriptedDesktop.h"
#include "sim/SimEventLoop.h"
#include "sim/SyntheticPictures.h"
#include "sim/TempDir.h"

namespace flimm {

// The whole program on the virtual-time platform, its files in a scratch
// directory.
struct SimProgram {
    // Creates both windows as the program entry does.
    void build() {
        // The program built before lets go of the directory first.
        view.reset();
        program.reset();
        program = std::make_unique<Program>(loop, desktop, pictures, dir.path.string(), "about:flimmsrund");
        view = std::make_unique<SimDialogView>(loop, program->NeuesSpielDlg);
        program->NeuesSpielDlg.setView(*view);
    }

    TempDir dir;
    SimEventLoop loop;
    ScriptedDesktop desktop{loop};
    SyntheticPictures pictures;
    std::unique_ptr<Program> program;
    std::unique_ptr<SimDialogView> view;
};

}  // namespace flimm

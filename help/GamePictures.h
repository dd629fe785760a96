// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <QTemporaryDir>
#include <memory>

#include "HelpDocument.h"
#include "qt/QtProgram.h"

namespace flimm {

// The pictures the help shows, made by the game itself: the program is built
// as it starts, but never shown, in a directory of its own with a few
// recorded games, so the views draw what a player would see.
//
// Sources: "tisch" is the table during a game and "dialog" the new-game
// dialog, both as their windows draw them; "art:NAME" is art/NAME.svg drawn
// afresh, transparent where the game keys it out, and "art:NAME?rund" cut to
// its ellipse as the disc and the mirror are. Everything takes 3/4 of its
// size on the screen unless the source says otherwise.
class GamePictures : public PictureSource {
public:
    explicit GamePictures(const QString& artDirectory);

    QSizeF naturalSize(const QString& source) override;
    QImage render(const QString& source, QSize pixels) override;

private:
    QImage table();
    QImage dialog();
    // The size a drawing of art/ has on the table, or its own size if no
    // piece of the table shows it; empty if there is no such drawing.
    QSize tableSize(const QString& name);
    QImage piece(const QString& name, QSize pixels, bool round);
    const Element* elementShowing(const QString& name) const;

    QImage table_, dialog_;

    QTemporaryDir directory_;
    QString artDirectory_;
    std::unique_ptr<QtProgram> game_;
};

}  // namespace flimm

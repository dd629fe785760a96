// SPDX-License-Identifier: GPL-3.0-or-later
// Lays out the help document from its German source with the game's own
// pictures: help_writer SOURCE.html ART_DIRECTORY OUTPUT.pdf
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QHashSeed>
#include <cstdio>
#include <exception>

#include "GamePictures.h"
#include "HelpDocument.h"
#include "SettledPdf.h"

int main(int argc, char* argv[]) {
    // Qt's PDF writer lays out its fonts in the order of a hash: with a seed
    // of its own in every run, two builds would order them differently.
    QHashSeed::setDeterministicGlobalSeed();
    // Lengths in the source and the views' fonts mean the same on any screen.
    QCoreApplication::setAttribute(Qt::AA_Use96Dpi);
    QApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s SOURCE.html ART_DIRECTORY OUTPUT.pdf\n", argv[0]);
        return 2;
    }
    const QString source = QString::fromLocal8Bit(argv[1]);
    const QString output = QString::fromLocal8Bit(argv[3]);
    try {
        QFile file(source);
        if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read " + source.toStdString());
        const QString html = QString::fromUtf8(file.readAll());

        flimm::GamePictures pictures(QString::fromLocal8Bit(argv[2]));
        const flimm::HelpDocument help(html, pictures);
        // Never leave a half-written document behind for the build to take as done.
        const QString partial = output + ".part";
        const QString creator = QStringLiteral("Flimmsrund 2.5, help_writer aus %1").arg(QFileInfo(source).fileName());
        help.writePdf(partial, creator, flimm::sourceDateEpoch());
        QFile::remove(output);
        if (!QFile::rename(partial, output)) throw std::runtime_error("cannot write " + output.toStdString());
        std::printf("%s: %d pages\n", qPrintable(output), help.pageCount());
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "help_writer: %s\n", failure.what());
        return 1;
    }
    return 0;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/AboutPage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace flimm {

QString aboutPageFile(const QString& programDirectory) {
    const QDir program(programDirectory);
    for (const QString& candidate :
         {program.filePath(FLIMM_DATA_FROM_BIN "/about.html"), program.filePath("about.html")})
        if (QFileInfo(candidate).isFile()) return QDir::cleanPath(candidate);

    QFile builtIn(":/art/about.html");
    const QByteArray page = builtIn.open(QIODevice::ReadOnly) ? builtIn.readAll() : QByteArray();
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    const QString copy = cache + "/about.html";
    QFile old(copy);
    if (old.open(QIODevice::ReadOnly) && old.readAll() == page) return copy;
    // A copy that cannot be written shows as a missing page in the browser; the game goes on.
    QDir().mkpath(cache);
    QSaveFile out(copy);
    if (out.open(QIODevice::WriteOnly)) {
        out.write(page);
        out.commit();
    }
    return copy;
}

}  // namespace flimm

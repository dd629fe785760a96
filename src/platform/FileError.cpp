// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/FileError.h"

#include <cerrno>

namespace flimm {

// Builds the German sentence for a failed file access from an errno value or one of the header's
// negative codes. Reading and writing differ only in the verb phrase they hand to the shared
// sentence builder, which looks up the reason here and copes with an empty one.
std::string germanReason(int error) {
    switch (error) {
        case EACCES:
        case EPERM: return "keine Berechtigung";
        case ENOSPC:
        case EDQUOT: return "kein Speicherplatz mehr auf dem Gerät";
        case EROFS: return "schreibgeschütztes Dateisystem";
        case ENOENT: return "nicht gefunden";
        case EISDIR: return "ist ein Verzeichnis";
        case ENOTDIR: return "ein Teil des Pfades ist kein Verzeichnis";
        case EIO: return "Ein-/Ausgabefehler";
        case ELOOP: return "zu viele symbolische Verknüpfungen";
        case kNotARegularFile: return "keine gewöhnliche Datei";
        case kFileTooLarge: return "zu groß";
        default: return {};
    }
}

namespace {

std::string sentence(const std::filesystem::path& file, std::string_view what, int error) {
    std::string text = "Die Datei " + file.string() + " " + std::string(what);
    // Without a known reason the colon goes too: EACCES ends in "werden: keine Berechtigung.",
    // ENAMETOOLONG just in "werden."
    if (std::string reason = germanReason(error); !reason.empty()) text += ": " + reason;
    return text + ".";
}

}  // namespace

std::string readFailureText(const std::filesystem::path& file, int error) {
    return sentence(file, "kann nicht gelesen werden", error);
}

std::string writeFailureText(const std::filesystem::path& file, int error) {
    return sentence(file, "konnte nicht geschrieben werden", error);
}

}  // namespace flimm

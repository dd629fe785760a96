// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <optional>

namespace flimm {

// A PDF as Qt's writer made it, made the same on every build of the same
// source: the creation date replaced by `created` (written in UTC) when one
// is given, and a document id in the trailer that is a hash of everything but
// that date. Throws std::runtime_error when the document is not laid out as
// Qt writes it (no creation date to replace, no cross-reference table).
QByteArray settledPdf(QByteArray pdf, const std::optional<QDateTime>& created);

// The time SOURCE_DATE_EPOCH gives (seconds since 1970 UTC), if it is set;
// throws std::runtime_error when it is set to anything but such a number.
std::optional<QDateTime> sourceDateEpoch();

}  // namespace flimm

// SPDX-License-Identifier: GPL-3.0-or-later
#include "SettledPdf.h"

#include <QCryptographicHash>
#include <stdexcept>
#include <string>

namespace flimm {

namespace {

[[noreturn]] void unexpected(const std::string& what) {
    throw std::runtime_error("the PDF is not as Qt writes it: " + what);
}

// "D:YYYYMMDDHHmmSSZ", digits whatever the locale.
QByteArray pdfDate(const QDateTime& time) {
    const QDateTime utc = time.toUTC();
    const QDate d = utc.date();
    const QTime t = utc.time();
    return QString::asprintf("D:%04d%02d%02d%02d%02d%02dZ", d.year(), d.month(), d.day(), t.hour(), t.minute(),
                             t.second())
        .toLatin1();
}

qint64 number(const QByteArray& pdf, qsizetype from, qsizetype length) {
    bool ok = false;
    const qint64 value = pdf.mid(from, length).trimmed().toLongLong(&ok);
    if (!ok) unexpected("no number at byte " + std::to_string(from));
    return value;
}

}  // namespace

QByteArray settledPdf(QByteArray pdf, const std::optional<QDateTime>& created) {
    // Qt writes the document's information, with its one date, as the first
    // object, and one cross-reference table after the last.
    const QByteArray key = "/CreationDate (";
    const qsizetype date = pdf.indexOf(key) + key.size();
    const qsizetype dateEnd = pdf.indexOf(')', date);
    if (date < key.size() || dateEnd < 0) unexpected("no /CreationDate");
    const qsizetype xref = pdf.lastIndexOf("\nxref\n") + 1;
    if (xref <= dateEnd) unexpected("no cross-reference table after the date");
    const qsizetype trailer = pdf.indexOf("\ntrailer\n<<", xref) + 1;
    const qsizetype startxref = pdf.indexOf("\nstartxref\n", trailer);
    if (trailer == 0 || startxref < 0) unexpected("no trailer");
    if (pdf.indexOf("/ID", trailer) >= 0) unexpected("an /ID of its own");

    // The same text and pictures give the same id at any time.
    QCryptographicHash hash(QCryptographicHash::Md5);
    hash.addData(QByteArrayView(pdf).first(date));
    hash.addData(QByteArrayView(pdf).sliced(dateEnd, xref - dateEnd));
    const QByteArray id = "<" + hash.result().toHex().toUpper() + ">";

    // Back to front, so that each edit leaves the places before it as they are.
    const qsizetype offsetAt = startxref + 11;
    const qsizetype offsetEnd = pdf.indexOf('\n', offsetAt);
    const qint64 shift = created ? pdfDate(*created).size() - (dateEnd - date) : 0;
    pdf.replace(offsetAt, offsetEnd - offsetAt, QByteArray::number(xref + shift));
    pdf.insert(trailer + 10, "\n/ID [" + id + " " + id + "]");

    // Every object but the first lies after the date and moves with it: the
    // table's subsections, each "FIRST COUNT" and COUNT entries of 20 bytes.
    qsizetype at = xref + 5;
    while (at < trailer) {
        const qsizetype lineEnd = pdf.indexOf('\n', at);
        const qsizetype space = pdf.indexOf(' ', at);
        if (space < 0 || space > lineEnd) unexpected("a cross-reference subsection without its count");
        const qint64 count = number(pdf, space, lineEnd - space);
        at = lineEnd + 1;
        for (qint64 i = 0; i < count; ++i, at += 20) {
            if (at + 20 > trailer) unexpected("a cross-reference table shorter than it says");
            if (pdf[at + 17] != 'n') continue;  // a free entry
            const qint64 offset = number(pdf, at, 10);
            if (offset > date) pdf.replace(at, 10, QByteArray::number(offset + shift).rightJustified(10, '0'));
        }
    }
    if (created) pdf.replace(date, dateEnd - date, pdfDate(*created));
    return pdf;
}

std::optional<QDateTime> sourceDateEpoch() {
    if (!qEnvironmentVariableIsSet("SOURCE_DATE_EPOCH")) return std::nullopt;
    const QByteArray value = qgetenv("SOURCE_DATE_EPOCH");
    bool ok = false;
    const qint64 seconds = value.toLongLong(&ok);
    if (!ok || seconds < 0)
        throw std::runtime_error("SOURCE_DATE_EPOCH is not a number of seconds: \"" + value.toStdString() + "\"");
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
}

}  // namespace flimm

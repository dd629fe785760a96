// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QImage>
#include <QSizeF>
#include <QString>
#include <QTextDocument>
#include <optional>

namespace flimm {

// The pictures an <img src> of the source names. Sizes on the page are CSS
// pixels, 96 to the inch, as the source's own lengths are.
class PictureSource {
public:
    virtual ~PictureSource() = default;
    // The size the picture takes when the source gives none; empty if there
    // is no such picture.
    virtual QSizeF naturalSize(const QString& source) = 0;
    // The picture, drawn `pixels` large where it is drawn afresh; null if it
    // cannot be made.
    virtual QImage render(const QString& source, QSize pixels) = 0;
};

// The help as printed pages: the source's HTML with its pictures, laid out on
// A4 in DejaVu Sans, with a footer on every page, written as a PDF whose
// title is the source's <title>.
class HelpDocument {
public:
    // Throws std::runtime_error when the font is not installed, the source
    // has no title, or a picture cannot be found.
    HelpDocument(const QString& html, PictureSource& pictures);

    QString title() const;
    int pageCount() const;
    // Dated `created` if given, else now; the same source gives the same bytes.
    void writePdf(const QString& path, const QString& creator, const std::optional<QDateTime>& created) const;

private:
    void loadPictures(PictureSource& pictures);
    // Moves to the next page what must not be parted: a heading or a picture
    // from the line after it, a paragraph from its last or first line, and a
    // table from itself.
    void keepTogether();

    QTextDocument document_;
};

}  // namespace flimm

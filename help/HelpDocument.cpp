// SPDX-License-Identifier: GPL-3.0-or-later
#include "HelpDocument.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextFrame>
#include <QTextLayout>
#include <QUrl>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "SettledPdf.h"

namespace flimm {

namespace {

// Lengths in CSS pixels, as the layout has them.
constexpr double kPerMm = 96.0 / 25.4;
const QSizeF kPage(210 * kPerMm, 297 * kPerMm);  // A4
constexpr double kSide = 22 * kPerMm, kTop = 20 * kPerMm, kBottom = 24 * kPerMm;
constexpr double kFooterLine = 14 * kPerMm;  // above the bottom edge
// Pictures drawn afresh get 300 dots to the inch.
constexpr double kPictureDots = 300.0 / 96.0;

const QString kFamily = QStringLiteral("DejaVu Sans");

// The text's faces: upright and bold, and for the body oblique too.
void requireFont(const QString& family, bool oblique) {
    auto has = [&family](int weight, bool slanted) {
        for (const QString& style : QFontDatabase::styles(family))
            if (QFontDatabase::weight(family, style) == weight &&
                (QFontDatabase::font(family, style, 10).style() != QFont::StyleNormal) == slanted)
                return true;
        return false;
    };
    // A stand-in would change every line break, and so would a face Qt slants
    // or thickens from another one: then the help would depend on the fonts
    // a build machine happens to have. Better no help than that.
    if (QFontInfo(QFont(family)).family() != family || !has(QFont::Normal, false) || !has(QFont::Bold, false) ||
        (oblique && !has(QFont::Normal, true)))
        throw std::runtime_error("font not installed: " + family.toStdString() +
                                 (oblique ? " (upright, bold and oblique)" : " (upright and bold)"));
}

std::string text(const QString& s) { return s.toStdString(); }

}  // namespace

HelpDocument::HelpDocument(const QString& html, PictureSource& pictures) {
    requireFont(kFamily, true);
    requireFont(QStringLiteral("DejaVu Sans Mono"), false);
    // Unhinted advances: the lines break the same on every device.
    document_.setUseDesignMetrics(true);
    QFont font(kFamily);
    font.setPointSizeF(10);
    // Any letter spacing keeps Qt from joining "ff" into one glyph, which a
    // reader's search and copy would not find as two letters; 1/64 pixel is
    // the least that Qt does not round away.
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.0 / 64);
    document_.setDefaultFont(font);
    document_.setHtml(html);
    if (title().isEmpty()) throw std::runtime_error("the help source has no <title>");

    // The root frame's margins are every page's margins.
    QTextFrameFormat page = document_.rootFrame()->frameFormat();
    page.setLeftMargin(kSide);
    page.setRightMargin(kSide);
    page.setTopMargin(kTop);
    page.setBottomMargin(kBottom);
    document_.rootFrame()->setFrameFormat(page);
    document_.setPageSize(kPage);

    loadPictures(pictures);
    keepTogether();
}

QString HelpDocument::title() const { return document_.metaInformation(QTextDocument::DocumentTitle); }

int HelpDocument::pageCount() const { return document_.pageCount(); }

void HelpDocument::loadPictures(PictureSource& pictures) {
    struct Use {
        int position, length;
        QTextImageFormat format;
    };
    std::vector<Use> uses;
    for (QTextBlock block = document_.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.charFormat().isImageFormat())
                uses.push_back({fragment.position(), fragment.length(), fragment.charFormat().toImageFormat()});
        }

    for (Use& use : uses) {
        QTextImageFormat& image = use.format;
        const QString source = image.name();
        const QSizeF natural = pictures.naturalSize(source);
        if (natural.isEmpty()) throw std::runtime_error("no picture for <img src=\"" + text(source) + "\">");
        const bool width = image.hasProperty(QTextFormat::ImageWidth);
        const bool height = image.hasProperty(QTextFormat::ImageHeight);
        QSizeF size = natural;
        if (width && height)
            size = {image.width(), image.height()};
        else if (width)
            size = {image.width(), image.width() * natural.height() / natural.width()};
        else if (height)
            size = {image.height() * natural.width() / natural.height(), image.height()};
        const QImage drawn = pictures.render(source, (size * kPictureDots).toSize());
        if (drawn.isNull()) throw std::runtime_error("cannot draw the picture " + text(source));

        // One resource per size, should a picture appear twice.
        const QString key = QStringLiteral("%1#%2x%3").arg(source).arg(size.width()).arg(size.height());
        document_.addResource(QTextDocument::ImageResource, QUrl(key), drawn);
        image.setName(key);
        image.setWidth(size.width());
        image.setHeight(size.height());
        QTextCursor cursor(&document_);
        cursor.setPosition(use.position);
        cursor.setPosition(use.position + use.length, QTextCursor::KeepAnchor);
        cursor.setCharFormat(image);
    }
}

namespace {

// A paragraph or a table of the page's flow, in the order they are laid out.
struct Part {
    QTextBlock block;
    QTextFrame* frame = nullptr;
};

std::vector<Part> partsOf(QTextFrame* root) {
    std::vector<Part> parts;
    for (auto it = root->begin(); !it.atEnd(); ++it)
        parts.push_back(it.currentFrame() ? Part{{}, it.currentFrame()} : Part{it.currentBlock(), nullptr});
    return parts;
}

bool breaksBefore(const Part& part) {
    const auto policy =
        part.frame ? part.frame->frameFormat().pageBreakPolicy() : part.block.blockFormat().pageBreakPolicy();
    return (policy & QTextFormat::PageBreak_AlwaysBefore) != 0;
}

void breakBefore(const Part& part) {
    if (part.frame) {
        QTextFrameFormat format = part.frame->frameFormat();
        format.setPageBreakPolicy(format.pageBreakPolicy() | QTextFormat::PageBreak_AlwaysBefore);
        part.frame->setFrameFormat(format);
    } else {
        QTextBlockFormat format = part.block.blockFormat();
        format.setPageBreakPolicy(format.pageBreakPolicy() | QTextFormat::PageBreak_AlwaysBefore);
        QTextCursor(part.block).setBlockFormat(format);
    }
}

bool empty(const Part& part) { return !part.frame && part.block.text().isEmpty(); }

// A heading, or a picture on a line of its own (with its caption after it).
bool keepsWithNext(const Part& part) {
    if (part.frame) return false;
    if (part.block.blockFormat().headingLevel() > 0) return true;
    return part.block.text() == QString(QChar::ObjectReplacementCharacter) &&
           part.block.begin().fragment().charFormat().isImageFormat();
}

}  // namespace

void HelpDocument::keepTogether() {
    QAbstractTextDocumentLayout* layout = document_.documentLayout();
    auto pageOf = [](double y) { return static_cast<int>(std::floor(y / kPage.height())); };
    auto firstLine = [layout](const QTextBlock& block) {
        const QRectF box = layout->blockBoundingRect(block);
        const QTextLayout* lines = block.layout();
        if (lines->lineCount() == 0) return box;
        const QTextLine line = lines->lineAt(0);
        return QRectF(box.left(), box.top() + line.y(), box.width(), line.height());
    };
    auto firstLineOf = [&](const Part& part) {
        return firstLine(part.frame ? document_.findBlock(part.frame->firstPosition()) : part.block);
    };
    // A paragraph parted so that one of its lines stands alone on a page.
    auto lonely = [&](const QTextBlock& block) {
        const QTextLayout* lines = block.layout();
        if (lines->lineCount() < 2) return false;
        const double top = layout->blockBoundingRect(block).top();
        const int first = pageOf(top + lines->lineAt(0).y());
        int before = 0;
        for (int i = 0; i < lines->lineCount(); ++i)
            if (pageOf(top + lines->lineAt(i).rect().bottom() - 0.01) == first) ++before;
        return before < lines->lineCount() && (before < 2 || lines->lineCount() - before < 2);
    };
    // A table as high as a page or less is never split.
    auto splitTable = [&](QTextFrame* frame) {
        const QRectF box = layout->frameBoundingRect(frame);
        return box.height() <= kPage.height() - kTop - kBottom && pageOf(box.top()) != pageOf(box.bottom() - 0.01);
    };

    // The first part that is torn from what belongs to it moves to the next
    // page, together with the headings and pictures that lead up to it; then
    // everything after it is laid out again and looked at afresh.
    for (bool moved = true; moved;) {
        moved = false;
        document_.markContentsDirty(0, document_.characterCount());
        layout->documentSize();
        const std::vector<Part> parts = partsOf(document_.rootFrame());
        for (std::size_t i = 0; i < parts.size() && !moved; ++i) {
            const Part& part = parts[i];
            bool torn = part.frame ? splitTable(part.frame) : lonely(part.block);
            if (!torn && keepsWithNext(part)) {
                std::size_t next = i + 1;
                while (next < parts.size() && empty(parts[next])) ++next;
                torn = next < parts.size() &&
                       pageOf(firstLineOf(part).top()) != pageOf(firstLineOf(parts[next]).bottom() - 0.01);
            }
            if (!torn) continue;
            std::size_t first = i;
            while (first > 0 && (keepsWithNext(parts[first - 1]) || empty(parts[first - 1]))) --first;
            while (first < i && empty(parts[first])) ++first;
            if (breaksBefore(parts[first])) continue;  // it starts a page already and still does not fit
            breakBefore(parts[first]);
            moved = true;
        }
    }
}

void HelpDocument::writePdf(const QString& path, const QString& creator,
                            const std::optional<QDateTime>& created) const {
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    QPdfWriter writer(&pdf);
    writer.setTitle(title());
    writer.setCreator(creator);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    QPainter painter(&writer);
    if (!painter.isActive()) throw std::runtime_error("cannot write " + text(path));
    const double scale = writer.resolution() / 96.0;  // device dots per CSS pixel

    QFont footerFont(kFamily);
    footerFont.setPointSizeF(8);  // drawn unscaled, so points are the device's
    const QColor grey(0x77, 0x77, 0x77);
    const int pages = pageCount();
    for (int page = 0; page < pages; ++page) {
        if (page > 0) writer.newPage();

        painter.save();
        painter.scale(scale, scale);
        const QRectF area(0, page * kPage.height(), kPage.width(), kPage.height());
        painter.translate(0, -area.top());
        painter.setClipRect(area);
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = area;
        context.palette.setColor(QPalette::Text, Qt::black);
        document_.documentLayout()->draw(&painter, context);
        painter.restore();

        const QRectF footer(kSide * scale, (kPage.height() - kFooterLine) * scale, (kPage.width() - 2 * kSide) * scale,
                            8 * kPerMm * scale);
        painter.setPen(QPen(grey, 0.5 * scale));
        painter.drawLine(footer.topLeft(), footer.topRight());
        painter.setFont(footerFont);
        const QRectF label = footer.adjusted(0, 2 * kPerMm * scale, 0, 0);
        painter.drawText(label, Qt::AlignLeft | Qt::AlignTop, title());
        painter.drawText(label, Qt::AlignRight | Qt::AlignTop,
                         QStringLiteral("Seite %1 von %2").arg(page + 1).arg(pages));
    }
    if (!painter.end()) throw std::runtime_error("cannot write " + text(path));

    QFile file(path);
    const QByteArray bytes = settledPdf(pdf.data(), created);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush())
        throw std::runtime_error("cannot write " + text(path));
}

}  // namespace flimm

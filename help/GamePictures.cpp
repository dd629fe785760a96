// SPDX-License-Identifier: GPL-3.0-or-later
#include "GamePictures.h"

#include <QPainter>
#include <QSvgRenderer>
#include <QUrl>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "dialog/Records.h"
#include "game/Places.h"

namespace flimm {

namespace {

constexpr double kOnPage = 0.75;  // of the size on the screen

// A few recorded games, the best of them kept as the record.
const std::vector<ScoreRow> kGames = {
    {"23.450", "Anna"}, {"12.340", "Jörg"}, {"8.150", "Anna"}, {"4.020", "Jürgen"}, {"1.230", "Jörg"}};

}  // namespace

GamePictures::GamePictures(const QString& artDirectory) : artDirectory_(artDirectory) {
    if (!directory_.isValid()) throw std::runtime_error("no temporary directory");
    // Before the program exists: the dialog reads the best score as it is created.
    const std::filesystem::path files = directory_.path().toStdString();
    writeScoreList(files / kScoreListName, kGames);
    keepBestScore(files / kSettingsName, 23450, 0, "Anna");
    game_ = std::make_unique<QtProgram>(QtProgram::Setup{.directory = directory_.path().toStdString(),
                                                         .webAddress = "about:blank",
                                                         .artDirectory = artDirectory.toStdString()});
}

QSizeF GamePictures::naturalSize(const QString& source) {
    if (source == "tisch") return QSizeF(table().size()) * kOnPage;
    if (source == "dialog") return QSizeF(dialog().size()) * kOnPage;
    const QUrl url(source);
    if (url.scheme() != "art") return {};
    return QSizeF(tableSize(url.path())) * kOnPage;
}

QImage GamePictures::render(const QString& source, QSize pixels) {
    if (source == "tisch") return table();
    if (source == "dialog") return dialog();
    const QUrl url(source);
    if (url.scheme() != "art") return {};
    return piece(url.path(), pixels, url.query() == "rund");
}

QImage GamePictures::table() {
    if (!table_.isNull()) return table_;
    MainForm& game = game_->program.MainForm;
    Scene& s = game.scene;
    // The first ball of a game, one step after its serve, some hits later.
    game.AnzahlKugeln = 3;
    game.KugelZaehler = 1;
    game.setCaption(s.AnzahlKugelnLabel, "3 Kugeln");
    for (int i = 0; i < 10; ++i) game.award(1234);  // the label walks left as the game's awards move it
    s.punkte10000.Visible = false;
    s.Kugel.Left = kBallStart.x;
    s.Kugel.Top = kBallStart.y;
    s.balken.Left = 345;
    s.Spiegel.Left = kMirrorStartLeft;
    game.TimerKugelAbTimer();
    s.settle();
    game_->table.resize(s.Image1.Width, s.touchImage.Top + s.touchImage.Height);
    table_ = game_->table.grab().toImage().convertToFormat(QImage::Format_RGB32);
    return table_;
}

QImage GamePictures::dialog() {
    if (!dialog_.isNull()) return dialog_;
    NeuesSpielDlg& logic = game_->program.NeuesSpielDlg;
    logic.PunkteStaendeEinlesen();
    logic.Edit1Change("Anna");
    logic.ListBox1MouseDown(0);
    game_->dialog->refresh();
    dialog_ = game_->dialog->grab().toImage().convertToFormat(QImage::Format_RGB32);
    return dialog_;
}

const Element* GamePictures::elementShowing(const QString& name) const {
    for (const Element* e : game_->program.MainForm.scene.all())
        if (e->kind == ElementKind::Image && QString::fromStdString(e->art) == name) return e;
    return nullptr;
}

QSize GamePictures::tableSize(const QString& name) {
    if (const Element* e = elementShowing(name)) return {e->Width, e->Height};
    QSvgRenderer drawing(artDirectory_ + "/" + name + ".svg");
    return drawing.isValid() ? drawing.defaultSize() : QSize();
}

QImage GamePictures::piece(const QString& name, QSize pixels, bool round) {
    // Art quietly draws a placeholder for a missing drawing; the help must not.
    QSvgRenderer drawing(artDirectory_ + "/" + name + ".svg");
    if (!drawing.isValid() || pixels.isEmpty()) return {};
    const Element* shown = elementShowing(name);
    QImage image =
        game_->art.picture(name.toStdString(), pixels.width(), pixels.height(), shown && shown->keyed && !round);
    if (!round) return image;
    // Filled rather than clipped, for the smooth edge the game's views draw.
    QImage cut(pixels, QImage::Format_ARGB32_Premultiplied);
    cut.fill(Qt::transparent);
    QPainter painter(&cut);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QBrush(image));
    painter.drawEllipse(QRectF(QPointF(0, 0), QSizeF(pixels)));
    return cut;
}

}  // namespace flimm

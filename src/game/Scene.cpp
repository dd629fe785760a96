// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/Scene.h"

#include <algorithm>
#include <stdexcept>
#include <type_traits>

namespace flimm {

namespace {

// The ellipse inscribed in r, tested at pixel centres.
bool inEllipse(const Rect& r, Point p) {
    // The half pixel moves the test to the pixel's centre. In a 160 by 160 box the corner pixel
    // gives dx = dy = (0.5 - 80) / 80, about -0.99, and the squares add up to about 1.98, so it
    // lies outside.
    double rx = r.width / 2.0, ry = r.height / 2.0;
    double dx = (p.x - r.left + 0.5 - rx) / rx, dy = (p.y - r.top + 0.5 - ry) / ry;
    return dx * dx + dy * dy <= 1.0;
}

bool shows(const RoundImage& c, Point p) { return c.Visible && c.inShape(p.x - c.Left, p.y - c.Top); }

}  // namespace

Scene::Scene() {
    ImageWindow1.setAutoSize(true);
    ImageWindow1.Round = true;
    ImageWindow1.pushable = true;
    Spiegel.setStretch(true);
    Spiegel.Round = true;
    Spiegel.pushable = true;
    Kugel.setAutoSize(true);
    Kugel.setTransparent(true);
    Kugel.Round = true;
    // Their pictures are these pieces of art as drawn; the disc's is the game's own.
    Spiegel.art = "Spiegel";
    Kugel.art = "Kugel";
    // Taken once the round controls are set up, so the first settle compares with where they
    // start.
    lastBall_ = Kugel.bounds();
    lastMirror_ = Spiegel.bounds();
}

// One list serves both the const and the mutable all(). Its order decides which element elementAt
// finds first, and an entry left out would leave a null pointer at the end of the array.
template <typename Self>
auto Scene::allOf(Self& s) {
    using E = std::conditional_t<std::is_const_v<Self>, const Element*, Element*>;
    // clang-format off
    return std::array<E, 36>{
        &s.Image1, &s.Rollbahn, &s.touchImage, &s.AnzahlKugelnLabel, &s.Tunnelfahrt, &s.PunktestandLabel,
        &s.Ballon40Links, &s.Ballon40Rechts, &s.ImageTextLinks, &s.ImageTextRechts, &s.UhrzeitLabel, &s.BallonNormal,
        &s.LulatschSchuss, &s.Lulatsch, &s.punkte10000, &s.WarnungRutschgefahr, &s.WinkelRechtsOben, &s.QRcodeImage,
        &s.Kreisbumper2, &s.Kreis2Aktiviert, &s.Label2, &s.Kreisbumper1, &s.Kreis1Aktiviert, &s.Ballon,
        &s.Kreisbumper3, &s.Kreis3Aktiviert, &s.ImageOriginal, &s.Winkellinksunten, &s.WinkellinksuntenSchuss,
        &s.balken, &s.WinkelRechtsunten, &s.WinkelRechtsuntenSchuss, &s.Label1, &s.ImageWindow1, &s.Spiegel,
        &s.Kugel};
    // clang-format on
}

std::array<Element*, 36> Scene::all() { return allOf(*this); }
std::array<const Element*, 36> Scene::all() const { return allOf(*this); }

const Element& designed(const Element& e) {
    // Built on the first call and kept unchanged, so the returned reference stays valid. The match
    // goes by name, which must therefore be unique.
    static const Scene form;
    for (const Element* d : form.all())
        if (d->name == e.name) return *d;
    throw std::logic_error("not an element of the table: " + e.name);
}

Element* Scene::elementAt(Point p) {
    auto elements = all();
    // Walks the stacking order backwards, so the first hit is the topmost.
    for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
        Element* e = *it;
        if (!e->Visible || !e->bounds().contains(p)) continue;
        // A round control's corners pass the press to what lies beneath.
        if (e->kind == ElementKind::Round && !static_cast<RoundImage*>(e)->inShape(p.x - e->Left, p.y - e->Top))
            continue;
        return e;
    }
    return nullptr;
}

Color Scene::discColorAt(int x, int y) {
    Point p{ImageWindow1.Left + x, ImageWindow1.Top + y};
    if (!ImageWindow1.Visible || shows(Kugel, p) || shows(Spiegel, p)) return kNoColor;
    return ImageWindow1.shownColorAt(x, y);
}

void Scene::settle() {
    // Only a control that lay over the disc can uncover it.
    const Rect disc = ImageWindow1.bounds();
    auto uncovers = [this, &disc](const Rect& before, bool wasVisible, const RoundImage& now) {
        if (!wasVisible) return false;
        if (now.Visible && now.bounds() == before) return false;
        // Boxes that only touch count as apart, which saves the pixel scan: a ball with its top at
        // 234 is clear of a disc that ends at 68 + 160 = 228.
        if (before.right() <= disc.left || disc.right() <= before.left || before.bottom() <= disc.top ||
            disc.bottom() <= before.top)
            return false;
        for (int y = before.top; y < before.bottom(); ++y)
            for (int x = before.left; x < before.right(); ++x) {
                Point p{x, y};
                // The control has already moved, so its old shape is rebuilt from the remembered
                // box. One disc pixel it covered then and leaves free now is enough.
                if (inEllipse(before, p) && !shows(now, p) && shows(ImageWindow1, p)) return true;
            }
        return false;
    };
    if (ImageWindow1.hasDrawing() &&
        (uncovers(lastBall_, lastBallVisible_, Kugel) || uncovers(lastMirror_, lastMirrorVisible_, Spiegel)))
        ImageWindow1.repaint();
    // Remembered on every call, repaint or not; otherwise the next call would compare with an
    // outdated place.
    lastBall_ = Kugel.bounds();
    lastBallVisible_ = Kugel.Visible;
    lastMirror_ = Spiegel.bounds();
    lastMirrorVisible_ = Spiegel.Visible;
}

}  // namespace flimm

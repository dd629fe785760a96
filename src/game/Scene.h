// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <string>

#include "controls/Element.h"
#include "controls/RoundImage.h"

namespace flimm {

// Shorthands that make the table below read like the form it describes.
inline constexpr bool kShown = true, kHidden = false;
inline constexpr bool kKeyed = true, kOpaque = false;
inline constexpr bool kPush = true, kNoPush = false;

inline Element picture(const char* name, int left, int top, int width, int height, bool visible, bool keyed,
                       bool pushable) {
    Element e;
    e.name = name;
    e.kind = ElementKind::Image;
    e.Left = left, e.Top = top, e.Width = width, e.Height = height;
    e.Visible = visible, e.keyed = keyed, e.pushable = pushable;
    e.art = name;
    return e;
}

inline Element label(const char* name, int left, int top, int width, int height, const char* caption, LabelLook look) {
    Element e;
    e.name = name;
    e.kind = ElementKind::Label;
    e.Left = left, e.Top = top, e.Width = width, e.Height = height;
    e.Caption = caption;
    e.look = look;
    return e;
}

inline const LabelLook kWhiteBold19{{"MS Sans Serif", 19, true}, rgb(255, 255, 255), false};
inline const LabelLook kWhite11{{"MS Sans Serif", 11, false}, rgb(255, 255, 255), false};
inline const LabelLook kPanelText13{{"MS Sans Serif", 13, false}, rgb(0, 0, 0), true};

inline constexpr Color kPanelColor = rgb(0xF0, 0xF0, 0xF0);

// The table panel and everything on it, in stacking order (first = lowest).
// The three round controls always lie above the rest, the ball topmost.
struct Scene {
    // clang-format off
    Element Image1                  = picture("Image1",                    0,   0, 800, 760, kShown,  kOpaque, kPush);
    Element Rollbahn                = picture("Rollbahn",                261, 232, 280, 393, kShown,  kOpaque, kPush);
    Element touchImage              = picture("touchImage",                0, 756, 800,  80, kShown,  kOpaque, kNoPush);
    Element AnzahlKugelnLabel       = label("AnzahlKugelnLabel",         140,  40,  72,  24, "Kugel 0", kWhiteBold19);
    Element Tunnelfahrt             = picture("Tunnelfahrt",             272,  33, 265,  38, kHidden, kKeyed,  kPush);
    Element PunktestandLabel        = label("PunktestandLabel",          648,  40,  12,  24, "0", kWhiteBold19);
    Element Ballon40Links           = picture("Ballon40Links",            32,  80, 160,  92, kHidden, kKeyed,  kNoPush);
    Element Ballon40Rechts          = picture("Ballon40Rechts",          128,  66, 160,  92, kHidden, kKeyed,  kNoPush);
    Element ImageTextLinks          = picture("ImageTextLinks",          240, 168,  77,  25, kShown,  kKeyed,  kNoPush);
    Element ImageTextRechts         = picture("ImageTextRechts",         491, 167,  63,  24, kShown,  kKeyed,  kNoPush);
    Element UhrzeitLabel            = label("UhrzeitLabel",              632, 202,   3,  13, "", kWhite11);
    Element BallonNormal            = picture("BallonNormal",              0, 184,  74,  99, kHidden, kKeyed,  kNoPush);
    Element LulatschSchuss          = picture("LulatschSchuss",           96, 236,  70, 227, kShown,  kKeyed,  kPush);
    Element Lulatsch                = picture("Lulatsch",                 96, 236,  61, 227, kShown,  kKeyed,  kPush);
    Element punkte10000             = picture("punkte10000",             314, 232, 178,  90, kShown,  kKeyed,  kPush);
    Element WarnungRutschgefahr     = picture("WarnungRutschgefahr",     496, 233,  56,  19, kShown,  kOpaque, kNoPush);
    Element WinkelRechtsOben        = picture("WinkelRechtsOben",        645, 229,  45,  56, kShown,  kKeyed,  kNoPush);
    Element QRcodeImage             = picture("QRcodeImage",             714, 126,  65,  65, kShown,  kOpaque, kNoPush);
    Element Kreisbumper2            = picture("Kreisbumper2",            464, 341,  80,  72, kShown,  kKeyed,  kPush);
    Element Kreis2Aktiviert         = picture("Kreis2Aktiviert",         464, 341,  80,  72, kHidden, kKeyed,  kPush);
    Element Label2                  = label("Label2",                    443,   4,  48,  16, "Speed=", kPanelText13);
    Element Kreisbumper1            = picture("Kreisbumper1",            610, 305,  80,  72, kShown,  kKeyed,  kPush);
    Element Kreis1Aktiviert         = picture("Kreis1Aktiviert",         610, 305,  80,  72, kHidden, kKeyed,  kPush);
    Element Ballon                  = picture("Ballon",                  192, 396,  74,  99, kShown,  kKeyed,  kPush);
    Element Kreisbumper3            = picture("Kreisbumper3",            480, 436,  80,  72, kShown,  kKeyed,  kPush);
    Element Kreis3Aktiviert         = picture("Kreis3Aktiviert",         480, 436,  80,  72, kHidden, kKeyed,  kPush);
    Element ImageOriginal           = picture("ImageOriginal",           574, 384, 160, 160, kHidden, kOpaque, kNoPush);
    Element Winkellinksunten        = picture("Winkellinksunten",         66, 621,  88,  78, kShown,  kKeyed,  kPush);
    Element WinkellinksuntenSchuss  = picture("WinkellinksuntenSchuss",   66, 621,  88,  86, kHidden, kKeyed,  kPush);
    Element balken                  = picture("balken",                  528, 650, 112,  35, kShown,  kKeyed,  kPush);
    Element WinkelRechtsunten       = picture("WinkelRechtsunten",       642, 621,  88,  78, kShown,  kKeyed,  kPush);
    Element WinkelRechtsuntenSchuss = picture("WinkelRechtsuntenSchuss", 642, 621,  88,  86, kHidden, kKeyed,  kPush);
    Element Label1                  = label("Label1",                    244,   4, 115,  16, "Flimmsrund 2.5 ", kPanelText13);

    RoundImage ImageWindow1{"ImageWindow1", 321,  68, 160, 160};
    RoundImage Spiegel{"Spiegel",           466, 255, 121,  57};
    RoundImage Kugel{"Kugel",               456, 200,  32,  30};
    // clang-format on

    Scene();

    // Every element in stacking order, lowest first.
    std::array<Element*, 36> all();
    std::array<const Element*, 36> all() const;
    // The topmost visible element whose shape holds p, or null.
    Element* elementAt(Point p);
    // What the disc shows at its point (x, y): no colour where the ball or
    // the mirror lies above it.
    Color discColorAt(int x, int y);
    // A round control above the disc that moves or hides uncovers part of
    // it, and the uncovered disc is repainted with its own picture.
    void settle();

private:
    template <typename Self>
    static auto allOf(Self& self);

    Rect lastBall_, lastMirror_;
    bool lastBallVisible_ = true, lastMirrorVisible_ = true;
};

// The element of the form as designed that e is in the live scene.
const Element& designed(const Element& e);

}  // namespace flimm

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

#include "controls/MachPause.h"
#include "dialog/DialogHost.h"
#include "game/Rotation.h"
#include "game/Scene.h"
#include "platform/Desktop.h"
#include "platform/EventLoop.h"
#include "platform/Image.h"
#include "platform/Pictures.h"
#include "platform/Random.h"
#include "platform/Timer.h"

namespace flimm {

// Frees the four marker colours and makes the corners plain grey, so only
// the markers set at the first showing can ever match a test.
void cleanDiscPicture(Image& disc);

inline constexpr int kKeyP = 80;
inline constexpr int kKeyEscape = 27;

// The main window: the table scene, the timers that drive it, the game
// state all handlers share, and the handlers themselves (one file each per
// subsystem).
class MainForm : public DialogHost {
public:
    MainForm(EventLoop& loop, Desktop& desktop, Pictures& pictures);
    MainForm(const MainForm&) = delete;
    MainForm& operator=(const MainForm&) = delete;

    void setDialog(GameDialog& dialog) { NeuesSpielDlg_ = &dialog; }
    // The timers that run from the start, once everything their handlers reach exists.
    void startTimers();

    // Window life.
    void FormCreate(const std::string& currentDirectory);
    void FormShow();
    void FormPaint();
    void ApplicationActivate();
    void AppDeactivate();
    void FormKeyDown(int key);
    // Esc, a pause answered Nein, or the session's end at the table.
    void endRun();
    // The run's end has begun: keys and clicks change nothing, no ball is served.
    bool runEnding() const;
    void hideCursor() override;
    void showCursor();

    // Mouse, as the table view reports it in table pixels. The release goes
    // to the element that took the press.
    void mousePress(Point p, bool leftButton);
    void mouseRelease(bool leftButton);

    // Score display.
    void award(int points);
    void CheckPosPunktestand();
    void setCaption(Element& label, const std::string& caption);

    // Serve and fall.
    void KugelAufStartPos();
    void EinNeuesSpiel();

    // Paddle, push and rise.
    void Image1MouseDown(bool leftButton);
    void Image1MouseUp(bool leftButton);

    // Tunnel rides: each returns when the ball is out at the other entry.
    void TunnelfahrtvonLinks();
    void TunnelfahrtvonRechts();

    // The disc.
    void setzeScheibenMarken();
    void DrehDieScheibe();

    // Shared by the scan and its reactions.
    void reseed() { random.reseed(desktop_.utcMillisOfDay()); }
    void playSound(const char* alias) { desktop_.playSound(alias); }
    // The picture and, as the element sizes itself to it, its size.
    static void copyPicture(Element& to, const Element& from);

    // DialogHost.
    bool ersterStart() const override { return ErsterStart; }
    const std::string& startVerzeichnis() const override { return StartVerzeichnis; }
    const std::string& iniDateiName() const override { return IniDateiName; }
    void setSpielerName(const std::string& name) override { SpielerName = name; }
    const std::string& spielerName() const override { return SpielerName; }
    int punktestand() const override { return Punktestand; }
    std::string punktestandCaption() const override { return scene.PunktestandLabel.Caption; }
    void startGame() override;
    void releaseCursorClip() override;
    void enablePaddle() override { Balkentimer.setEnabled(true); }
    void setFallInterval(int ms) override { TimerKugelAb.setInterval(ms); }
    void closeMainWindow() override;

    Scene scene;

    // Game state.
    bool ErsterStart = true;
    bool NeuesSpielAngefordert = false;
    // From the serve that gives a game its balls to its game-over dialog,
    // which records it; an end meanwhile records it instead.
    bool gameRunning = false;
    int AnzahlKugeln = 0;
    int KugelZaehler = 0;
    int Punktestand = 0;
    std::string SpielerName;
    std::string StartVerzeichnis;
    std::string IniDateiName;
    bool StarkerStoss = false;
    int Steiggrenze = 0;
    int DrallLinks = 0;
    int DrallRechts = 0;
    bool DriftLinks = false;
    bool DriftRechts = false;
    bool Kreis2Getroffen = false;
    bool BallonGetroffen = false;
    bool SperreLinkerEingang = false;
    bool SperreRechterEingang = false;
    int LetzteKugelLeft = 0;
    int LetzteKugelTop = 0;
    // StarkerStoss as the hang resolver set it, not a press; once a rise has
    // taken it, it ends with that rise, however the rise ends.
    bool resolverPush = false;
    bool resolverPushRising = false;
    std::int32_t ScheibenWinkel = 0;
    bool MarkeWeiss = false;
    bool MarkeGruen = false;
    bool MarkeGelb = false;
    bool MarkeRot = false;

    Image Arbeitsbild;
    // The angle comes round to the same eight places: most turns are copies.
    RotationMemo discTurns;
    int ScheibeBreite = 0;
    int ScheibeHoehe = 0;
    Random random;

private:
    class CollisionScan;

    EventLoop& loop_;
    Desktop& desktop_;
    GameDialog* NeuesSpielDlg_ = nullptr;
    Element* pressed_ = nullptr;

    void lostBall();
    void pauseKey();

    // Steps the rebounds share.
    void endStrongPush();
    void drift(int n);
    void sideClamp();
    void bumperReset();

public:
    // The unturned disc with its markers, source of every turn.
    Image ImageOriginalBild;

    // Timer handlers.
    void Timer1Timer();
    void UhrzeittimerTimer();
    void TimerKugelAbTimer();
    void BalkentimerTimer();
    void TimerKugelAufTimer();
    void TimerPauseTimer();
    void HaengerLoeserTimerTimer();
    void MausTimerTimer() {}
    void TimerAbprallerTimer();
    void TimerAbprallAufTimer();
    void TimerAbprallAbKeis1Timer();
    void TimerAbprallAbKeis2Timer();
    void TimerAbprallAbKeis3Timer() {}
    void TimerAbprallenLulatschTimer();
    void TimerAblenkungLinksMitteTimer();
    void TimerAblenkungRechtsMitteTimer();
    void TimerAbprallenWinkelRechtsObenTimer();
    void TimerBallonTimer();
    void TimerSpiegelTimer();

    MachPause MachPause1{loop_};

    // Interval, state at start and handler: the design table in game/Timers.h.
    Timer Timer1{loop_};
    Timer TimerScheibe{loop_};
    Timer Uhrzeittimer{loop_};
    Timer TimerKugelAuf{loop_};
    Timer TimerKugelAb{loop_};
    Timer Balkentimer{loop_};
    Timer TimerAbprallenLulatsch{loop_};
    Timer TimerBallon{loop_};
    Timer TimerSpiegel{loop_};
    Timer TimerAbprallenWinkelRechtsOben{loop_};
    Timer TimerPause{loop_};
    Timer HaengerLoeserTimer{loop_};
    Timer TimerAblenkungLinksMitte{loop_};
    Timer TimerAblenkungRechtsMitte{loop_};
    Timer TimerAbprallAbKeis1{loop_};
    Timer TimerAbprallAbKeis3{loop_};
    Timer TimerAbprallAbKeis2{loop_};
    Timer TimerAbpraller{loop_};
    Timer TimerAbprallAuf{loop_};
    Timer MausTimer{loop_};
};

}  // namespace flimm

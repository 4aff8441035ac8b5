#pragma once
// The game's main window: it brings the engine up, paces the frames from the application's idle
// event, runs the fixed-rate ticks of the scene machine, and takes everything down again at exit,
// saving the settings to ./orvik.ini.
#include <array>
#include <cstdint>
#include <string>

#include "platform/vcl/TForm.h"
#include "platform/vcl/TMenuItem.h"
#include "platform/vcl/TPopupMenu.h"

// The frame period in milliseconds of each frame-rate index: 120, 60 and 40 drawn frames a second.
constexpr std::array<std::int32_t, 3> FrameTimeTable = {7, 16, 24};

// How long the idle handler sleeps: the period less the time since the end of the previous idle
// call, counted in unsigned 32-bit milliseconds (the clock wraps) and then taken as signed.
constexpr std::int32_t IdleWait(std::int32_t period, std::uint32_t now, std::uint32_t lastIdleEnd)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(period) - (now - lastIdleEnd));
}

class TForm1 : public TForm {
public:
    explicit TForm1(TComponent* Owner);
    ~TForm1() override;

    TPopupMenu* PopupMenu1;
    TMenuItem* N601;
    TMenuItem* N301;
    TMenuItem* N1;
    TMenuItem* N2;
    TMenuItem* N201;

    void N601Click(TObject* Sender);
    void N301Click(TObject* Sender);
    void N201Click(TObject* Sender);
    void N1Click(TObject* Sender);

    void AppIdle(TObject* Sender, bool& Done);
    void RunTicks();
    void Tick(bool drawn);
    void HideCursorWndProc(TMessage& Message);

    void LoadSettings();
    void SaveSettings();
    void LoadTextures();
    void SetupSpriteCells();
    void LoadMusic();

    bool Running = false;
    std::int32_t FPS = 1;
    double SpriteOfs = 0.0;
    bool Romcheck = true;
    std::int32_t HiScore = 0;
    bool WindowMode = true;
    bool NoVSync = true;
    std::uint32_t LastIdleStart = 0;
    std::uint32_t LastIdleEnd = 0;
    std::int32_t TicksThisSecond = 0;
    std::int32_t DrawsThisSecond = 0;
    std::int32_t MsAccumulator = 0;
    std::int32_t TicksPerSecond = 0;
    std::int32_t DrawsPerSecond = 0;

    // Set at exit when the settings could not be saved: the program then ends with a failure status.
    static inline bool SettingsLost = false;

private:
    void BuildDesignedForm();
    // The high score from the game, then SaveSettings; a failure goes to stderr and is rethrown.
    void KeepSettings();
    // The display is gone: the reason goes to the log, which is closed, and the settings are saved.
    // The engine is not taken down: its window, device and keyboard cannot go without the display.
    void DisplayLost(const std::string& reason);
    // Waiting for the vertical sync in full screen fixes the rate at 60 frames a second.
    bool RateFromSettings() const { return WindowMode || NoVSync; }
};

extern TForm1* Form1;

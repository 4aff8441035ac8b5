/*
 * Runs the main window. The constructor reads the settings, then brings up the log, the window
 * system, textures, sprites, text, input, sound and finally the engine, and it hooks the idle and
 * display-lost events. The destructor takes them down in reverse and then saves. Each idle call
 * sleeps out the rest of the frame period, runs one drawn tick and some undrawn ones, and turns
 * the counts of ticks and draws into per-second figures. Exit and a lost display both use
 * KeepSettings, so the high score is saved either way.
 */
#include "shell/Main.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>

#include "engine/DebugLog.h"
#include "engine/SceneTick.h"
#include "engine/TalAscii.h"
#include "engine/TalEngine.h"
#include "engine/TalInput.h"
#include "engine/TalSprite.h"
#include "engine/TalWave.h"
#include "engine/TalWin.h"
#include "engine/TalX.h"
#include "game/state/GameState.h"
#include "platform/vcl/Exception.h"
#include "platform/vcl/TApplication.h"
#include "platform/vcl/TIniFile.h"
#include "platform/win32/Cursor.h"
#include "platform/win32/Timer.h"
#include "shell/About.h"
#include "shell/AssetTables.h"
#include "shell/MissingAssets.h"

TForm1* Form1 = nullptr;

namespace {

// A relative path, so the file is looked for in the current directory.
constexpr const char* SettingsFile = "./orvik.ini";

// Each key is written on its own, so the keys before the one that failed may be saved.
std::string FailedSave(const Exception& exception)
{
    return "not all the settings were saved: " + exception.Message;
}

// A settings file that is there but could not be read: said on stderr and in the log.
void ReportUnreadSettings()
{
    // An empty reason means there is nothing to report.
    const std::string why = TIniFile(SettingsFile).ReadFailure();
    if (why.empty())
        return;
    const std::string text = std::string(SettingsFile) + " could not be read (" + why +
        "): the game runs on the default settings and leaves the file as it is";
    std::fprintf(stderr, "orvik: %s\n", text.c_str());
    DebugLog::Line(" [ERR] " + text);
}

TMenuItem* NewMenuItem(TPopupMenu* menu, const char* caption)
{
    auto* item = new TMenuItem(menu);
    item->SetCaption(caption);
    return item;
}

}

void TForm1::BuildDesignedForm()
{
    SetCaption("KorvaneNewVer.");
    SetBorderStyle(TFormBorderStyle::bsDialog);
    SetBorderIcons(0);
    SetColor(TColor::clBtnFace);
    SetFont(TFont{"ＭＳ Ｐゴシック", 12, SHIFTJIS_CHARSET});
    SetCursor(crCross);

    PopupMenu1 = new TPopupMenu(this);
    // These entries set FPS to 0, 1 and 2, the indices of FrameTimeTable. The fourth item is a
    // separator, and the last one opens the About box.
    N601 = NewMenuItem(PopupMenu1, "120フレーム/秒");
    N301 = NewMenuItem(PopupMenu1, "60フレーム/秒");
    N201 = NewMenuItem(PopupMenu1, "40フレーム/秒");
    N2 = NewMenuItem(PopupMenu1, "-");
    N1 = NewMenuItem(PopupMenu1, "バージョン情報");
    N601->OnClick = [this](TObject* sender) { N601Click(sender); };
    N301->OnClick = [this](TObject* sender) { N301Click(sender); };
    N201->OnClick = [this](TObject* sender) { N201Click(sender); };
    N1->OnClick = [this](TObject* sender) { N1Click(sender); };
    SetPopupMenu(PopupMenu1);
}

TForm1::TForm1(TComponent* Owner) : TForm(Owner)
{
    BuildDesignedForm();
    // The client size is set before LoadSettings, whose SetBounds keeps it and takes only the
    // position from the file.
    SetClientWidth(640);
    SetClientHeight(480);
    LoadSettings();
    // The menu that changes the rate opens only in window mode.
    PopupMenu1->SetAutoPopup(WindowMode);
    // Raises the timer resolution to 1 ms for Sleep and timeGetTime; the destructor ends it as its
    // last teardown step before saving.
    timeBeginPeriod(1);
    DebugLog::Open();
    ReportUnreadSettings();
    TalWin::twInitialize();
    TalX::txInitializeX(Handle(), WindowMode, NoVSync);
    // One texture slot for each table entry; LoadTextures fills them in the same order.
    TalX::txInitializeTexture(static_cast<int>(TextureSlotTable.size()));
    LoadTextures();
    CreateSprite(SpriteCellCount, 24576, SpriteOfs);
    TalSprite::Instance->SetRenderState(TalX::txmDev8);
    TalSprite::VertexCount = 0;
    TalSprite::PrimitiveCount = 0;
    SetupSpriteCells();
    // 120 is the first font cell of SpriteCellTable.
    CreateAscii(120);
    CreateInput(Handle());
    TalWave::twInitializeWave(Handle());
    // Without a ready sound device no segment is loaded, but ReportMissingAssets runs after the
    // loads either way.
    if (TalWave::Ready)
        LoadMusic();
    ReportMissingAssets();
    // The engine starts with the Romcheck setting and the saved high score.
    TalEngine::teInitializeTalEngine(Romcheck, HiScore);
    Running = true;
    // Both stamps start now, so the first idle call measures from construction.
    LastIdleEnd = LastIdleStart = timeGetTime();
    TicksThisSecond = 0;
    DrawsThisSecond = 0;
    MsAccumulator = 0;
    TicksPerSecond = 0;
    DrawsPerSecond = 0;
    Application->OnIdle = [this](TObject* sender, bool& done) { AppIdle(sender, done); };
    Application->OnDisplayLost = [this](TObject*, const std::string& reason) { DisplayLost(reason); };
    if (!WindowMode)
        WindowProc = [this](TMessage& message) { HideCursorWndProc(message); };
}

TForm1::~TForm1()
{
    // Cleared first, so that no idle call runs ticks while the engine is being torn down.
    Application->OnIdle = nullptr;
    if (!WindowMode)
        WindowProc = [this](TMessage& message) { WndProc(message); };
    // Closed by the window manager rather than by a quitting tick: the scene is still alive.
    if ((TalEngine::Flags & 1) != 0)
        TalEngine::teDeleteScene();
    // Taken down in the reverse of the constructor's order.
    TalEngine::teDisposeTalEngine();
    TalWave::twDisposeWave();
    DisposeInput();
    DisposeAscii();
    DisposeSprite();
    TalX::txDisposeTexture();
    TalX::txDisposeX();
    TalWin::twDispose();
    DebugLog::Close();
    timeEndPeriod(1);
    // The save below keeps the settings from here on; a display lost later only ends the program.
    Application->OnDisplayLost = nullptr;
    try {
        KeepSettings();
    } catch (const Exception& exception) {
        // After a stop signal nobody may be there to answer the box (a box already shown closes
        // at the signal): the failure said on stderr goes to the log as well.
        if (!Application->StoppedBySignal())
            Application->HandleException(this);
        if (Application->StoppedBySignal())
            DebugLog::LineAfterClose(" [ERR] " + FailedSave(exception));
    }
}

void TForm1::KeepSettings()
{
    // Taken from the game, so that a high score reached in play is written.
    HiScore = GameState::HiScore;
    try {
        SaveSettings();
    } catch (const Exception& exception) {
        std::fprintf(stderr, "orvik: %s\n", FailedSave(exception).c_str());
        // Marks the failure for the exit status before the caller sees the exception.
        SettingsLost = true;
        throw;
    }
}

void TForm1::DisplayLost(const std::string& reason)
{
    DebugLog::Line(" [ERR] " + reason);
    // The log is closed before the save, so a failed save is reported only on stderr.
    DebugLog::Close();
    try {
        KeepSettings();
    } catch (const Exception&) {
        // Said on stderr; there is no display left for the box.
    }
}

void TForm1::N601Click(TObject*)
{
    FPS = 0;
}

void TForm1::N301Click(TObject*)
{
    FPS = 1;
}

void TForm1::N201Click(TObject*)
{
    FPS = 2;
}

void TForm1::N1Click(TObject*)
{
    AboutBox->ShowModal();
}

void TForm1::AppIdle(TObject*, bool& Done)
{
    const std::uint32_t now = timeGetTime();
    // Unsigned subtraction keeps the elapsed time right across the clock's wrap. Subtracting 1000
    // instead of zeroing keeps the remainder: 1012 ms leaves 12 ms toward the next second.
    MsAccumulator += static_cast<std::int32_t>(now - LastIdleStart);
    LastIdleStart = now;
    if (MsAccumulator >= 1000) {
        MsAccumulator -= 1000;
        TicksPerSecond = TicksThisSecond;
        DrawsPerSecond = DrawsThisSecond;
        TicksThisSecond = 0;
        DrawsThisSecond = 0;
    }
    // For example, FPS 1 in a window gives a 16 ms period: 10 ms since the last idle end sleeps 6
    // ms, while 20 ms gives -4 and no sleep. Full screen with vertical sync always uses index 0.
    const std::int32_t period = FrameTimeTable[static_cast<std::size_t>(RateFromSettings() ? FPS : 0)];
    const std::int32_t wait = IdleWait(period, timeGetTime(), LastIdleEnd);
    if (wait > 0)
        Sleep(static_cast<DWORD>(wait));
    RunTicks();
    // A tick that ended the run closes the window instead of asking for another idle call.
    if (Running)
        Done = false;
    else
        Close();
    // Taken after the ticks, so the next wait counts only the time spent between idle calls.
    LastIdleEnd = timeGetTime();
}

void TForm1::RunTicks()
{
    // One drawn tick, then mode undrawn ones. Indices 0, 1 and 2 run 1, 2 and 3 ticks over periods
    // of 7, 16 and 24 ms, which is 7 or 8 ms per tick. Full screen with vertical sync uses mode 1,
    // which gives two ticks a frame.
    const std::int32_t mode = RateFromSettings() ? FPS : 1;
    Tick(true);
    for (std::int32_t undrawn = 0; undrawn < mode; ++undrawn)
        Tick(false);
}

void TForm1::Tick(bool drawn)
{
    // The tick's result replaces Running, which AppIdle checks after all the ticks of the call.
    Running = RunSceneTick(drawn, Running, [] { TalInput::Instance->Update(); });
    if (drawn)
        ++DrawsThisSecond;
    ++TicksThisSecond;
}

void TForm1::HideCursorWndProc(TMessage& Message)
{
    if (Message.Msg == WM_SETCURSOR) {
        ShowCursor(FALSE);
        // TRUE tells Windows the cursor has been handled, so default processing cannot show it
        // again.
        Message.Result = TRUE;
        return;
    }
    WndProc(Message);
}

void TForm1::LoadSettings()
{
    const TIniFile ini(SettingsFile);
    // Only the position comes from the file; the width and height stay the client size set
    // earlier.
    SetBounds(ini.ReadInteger("Form", "Left", 0), ini.ReadInteger("Form", "Top", 0), ClientWidth(), ClientHeight());
    // The index picks a frame period and a tick count: a value outside the three rates is taken as
    // the nearest one, so the ticks never stop.
    FPS = std::clamp(ini.ReadInteger("Screen", "FPS", 1), 0, static_cast<int>(FrameTimeTable.size()) - 1);
    WindowMode = ini.ReadBool("Screen", "WindowMode", true);
    NoVSync = ini.ReadBool("Screen", "NoVSync", true);
    SpriteOfs = ini.ReadFloat("Screen", "SpriteOfs", 0.0);
    Romcheck = ini.ReadBool("Boot", "Romcheck", true);
    HiScore = ini.ReadInteger("Etc", "HiScore", 0);
}

void TForm1::SaveSettings()
{
    TIniFile ini(SettingsFile);
    ini.WriteInteger("Form", "Top", Top());
    ini.WriteInteger("Form", "Left", Left());
    ini.WriteInteger("Screen", "FPS", FPS);
    ini.WriteBool("Screen", "WindowMode", WindowMode);
    ini.WriteBool("Screen", "NoVSync", NoVSync);
    ini.WriteFloat("Screen", "SpriteOfs", SpriteOfs);
    ini.WriteBool("Boot", "Romcheck", Romcheck);
    ini.WriteInteger("Etc", "HiScore", HiScore);
}

void TForm1::LoadTextures()
{
    for (std::size_t slot = 0; slot < TextureSlotTable.size(); ++slot)
        TalX::txLoadTexture(TextureSlotTable[slot].File, ColourKey, static_cast<int>(slot));
}

void TForm1::SetupSpriteCells()
{
    for (std::int32_t i = 0; i < SpriteCellCount; ++i) {
        const SpriteCell& cell = SpriteCellTable[static_cast<std::size_t>(i)];
        // Side is passed as both width and height, and the texture is the one loaded into the
        // cell's slot.
        TalSprite::Instance->SetCell(i, TalX::TexArray[cell.Slot], cell.SheetSize, cell.X, cell.Y, cell.Side,
                                     cell.Side);
    }
}

void TForm1::LoadMusic()
{
    // The segment slot is the table index.
    for (std::size_t slot = 0; slot < SoundSlotTable.size(); ++slot)
        TalWave::twLoadSegment(static_cast<std::int32_t>(slot), SoundSlotTable[slot].File,
                               SoundSlotTable[slot].Repeats);
}

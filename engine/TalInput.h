#pragma once
// Keyboard and first game pad read once per tick into one input mask, beside a replay stream of
// recorded masks for the attract-mode demo.
#include "platform/dinput8/DInput8.h"

#include <cstdint>

// Bits of the input mask.
enum InputBit : std::uint32_t {
    InputButton1 = 0x001,
    InputButton2 = 0x002,
    InputButton3 = 0x004,
    InputButton4 = 0x008,
    InputButton5 = 0x010,
    InputButton6 = 0x020,
    InputButton7 = 0x040,
    InputButton8 = 0x080,
    InputUp = 0x100,
    InputDown = 0x200,
    InputLeft = 0x400,
    InputRight = 0x800,
    InputQuit = 0x1000,
};

class TalInput {
public:
    // One mask per tick: 150 seconds at 120 ticks per second.
    static constexpr int DemoLength = 18000;
    using DemoRecording = std::uint32_t[DemoLength];

    TalInput();
    ~TalInput();
    TalInput(const TalInput&) = delete;
    TalInput& operator=(const TalInput&) = delete;

    bool CreateInterface();
    bool tiCreateKeyDevice(HWND window);
    bool tiCreatePadDevice(HWND window);
    void Update();

    IDirectInput8A* DirectInput;
    IDirectInputDevice8A* Pad;
    IDirectInputDevice8A* Keyboard;
    DIDEVCAPS PadCaps;
    std::uint32_t Current;
    std::uint32_t Previous;
    std::uint32_t ReplayCurrent;
    std::uint32_t ReplayPrevious;
    std::int32_t ReplayIndex;
    bool Replay;
    const std::uint32_t* ReplayTable;

    static TalInput* Instance;

    // The recorded demo streams, stored one after the other, and the table the game scene picks
    // from by stage % 3: {3, 1, 2}.
    static const DemoRecording& DemoRecording1;
    static const DemoRecording& DemoRecording2;
    static const DemoRecording& DemoRecording3;
    static const std::uint32_t* const DemoRecordings[3];

private:
    void ReadPad();
    void ReadKeyboard();
};

void CreateInput(HWND window);
void DisposeInput();

BOOL tigEnumJoyCallBack(const DIDEVICEINSTANCEA* instance, void* ref);
BOOL tigEnumAxesCallback(const DIDEVICEOBJECTINSTANCEA* object, void* ref);

// How long the program takes from its start to its first drawn frame, and the memory it holds
// then: the steps of WinMain, in a fresh working directory with the sheets and sounds of build/run.
// One run a process; bench/startup-memory.sh repeats it.
#include "bench/support/ForwardingDevice.h"
#include "engine/TalX.h"
#include "platform/vcl/TApplication.h"
#include "shell/About.h"
#include "shell/Main.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Seconds since the process started, on the clock /proc gives the start on.
double SinceProcessStart()
{
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The fields after the command name, which may hold blanks, are counted from its closing parenthesis.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    for (int i = 3; i < 22 && fields >> field; ++i) {
    }
    unsigned long long startTicks = 0;
    fields >> startTicks;
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return static_cast<double>(now.tv_sec) + now.tv_nsec / 1e9 -
           static_cast<double>(startTicks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

std::string StatusLine(const char* key)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(key, 0) == 0)
            return line.substr(line.find_first_not_of(" \t", std::string(key).size()));
    return "?";
}

class FirstFrameDevice final : public ForwardingDevice {
public:
    using ForwardingDevice::ForwardingDevice;

    HRESULT Present(const RECT* source, const RECT* destination, HWND window, const void* dirty) override
    {
        const HRESULT result = ForwardingDevice::Present(source, destination, window, dirty);
        if (!drawn) {
            drawn = true;
            firstFrame = SinceProcessStart();
            peak = StatusLine("VmHWM:");
            resident = StatusLine("VmRSS:");
            // The engine releases its device at the end: give it back the real one.
            TalX::txmDev8 = &Real();
            Application->Terminate();
        }
        return result;
    }

    bool drawn = false;
    double firstFrame = 0;
    std::string peak;
    std::string resident;
};

}

int main()
{
    const double atMain = SinceProcessStart();
    if (std::getenv("DISPLAY") == nullptr) {
        std::fprintf(stderr, "needs an X display\n");
        return 1;
    }
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const fs::path build = fs::canonical("/proc/self/exe").parent_path().parent_path();
    const fs::path scratch = fs::temp_directory_path() / ("orvik-startup-bench-" + std::to_string(getpid()));
    fs::create_directories(scratch);
    fs::create_directory_symlink(build / "run" / "pixel", scratch / "pixel");
    fs::create_directory_symlink(build / "run" / "snd", scratch / "snd");
    std::ofstream(scratch / "orvik.ini") << "[Boot]\nRomcheck=0\n";
    fs::current_path(scratch);

    Application->Initialize();
    Application->SetTitle("Korvane NewVer.");
    Application->CreateForm(Form1);
    const double formMade = SinceProcessStart();
    Application->CreateForm(AboutBox);
    FirstFrameDevice* device = nullptr;
    if (TalX::txmDev8 != nullptr) {
        device = new FirstFrameDevice(*TalX::txmDev8);
        TalX::txmDev8 = device;
    }
    Application->Run();

    const bool drawn = device != nullptr && device->drawn;
    if (drawn)
        std::printf("first drawn frame %.3f s after start (main %.3f s, main form made %.3f s); "
                    "memory then: peak %s, resident %s\n",
                    device->firstFrame, atMain, formMade, device->peak.c_str(), device->resident.c_str());
    else
        std::fprintf(stderr, "no frame was drawn\n");
    delete device;
    fs::current_path(fs::temp_directory_path());
    fs::remove_all(scratch);
    return drawn ? 0 : 1;
}

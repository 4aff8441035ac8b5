#pragma once
// An X server of the test's own (Xvfb on a display number it picks itself), which a test may end
// or whose windows it may destroy without touching the display the suite runs on.
#include <string>
#include <vector>

#include <sys/types.h>

class PrivateDisplay {
public:
    // Name() is empty when the server did not start. The screen as Xvfb's -screen option takes it;
    // `options` are further arguments of Xvfb.
    explicit PrivateDisplay(const std::string& screen = "1024x768x24", const std::vector<std::string>& options = {});
    ~PrivateDisplay();
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;

    // As DISPLAY names it: ":N".
    const std::string& Name() const { return name; }
    // Runs a shell command with DISPLAY naming this server; what it wrote to its output.
    std::string Run(const std::string& command) const;
    // Ends the server and waits until it has gone.
    void End();

private:
    pid_t server = 0;
    std::string name;
};

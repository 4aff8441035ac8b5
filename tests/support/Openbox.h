#pragma once
// openbox, the window manager the placement tests run under, on an X display of the test's own,
// with a configuration and a cache of its own (not the user's).
#include <filesystem>
#include <string>

#include <sys/types.h>

class Openbox {
public:
    Openbox();
    // Ends openbox when it runs and removes its folder.
    ~Openbox();
    Openbox(const Openbox&) = delete;
    Openbox& operator=(const Openbox&) = delete;

    // Starts openbox on the display named (":N") and waits until it manages windows; with replace,
    // in place of the one running, which leaves once the new one takes over. openbox names itself
    // on the display before it reads the requests waiting for it, and a program that maps its
    // window in between may wait for good (openbox 3.6 keeps such a request in its own queue until
    // the next event comes): the command it runs at the end of its start-up tells when it has got
    // that far. A failure to start fails the test.
    void Start(const std::string& display, bool replace = false);
    // Ends openbox and waits for it: it gives the windows it framed back to the root as it leaves.
    void End();

private:
    std::filesystem::path home;
    pid_t pid = 0;
};

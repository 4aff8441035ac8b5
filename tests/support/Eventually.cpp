/*
 * Polls the condition every 50 ms until the time runs out, then asks once more; with zero time it
 * asks just once.
 */
#include "tests/support/Eventually.h"

#include <thread>

bool Eventually(std::chrono::milliseconds time, const std::function<bool()>& condition)
{
    for (auto start = std::chrono::steady_clock::now(); std::chrono::steady_clock::now() - start < time;) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return condition();
}

#pragma once
// Waits for a condition that another process brings about, asking again every 50 ms.
#include <chrono>
#include <functional>

// Whether the condition held within the time (asked once more at its end).
bool Eventually(std::chrono::milliseconds time, const std::function<bool()>& condition);

#pragma once
// An open file or socket of the system, closed once, when its owner lets go of it.
#include <utility>

class Descriptor {
public:
    Descriptor() = default;
    // Takes over the number; a negative one holds nothing.
    explicit Descriptor(int number) : number(number) {}
    Descriptor(Descriptor&& other) noexcept : number(std::exchange(other.number, -1)) {}
    // The descriptor held before goes with `other`.
    Descriptor& operator=(Descriptor&& other) noexcept
    {
        std::swap(number, other.number);
        return *this;
    }
    ~Descriptor();

    int Get() const { return number; }
    bool Open() const { return number >= 0; }
    // Closes it now: its locks go with it.
    void Close() { *this = Descriptor(); }

private:
    int number = -1;
};

#pragma once
// The root of the class library's objects: the Sender of every event.

class TObject {
public:
    virtual ~TObject() = default;
};

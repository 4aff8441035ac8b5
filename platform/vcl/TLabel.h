#pragma once
// A one-line text at its top-left corner; it takes the width its caption needs.
#include "platform/vcl/TControl.h"

class TLabel : public TControl {
public:
    explicit TLabel(TComponent* owner);

protected:
    void FontChanged() override;
};

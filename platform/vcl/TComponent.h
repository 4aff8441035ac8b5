#pragma once
// A component belongs to its owner, which destroys it (newest first) when it is destroyed itself.
#include <vector>

#include "platform/vcl/TObject.h"

class TComponent : public TObject {
public:
    explicit TComponent(TComponent* owner);
    ~TComponent() override;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    TComponent* Owner() const { return owner; }
    const std::vector<TComponent*>& Components() const { return components; }

protected:
    void DestroyComponents();

private:
    TComponent* owner;
    std::vector<TComponent*> components;
};

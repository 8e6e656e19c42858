// The roots of the window library: objects, named components with an owner, events.
#pragma once

#include <functional>
#include <string>

class TObject {
public:
    virtual ~TObject() = default;
};

// An event handler; `Sender` is the component the event happened to.
using TNotifyEvent = std::function<void(TObject* Sender)>;

class TComponent : public TObject {
public:
    explicit TComponent(TComponent* Owner) : owner_(Owner) {}
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    TComponent* Owner() const { return owner_; }
    const std::string& Name() const { return name_; }
    void SetName(std::string Name) { name_ = std::move(Name); }

private:
    TComponent* owner_;
    std::string name_;
};

// The up-down: a number stepped by arrows.
#pragma once

#include "toolkit/control.h"

#include <memory>

class TEdit;
class TForm;

// Two arrows that step a number shown in a buddy edit.
class TUpDown : public TControl {
public:
    explicit TUpDown(TForm& Parent);
    ~TUpDown() override;

    void SetAssociate(TEdit* Associate);
    TEdit* Associate() const { return associate_; }
    // 16-bit, as the control holds them.
    short Min() const { return min_; }
    short Max() const { return max_; }
    void SetMin(short Min);
    void SetMax(short Max);
    short Increment() const { return increment_; }
    void SetIncrement(short Increment) { increment_ = Increment; }
    void SetWrap(bool Wrap) { wrap_ = Wrap; }
    void SetArrowKeys(bool ArrowKeys) { arrow_keys_ = ArrowKeys; }
    bool ArrowKeys() const { return arrow_keys_; }

    // Re-reads the buddy first, on every call, as the control it stands for
    // does: a whole number within Min..Max there becomes the position;
    // anything else leaves the last one, and the buddy its text.
    short Position();
    // Clamped to Min..Max.
    void SetPosition(int Position);

    // One step up (+1) or down (-1), as an arrow or an arrow key does it;
    // reckoned wide, so no step can overflow.
    void StepBy(int Steps);

    bool TabStop() const override { return false; }

    static const TControlClass& Class();
    class TView;

private:
    friend class TWidgets;
    TUpDown(TForm& Parent, std::unique_ptr<TView> View);
    void ShowPosition();

    std::unique_ptr<TView> view_;
    TEdit* associate_ = nullptr;
    std::unique_ptr<QObject> key_watch_;  // the buddy's Up and Down keys
    short min_ = 0;
    short max_ = 100;
    short increment_ = 1;
    bool wrap_ = false;
    bool arrow_keys_ = true;
    short position_ = 0;
};

// A one-line text field.
#pragma once

#include "toolkit/control.h"

#include <memory>
#include <string>

class TForm;

class TEdit : public TControl {
public:
    explicit TEdit(TForm& Parent);
    ~TEdit() override;

    // Writing the text it already has does nothing; any other text fires OnChange once.
    std::string Text() const;
    void SetText(const std::string& Text);

    // Binds what the user types or pastes, never what the program writes. 0: no limit.
    int MaxLength() const;
    void SetMaxLength(int MaxLength);

    TNotifyEvent OnChange;

    // What a form description may say about it (its file holds the list).
    static const TControlClass& Class();
    class TView;

private:
    friend class TWidgets;
    TEdit(TForm& Parent, std::unique_ptr<TView> View);
    std::unique_ptr<TView> view_;
};

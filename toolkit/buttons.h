// Labels and the three kinds of button.
#pragma once

#include "toolkit/control.h"

#include <memory>
#include <string>

class TForm;

enum class TAlignment { taLeftJustify, taRightJustify, taCenter };
using enum TAlignment;

class TLabel : public TControl {
public:
    explicit TLabel(TForm& Parent);
    ~TLabel() override;
    std::string Caption() const;
    void SetCaption(const std::string& Caption);
    void SetAlignment(TAlignment Alignment);
    void SetAutoSize(bool AutoSize);
    bool TabStop() const override { return false; }
    // The control the label names: a screen reader reads the caption as its name.
    TControl* FocusControl() const { return focus_control_; }
    void SetFocusControl(TControl* Control);

    // What a form description may say about it (its file holds the list).
    static const TControlClass& Class();
    class TView;

private:
    friend class TWidgets;
    TLabel(TForm& Parent, std::unique_ptr<TView> View);
    TControl* focus_control_ = nullptr;
    std::unique_ptr<TView> view_;
};

class TButton : public TControl {
public:
    explicit TButton(TForm& Parent);
    ~TButton() override;
    std::string Caption() const;
    void SetCaption(const std::string& Caption);
    // As a mouse click does it.
    void Click();
    TNotifyEvent OnClick;

    // What a form description may say about it (its file holds the list).
    static const TControlClass& Class();
    class TView;

private:
    friend class TWidgets;
    TButton(TForm& Parent, std::unique_ptr<TView> View);
    std::unique_ptr<TView> view_;
};

class TRadioButton : public TControl {
public:
    explicit TRadioButton(TForm& Parent);
    ~TRadioButton() override;
    std::string Caption() const;
    void SetCaption(const std::string& Caption);
    // Checking one unchecks the others with the same parent.
    bool Checked() const;
    void SetChecked(bool Checked);
    // Only the checked one of a group is a tab stop.
    bool TabStop() const override;
    // For a screen reader: the label that names the group the button is one
    // of. Buttons named by one label share a parent, so they are one group
    // for checking too.
    void SetAccessibleGroup(TLabel* Label);

    // What a form description may say about it (its file holds the list).
    static const TControlClass& Class();
    class TView;

private:
    friend class TWidgets;
    TRadioButton(TForm& Parent, std::unique_ptr<TView> View);
    std::unique_ptr<TView> view_;
};

class TCheckBox : public TControl {
public:
    explicit TCheckBox(TForm& Parent);
    ~TCheckBox() override;
    std::string Caption() const;
    void SetCaption(const std::string& Caption);
    bool Checked() const;
    void SetChecked(bool Checked);
    void SetAllowGrayed(bool AllowGrayed);
    // The control its state governs (the field it unlocks), as a screen
    // reader hears it: "controller for"; nothing changes in what it does.
    TControl* AccessibleControls() const { return accessible_controls_; }
    void SetAccessibleControls(TControl* Control);
    // After every change of state, with Checked already new.
    TNotifyEvent OnClick;

    // What a form description may say about it (its file holds the list).
    static const TControlClass& Class();
    class TView;

private:
    friend class TWidgets;
    TCheckBox(TForm& Parent, std::unique_ptr<TView> View);
    std::unique_ptr<TView> view_;
    TControl* accessible_controls_ = nullptr;
};

// The controls a form is built from. Each stands for one Qt widget, its
// view, which it owns; the view's class is defined with the control's code
// and reached only from inside the library (TWidgets, src/widgets.h).
#pragma once

#include "toolkit/component.h"
#include "toolkit/font.h"

#include <memory>
#include <string>
#include <vector>

class QObject;
class QWidget;
class TForm;
class TControlClass;
class TRadioGroup;
class TWidgets;

class TControl : public TComponent {
public:
    ~TControl() override;

    // Client-area pixels as shown, after the form's scaling.
    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    void SetBounds(int Left, int Top, int Width, int Height);

    bool Enabled() const;
    void SetEnabled(bool Enabled);

    // Tab moves through the enabled tab stops of a form by ascending TabOrder.
    int TabOrder() const { return tab_order_; }
    void SetTabOrder(int TabOrder);
    virtual bool TabStop() const { return tab_stop_; }
    void SetTabStop(bool TabStop);

    // A control takes its parent's font until given one of its own.
    const TFont& Font() const { return font_; }
    void SetFont(const TFont& Font);
    bool ParentFont() const { return parent_font_; }
    void SetParentFont(bool ParentFont);

    bool Focused() const;
    void SetFocus();

    // What a screen reader calls the control; nothing is drawn for it.
    std::string AccessibleName() const;
    void SetAccessibleName(const std::string& Name);

    // Tells a screen reader `Message` now, as the outcome of what was just done
    // with the control: an announcement where Qt has them (6.8), and the
    // control's description, which a reader speaks for the focused control.
    // An empty message takes the last one back, saying nothing.
    void Announce(const std::string& Message);
    std::string Announcement() const;

    TForm& Parent() const { return parent_; }

protected:
    // `View` is the derived control's own widget, which it owns.
    TControl(TForm& Parent, QWidget& View);
    void ApplyFocusPolicy();
    // Runs a handler; what it throws goes to the application's error hook.
    void Fire(const TNotifyEvent& Event);
    // The form's update scope (TForm::TUpdate) has ended: show what was held.
    virtual void EndUpdate() {}

private:
    friend class TForm;
    friend class TFormBuilder;
    friend class TWidgets;
    void ApplyFont(const TFont& Inherited);
    TRadioGroup* Group() const;

    TForm& parent_;
    QWidget& widget_;
    int tab_order_ = -1;
    bool tab_stop_ = true;
    bool parent_font_ = true;
    TFont font_;
};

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

enum class TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
using enum TScrollStyle;

class TMemo;

// A memo's text seen as lines.
class TMemoLines {
public:
    explicit TMemoLines(TMemo& Memo) : memo_(Memo) {}
    // A line break and the text, after the last non-empty line.
    void Add(const std::string& Line);
    int Count() const;

private:
    TMemo& memo_;
};

class TMemo : public TControl {
public:
    explicit TMemo(TForm& Parent);
    ~TMemo() override;
    // With the lines a handler has added so far, shown or not.
    std::string Text() const;
    // Replaces every line it had.
    void SetText(const std::string& Text);
    TMemoLines& Lines() { return lines_; }
    void SetWordWrap(bool WordWrap);
    void SetScrollBars(TScrollStyle ScrollBars);
    void SetReadOnly(bool ReadOnly);


    static const TControlClass& Class();
    class TView;

protected:
    void EndUpdate() override { Flush(); }

private:
    friend class TMemoLines;
    friend class TWidgets;
    TMemo(TForm& Parent, std::unique_ptr<TView> View);
    // Lines added while a handler runs reach the editor together when it
    // returns or throws (the form's update scope): one layout for a whole
    // listing instead of one per line. Outside a handler, at once.
    void Flush();
    std::vector<std::string> pending_;
    TMemoLines lines_{*this};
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

// Every kind of control a form description may name, each described by its
// own Class(): a new kind is declared above, listed here, and written in its
// own file in src/.
template <class... TKinds>
struct TControlKindList {};
using TControlKinds = TControlKindList<TLabel, TEdit, TMemo, TButton, TRadioButton, TCheckBox, TUpDown>;

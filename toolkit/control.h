// What every control of a form has, and what a control asks of the form it
// sits on. Each control stands for one Qt widget, its view, which it owns;
// the view's class is defined with the control's code and reached only from
// inside the library (TWidgets, src/widgets.h).
#pragma once

#include "toolkit/component.h"
#include "toolkit/font.h"

#include <memory>
#include <string>
#include <vector>

class QObject;
class QWidget;
class TControl;
class TControlClass;
class TLabel;
class TRadioGroup;
class TWidgets;

// The form a control sits on, as its controls see it: the widget they are
// drawn on, the font they take, their tab order, the radio groups among them
// and the update scope. TForm is the one kind.
class TControlParent : public TComponent {
public:
    const TFont& Font() const { return font_; }

    // While one lives, lines added to the memos are held, and shown together
    // when the last one ends, by return or by an exception. The library opens
    // one around every handler it runs.
    class TUpdate {
    public:
        explicit TUpdate(TControlParent& Parent) : parent_(Parent) { ++parent_.updates_; }
        ~TUpdate();
        TUpdate(const TUpdate&) = delete;
        TUpdate& operator=(const TUpdate&) = delete;

    private:
        TControlParent& parent_;
    };
    bool Updating() const { return updates_ > 0; }

    // The controls Tab visits now, in order.
    std::vector<TControl*> TabStops() const;

protected:
    using TComponent::TComponent;
    // The widget the controls are drawn on, before the first is made.
    void SetSurface(QWidget& Surface) { surface_ = &Surface; }
    // Tab visits the controls by ascending TabOrder.
    void ArrangeTabOrder();

    TFont font_;

private:
    friend class TControl;
    friend class TRadioButton;
    // The group of radio buttons that `Label` names, made on first asking;
    // the surface owns it.
    TRadioGroup& RadioGroupNamedBy(TLabel& Label);
    // The last update scope has ended: every control shows what it held.
    void ShowHeld();

    QWidget* surface_ = nullptr;
    std::vector<TControl*> members_;  // the controls on it, in the order made
    std::vector<TRadioGroup*> radio_groups_;
    int updates_ = 0;
};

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

    TControlParent& Parent() const { return parent_; }

protected:
    // `View` is the derived control's own widget, which it owns.
    TControl(TControlParent& Parent, QWidget& View);
    void ApplyFocusPolicy();
    // Runs a handler; what it throws goes to the application's error hook.
    void Fire(const TNotifyEvent& Event);
    // The parent's update scope has ended: show what was held.
    virtual void EndUpdate() {}

private:
    friend class TControlParent;
    friend class TFormBuilder;
    friend class TWidgets;
    void ApplyFont(const TFont& Inherited);
    TRadioGroup* Group() const;

    TControlParent& parent_;
    QWidget& widget_;
    int tab_order_ = -1;
    bool tab_stop_ = true;
    bool parent_font_ = true;
    TFont font_;
};

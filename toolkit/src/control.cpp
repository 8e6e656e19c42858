#include "toolkit/control.h"

#include "qt_bridge.h"
#include "radio_group.h"
#include "typeface.h"

#include <QAccessible>
#include <QWidget>
#include <QtGlobal>

#include <algorithm>
#include <vector>

// --- The parent ---------------------------------------------------------------

TControlParent::TUpdate::~TUpdate() {
    if (--parent_.updates_ == 0) parent_.ShowHeld();
}

void TControlParent::ShowHeld() {
    Guarded([&] {
        for (TControl* control : members_) control->EndUpdate();
    });
}

namespace {

std::vector<TControl*> InTabOrder(const std::vector<TControl*>& Controls) {
    std::vector<TControl*> ordered = Controls;
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const TControl* a, const TControl* b) { return a->TabOrder() < b->TabOrder(); });
    return ordered;
}

}  // namespace

std::vector<TControl*> TControlParent::TabStops() const {
    std::vector<TControl*> stops;
    for (TControl* control : InTabOrder(members_))
        if (control->TabStop() && control->Enabled() && control->widget_.focusPolicy() != Qt::NoFocus)
            stops.push_back(control);
    return stops;
}

void TControlParent::ArrangeTabOrder() {
    QWidget* previous = nullptr;
    for (TControl* control : InTabOrder(members_)) {
        QWidget& widget = control->widget_;
        if (widget.focusPolicy() == Qt::NoFocus) continue;
        if (previous) QWidget::setTabOrder(previous, &widget);
        previous = &widget;
    }
}

TRadioGroup& TControlParent::RadioGroupNamedBy(TLabel& Label) {
    for (TRadioGroup* group : radio_groups_)
        if (&group->Label() == &Label) return *group;
    radio_groups_.reserve(radio_groups_.size() + 1);
    return *radio_groups_.emplace_back(new TRadioGroup(*surface_, Label));  // a child of the surface
}

// --- The control ------------------------------------------------------------------

TControl::TControl(TControlParent& Parent, QWidget& View) : TComponent(&Parent), parent_(Parent), widget_(View) {
    widget_.setParent(Parent.surface_);
    ApplyFont(Parent.Font());
    // The focus policy follows TabStop(), which a control may override: the
    // form applies it once the control is whole, never from here.
    parent_.members_.push_back(this);
}

TControl::~TControl() { std::erase(parent_.members_, this); }

// A control in a radio group sits on the group's unseen widget; its place
// is still the form's.
int TControl::Left() const { return widget_.x() + (Group() ? Group()->x() : 0); }
int TControl::Top() const { return widget_.y() + (Group() ? Group()->y() : 0); }
int TControl::Width() const { return widget_.width(); }
int TControl::Height() const { return widget_.height(); }

void TControl::SetBounds(int Left, int Top, int Width, int Height) {
    if (TRadioGroup* group = Group()) group->Place(widget_, QRect(Left, Top, Width, Height));
    else widget_.setGeometry(Left, Top, Width, Height);
}

TRadioGroup* TControl::Group() const { return dynamic_cast<TRadioGroup*>(widget_.parentWidget()); }

bool TControl::Enabled() const { return widget_.isEnabled(); }
void TControl::SetEnabled(bool Enabled) { widget_.setEnabled(Enabled); }

void TControl::SetTabOrder(int TabOrder) {
    tab_order_ = TabOrder;
    parent_.ArrangeTabOrder();
}

void TControl::SetTabStop(bool TabStop) {
    tab_stop_ = TabStop;
    ApplyFocusPolicy();
}

// Tab stops take the focus from Tab and from the mouse; the rest from the mouse alone.
void TControl::ApplyFocusPolicy() {
    if (widget_.focusPolicy() == Qt::NoFocus) return;
    widget_.setFocusPolicy(TabStop() ? Qt::StrongFocus : Qt::ClickFocus);
}

void TControl::SetFont(const TFont& Font) {
    font_ = Font;
    parent_font_ = false;
    ApplyTypeface(widget_, font_);
}

void TControl::SetParentFont(bool ParentFont) {
    parent_font_ = ParentFont;
    if (parent_font_) ApplyFont(parent_.Font());
}

void TControl::ApplyFont(const TFont& Inherited) {
    if (!parent_font_) return;
    font_ = Inherited;
    ApplyTypeface(widget_, font_);
}

bool TControl::Focused() const { return widget_.hasFocus(); }
void TControl::SetFocus() { widget_.setFocus(Qt::OtherFocusReason); }

std::string TControl::AccessibleName() const { return FromQt(widget_.accessibleName(), font_.Charset); }
void TControl::SetAccessibleName(const std::string& Name) { widget_.setAccessibleName(ToQt(Name, font_.Charset)); }

void TControl::Announce(const std::string& Message) {
    const QString text = ToQt(Message, font_.Charset);
    // setAccessibleDescription tells a listening reader itself; a message
    // equal to the last is said again. An empty one only clears the last.
    if (!text.isEmpty() && widget_.accessibleDescription() == text) {
        QAccessibleEvent changed(&widget_, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&changed);
    }
    widget_.setAccessibleDescription(text);
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    if (text.isEmpty()) return;
    QAccessibleAnnouncementEvent announcement(&widget_, text);
    QAccessible::updateAccessibility(&announcement);
#endif
}

std::string TControl::Announcement() const { return FromQt(widget_.accessibleDescription(), font_.Charset); }

void TControl::Fire(const TNotifyEvent& Event) {
    if (!Event) return;
    // The update scope ends before the guard shows an error box: the memo
    // shows what the handler added up to the fault.
    Guarded([&] {
        const TControlParent::TUpdate update(parent_);
        Event(this);
    });
}

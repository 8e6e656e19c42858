// Radio buttons that a label names as one group, gathered under an unseen
// widget for a screen reader: Qt's bridge has no member-of relation, so a
// reader learns a group from the parent its buttons share, which speaks by
// the label that names it. The buttons are drawn and pressed as before, and
// their places are still the form's.
#pragma once

#include "accessible_view.h"

#include <QRect>
#include <QWidget>

#include <map>

class TLabel;

class TRadioGroup : public QWidget, public TAccessibleView {
public:
    TRadioGroup(QWidget& Window, TLabel& Label);
    // Members go back onto the window first: the controls that own them may
    // outlive the group.
    ~TRadioGroup() override;
    TRadioGroup(const TRadioGroup&) = delete;
    TRadioGroup& operator=(const TRadioGroup&) = delete;

    const TLabel& Label() const { return label_; }
    // Takes `Member` in, or moves it, to `InWindow`, the window's coordinates;
    // the group then spans its members.
    void Place(QWidget& Member, const QRect& InWindow);

private:
    // A group to a screen reader, named by the label whose buddy it is.
    QAccessibleInterface* MakeAccessible() override;
    void Span();

    TLabel& label_;
    std::map<QWidget*, QRect> members_;  // each at its place on the window
};

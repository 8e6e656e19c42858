/*
 * Gathers buttons under one widget so that they share a parent, and keeps their window positions
 * in members_. Place and a member's destruction both end in Span, which fits the group around what
 * is left.
 */
#include "radio_group.h"

#include <QAccessibleWidget>

TRadioGroup::TRadioGroup(QWidget& Window, TLabel& Label) : QWidget(&Window), label_(Label) {
    setFocusPolicy(Qt::NoFocus);
    if (Window.isVisible()) show();
}

TRadioGroup::~TRadioGroup() {
    for (const auto& [member, place] : members_) {
        const bool shown = !member->isHidden();
        member->setParent(parentWidget());
        member->setGeometry(place);
        member->setVisible(shown);
    }
}

void TRadioGroup::Place(QWidget& Member, const QRect& InWindow) {
    if (Member.parentWidget() != this) {
        // Qt hides a widget when its parent changes, so its own state is put back.
        const bool shown = !Member.isHidden();
        Member.setParent(this);
        Member.setVisible(shown);
        QObject::connect(&Member, &QObject::destroyed, this, [this, gone = &Member] {
            members_.erase(gone);
            Span();
        });
    }
    members_[&Member] = InWindow;
    Span();
}

QAccessibleInterface* TRadioGroup::MakeAccessible() { return new QAccessibleWidget(this, QAccessible::Grouping); }

void TRadioGroup::Span() {
    QRect span;
    for (const auto& [member, place] : members_) span |= place;
    setGeometry(span);
    // With members at (10,20) and (10,40), the group starts at (10,20) and they sit at (0,0) and
    // (0,20).
    for (const auto& [member, place] : members_) member->setGeometry(place.translated(-span.topLeft()));
}

#include "radio_group.h"

#include "widgets.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace {

// A group to a screen reader: its name comes from the label whose buddy it is.
QAccessibleInterface* Accessible(const QString& ClassName, QObject* Object) {
    if (ClassName != QLatin1String("QWidget")) return nullptr;
    auto* group = dynamic_cast<TRadioGroup*>(Object);
    return group ? new QAccessibleWidget(group, QAccessible::Grouping) : nullptr;  // Qt's cache owns it
}

}  // namespace

TRadioGroup::TRadioGroup(QWidget& Window, TLabel& Label) : QWidget(&Window), label_(Label) {
    [[maybe_unused]] static const bool installed = (QAccessible::installFactory(&Accessible), true);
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

void TRadioGroup::Span() {
    QRect span;
    for (const auto& [member, place] : members_) span |= place;
    setGeometry(span);
    for (const auto& [member, place] : members_) member->setGeometry(place.translated(-span.topLeft()));
}

#include "accessible_view.h"

#include <QAccessible>
#include <QObject>

namespace {

QAccessibleInterface* Accessible(const QString&, QObject* Object) {
    auto* view = dynamic_cast<TAccessibleView*>(Object);
    return view ? view->MakeAccessible() : nullptr;
}

}  // namespace

TAccessibleView::TAccessibleView() {
    // Before the first such view is asked for.
    [[maybe_unused]] static const bool installed = (QAccessible::installFactory(&Accessible), true);
}

// A view that tells a screen reader more than Qt's interface for its widget
// class would: it makes its own. One factory, installed with the first such
// view, asks every view for it.
#pragma once

class QAccessibleInterface;

class TAccessibleView {
public:
    TAccessibleView();
    // A new interface for the view, which Qt's cache then owns.
    virtual QAccessibleInterface* MakeAccessible() = 0;

protected:
    ~TAccessibleView() = default;
};

// The window library's test form, built from its description "TTESTFORM".
#pragma once

#include "toolkit/controls.h"
#include "toolkit/form.h"

#include <functional>
#include <vector>

// What the handlers saw, constructed before the form so that an event fired
// while the form is built is counted rather than wiped by the form's own
// members starting up.
struct TTestFormEvents {
    int Edit1Changes = 0;
    int CountChanges = 0;
    std::vector<bool> CheckStatesSeen;
    int ButtonClicks = 0;
};

class TTestForm : public TTestFormEvents, public TForm {
public:
    explicit TTestForm(TComponent* Owner)
        : TForm(Owner, "TTESTFORM",
                {{"Edit1Change", Handler(&TTestForm::Edit1Change)},
                 {"Check1Click", Handler(&TTestForm::Check1Click)},
                 {"Button1Click", Handler(&TTestForm::Button1Click)},
                 {"CountChange", Handler(&TTestForm::CountChange)}}) {}

    TEdit* Edit1 = Component<TEdit>("Edit1");
    TEdit* Locked = Component<TEdit>("Locked");
    TEdit* Free = Component<TEdit>("Free");
    TRadioButton* Radio1 = Component<TRadioButton>("Radio1");
    TRadioButton* Radio2 = Component<TRadioButton>("Radio2");
    TRadioButton* Radio3 = Component<TRadioButton>("Radio3");
    TCheckBox* Check1 = Component<TCheckBox>("Check1");
    TButton* Button1 = Component<TButton>("Button1");
    TEdit* Count = Component<TEdit>("Count");
    TUpDown* Spin = Component<TUpDown>("Spin");
    TMemo* Memo1 = Component<TMemo>("Memo1");
    TLabel* Label1 = Component<TLabel>("Label1");

    std::function<void()> ButtonAction;
    std::function<void()> CountAction;

    void Edit1Change(TObject*) { ++Edit1Changes; }
    void CountChange(TObject*) {
        ++CountChanges;
        if (CountAction) CountAction();
    }
    void Check1Click(TObject*) { CheckStatesSeen.push_back(Check1->Checked()); }
    void Button1Click(TObject*) {
        ++ButtonClicks;
        if (ButtonAction) ButtonAction();
    }
};

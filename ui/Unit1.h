// The "Kavrel Model" window: register fields, compare type, cycle count, "Go!"
// and the memo that shows the trace listing.
#pragma once

#include "toolkit/controls.h"
#include "toolkit/form.h"

class TForm1 : public TForm {
public:
    // The controls, as the form description "TFORM1" builds them.
    TEdit* Edit1 = Component<TEdit>("Edit1");
    TEdit* Edit2 = Component<TEdit>("Edit2");
    TEdit* Edit3 = Component<TEdit>("Edit3");
    TLabel* Label1 = Component<TLabel>("Label1");
    TLabel* Label2 = Component<TLabel>("Label2");
    TLabel* Label3 = Component<TLabel>("Label3");
    TRadioButton* RadioButton1 = Component<TRadioButton>("RadioButton1");
    TRadioButton* RadioButton2 = Component<TRadioButton>("RadioButton2");
    TMemo* Memo1 = Component<TMemo>("Memo1");
    TButton* Button1 = Component<TButton>("Button1");
    TEdit* Edit4 = Component<TEdit>("Edit4");
    TUpDown* UpDown1 = Component<TUpDown>("UpDown1");
    TLabel* Label4 = Component<TLabel>("Label4");
    TRadioButton* RadioButton3 = Component<TRadioButton>("RadioButton3");
    TLabel* Label5 = Component<TLabel>("Label5");
    TCheckBox* CheckBox1 = Component<TCheckBox>("CheckBox1");

    void Button1Click(TObject* Sender);
    void CheckBox1Click(TObject* Sender);
    void Edit3Change(TObject* Sender);

    explicit TForm1(TComponent* Owner);
};

extern TForm1* Form1;

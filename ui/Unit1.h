// The "Kavrel Model" window: register fields, compare type, cycle count, "Go!"
// and the memo that shows the trace listing.
#pragma once

#include "toolkit/controls.h"
#include "toolkit/form.h"

class TForm1 : public TForm {
public:
    // The controls, as the form description "TFORM1" builds them, under the
    // names the design gives them.
    TEdit* Edit1 = Component<TEdit>("Edit1");  // the shift register's start value, locked while CheckBox1 is clear
    TEdit* Edit2 = Component<TEdit>("Edit2");  // the polynomial register
    TEdit* Edit3 = Component<TEdit>("Edit3");  // the seed register
    TLabel* Label1 = Component<TLabel>("Label1");
    TLabel* Label2 = Component<TLabel>("Label2");
    TLabel* Label3 = Component<TLabel>("Label3");
    TRadioButton* RadioButton1 = Component<TRadioButton>("RadioButton1");  // "Equal To"
    TRadioButton* RadioButton2 = Component<TRadioButton>("RadioButton2");  // "Less Than or Equal"
    TMemo* Memo1 = Component<TMemo>("Memo1");                              // the listing
    TButton* Button1 = Component<TButton>("Button1");                      // "Go!"
    TEdit* Edit4 = Component<TEdit>("Edit4");                              // the cycle count, stepped by UpDown1
    TUpDown* UpDown1 = Component<TUpDown>("UpDown1");
    TLabel* Label4 = Component<TLabel>("Label4");
    TRadioButton* RadioButton3 = Component<TRadioButton>("RadioButton3");  // "Less Than"
    TLabel* Label5 = Component<TLabel>("Label5");
    TCheckBox* CheckBox1 = Component<TCheckBox>("CheckBox1");  // unlocks Edit1

    void Button1Click(TObject* Sender);
    void CheckBox1Click(TObject* Sender);
    void Edit3Change(TObject* Sender);

    explicit TForm1(TComponent* Owner);
};

// The window, once start-up has created it.
extern TForm1* Form1;

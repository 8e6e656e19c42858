#include "ui/Unit1.h"

#include "model/codec.h"
#include "model/generator.h"
#include "toolkit/application.h"

#include <string>

TForm1* Form1 = nullptr;

TForm1::TForm1(TComponent* Owner)
    : TForm(Owner, "TFORM1",
            {{"Button1Click", Handler(&TForm1::Button1Click)},
             {"CheckBox1Click", Handler(&TForm1::CheckBox1Click)},
             {"Edit3Change", Handler(&TForm1::Edit3Change)}}) {
    // The title names the program in the task bar and captions its error boxes.
    if (Application) Application->SetTitle(Caption());
}

namespace {

TCompareType CheckedCompareType(const TForm1& Form) {
    if (Form.RadioButton2->Checked()) return ctLessOrEqual;
    if (Form.RadioButton3->Checked()) return ctLessThan;
    return ctEqualTo;
}

}  // namespace

// One run: the header, then a row per cycle while the cycle is below the
// up-down's position. A register field short of 8 characters stops the run
// with the header alone, the label of the field typed in naming it in the
// error box.
//
// The position (which re-reads Edit4) and the compare type are read afresh
// for every row, as the window's design has it; nothing can change them
// while the run goes on, so the listing is the model's for the first values.
void TForm1::Button1Click(TObject*) {
    Button1->Announce("");  // a run stopped by a field says so in its error box
    Memo1->SetText(TraceHeader);
    // Locked, Edit1 is the seed's mirror: a short one is the Seed Register's, the field the user types in.
    const TRegister start = BinStrToInt(Edit1->Text(), Edit1->Enabled() ? Label1->Caption() : Label3->Caption());
    const TRegister polynomial = BinStrToInt(Edit2->Text(), Label2->Caption());
    const TRegister seed = BinStrToInt(Edit3->Text(), Label3->Caption());

    TGenerator generator = MakeGenerator(polynomial, seed, CheckedCompareType(*this));
    int rows = 0;
    for (TGeneratorState state = StartState(start); static_cast<int>(state.Cycle) < UpDown1->Position();
         state = Step(generator, state)) {
        Memo1->Lines().Add(FormatTraceRow(CurrentRow(generator, state)));
        generator.CompareType = CheckedCompareType(*this);
        ++rows;
    }
    // The listing changes where the focus is not: a screen reader is told.
    Button1->Announce("Go! listed " + std::to_string(rows) + (rows == 1 ? " row" : " rows"));
}

// The box unlocks Edit1; either way Edit1 starts again from the seed.
void TForm1::CheckBox1Click(TObject*) {
    Edit1->SetEnabled(CheckBox1->Checked());
    Edit1->SetText(Edit3->Text());
}

// While locked, Edit1 mirrors the seed.
void TForm1::Edit3Change(TObject*) {
    if (!Edit1->Enabled()) Edit1->SetText(Edit3->Text());
}

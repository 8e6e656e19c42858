// "Go!" with 256 cycles against its floor: writing the same complete listing
// into the memo in one call. Alternates the two and prints the median ratio.
#include "model/generator.h"
#include "toolkit/application.h"
#include "ui/Unit1.h"

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

double Seconds(const std::function<void()>& Work) {
    const auto start = std::chrono::steady_clock::now();
    Work();
    QApplication::processEvents();  // the memo's layout is part of the cost
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication application;
    Application = &application;
    application.Initialize();
    application.CreateForm(Form1);
    Form1->Show();
    Form1->Edit4->SetText("256");

    std::string listing = TraceHeader;
    for (const TTraceRow& row : RunGenerator(1, 8, 1, ctEqualTo, 256)) listing += "\n" + FormatTraceRow(row);

    std::vector<double> go, floor, ratios;
    for (int round = 0; round < 201; ++round) {
        go.push_back(Seconds([] { Form1->Button1->Click(); }));
        floor.push_back(Seconds([&] { Form1->Memo1->SetText(listing); }));
        ratios.push_back(go.back() / floor.back());
    }
    std::printf(
        "Go! 256 cycles: median %.1f us; one-call floor: median %.1f us; median ratio %.2f (target at most 2)\n",
        Median(go) * 1e6, Median(floor) * 1e6, Median(ratios));
    Application = nullptr;
    return 0;
}

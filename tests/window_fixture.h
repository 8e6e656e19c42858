// The real window, created as start-up creates it, shown and active.
#pragma once

#include "gui_testing.h"
#include "ui/Unit1.h"

#include <gtest/gtest.h>

class TWindowTest : public testing::Test {
protected:
    void SetUp() override {
        application_->CreateForm(Form1);
        form = Form1;
        ShowActive(*form);
    }
    void TearDown() override { Form1 = nullptr; }

    TForm1* form = nullptr;

private:
    TTestApplication application_;
};

// Templates filled by name: any order gives one text, a value's own places
// are filled in turn, and a place left without a value is an error, never
// text that reaches a simulator.
#include "model/hardware/hdl_text.h"

#include <gtest/gtest.h>

#include <stdexcept>

TEST(HdlText, FillsPlacesInAnyOrderAndInsideValues) {
    const auto filled = [](bool top_first) {
        THdlText text("module @TOP@ (@PORTS@); // @ always @(posedge clk)\n");
        if (top_first) text.Fill("@TOP@", "gen"), text.Fill("@PORTS@", "@CLK@, @RST@");
        else text.Fill("@PORTS@", "@CLK@, @RST@"), text.Fill("@TOP@", "gen");
        text.Fill("@RST@", "rst");
        text.Fill("@CLK@", "clk");
        return text.Text();
    };
    EXPECT_EQ(filled(true), "module gen (clk, rst); // @ always @(posedge clk)\n");
    EXPECT_EQ(filled(false), filled(true));
}

TEST(HdlText, APlaceWithoutAValueIsAnError) {
    THdlText text("module @TOP@; @SEED8@ endmodule");
    text.Fill("@TOP@", "gen");
    try {
        (void)text.Text();
        FAIL() << "a template with @SEED8@ unfilled gave a text";
    } catch (const std::logic_error& error) {
        EXPECT_STREQ(error.what(), "template place @SEED8@ has no value");
    }
    // Inside a value too, and a value that names itself stops.
    THdlText nested("@A@");
    nested.Fill("@A@", "x @B@");
    EXPECT_THROW((void)nested.Text(), std::logic_error);
    THdlText endless("@A@");
    endless.Fill("@A@", "@A@");
    EXPECT_THROW((void)endless.Text(), std::logic_error);
}

set facilities [list]
for {set i 0} {$i < [gtkwave::getNumFacs]} {incr i} { lappend facilities [gtkwave::getFacName $i] }
set signals [list]
foreach name {clk shift_register output_bit compare_out compare_valid} {
    foreach facility $facilities {
        if {[string match "kavrel_generator_tb.${name}*" $facility]} { lappend signals $facility }
    }
}
gtkwave::addSignalsFromList $signals
gtkwave::setZoomRangeTimes 0ns 205ns
gtkwave::/View/Show_Wave_Highlight 0

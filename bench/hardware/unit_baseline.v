// A plain stochastic unit written by hand: two (or, for a multiplexer, three)
// Galois shift registers of width W loaded on start, their comparators
// against a and b (the select's against half its range), the gate, and a
// counter of the run's verdicts. The yardstick kavrel-trace --verilog --pair
// is measured against (bench/hardware-area.sh): the same ports and behaviour,
// so the generated self-checking bench checks this module too.
`default_nettype none

module kavrel_sc_unit #(
    parameter W = 8,
    parameter [7:0] POLY1 = 8'b10111000,
    parameter [7:0] START1 = 8'b00000001,
    parameter [7:0] POLY2 = 8'b10111000,
    parameter [7:0] START2 = 8'b01000101,
    parameter [7:0] POLY3 = 8'b10111000,
    parameter [7:0] START3 = 8'b00000001,
    parameter COMPARE = 2,  // 0 equal, 1 less-equal, 2 less
    parameter GATE = 0,     // 0 and, 1 or, 2 xor, 3 xnor, 4 mux
    parameter N = 255,      // the verdicts counted
    parameter CW = 8        // count's width
) (
    input wire clk,
    input wire rst,
    input wire ce,
    input wire start,
    input wire [W - 1:0] a,
    input wire [W - 1:0] b,
    output wire stream,
    output wire stream_valid,
    output reg [CW - 1:0] count,
    output reg done
);
    localparam [W - 1:0] TAPS1 = POLY1 * 2 + 1, TAPS2 = POLY2 * 2 + 1, TAPS3 = POLY3 * 2 + 1;
    localparam [W - 1:0] HALF = 1 << (W - 1);
    reg [W - 1:0] r1, r2, r3;
    reg x, y, s, valid, running;
    reg [CW - 1:0] index;
    reg [W - 1:0] held_a, held_b;

    function verdict(input [W - 1:0] value, input [W - 1:0] reference);
        verdict = COMPARE == 0 ? value == reference : COMPARE == 1 ? value <= reference : value < reference;
    endfunction

    wire gate = GATE == 0 ? x & y : GATE == 1 ? x | y : GATE == 2 ? x ^ y : GATE == 3 ? ~(x ^ y) : (s ? y : x);
    assign stream_valid = ce && running && valid;
    assign stream = stream_valid && gate;

    always @(posedge clk)
        if (ce && start) begin
            held_a <= a;
            held_b <= b;
        end

    always @(posedge clk) begin
        if (rst) begin
            running <= 1'b0;
            valid <= 1'b0;
            x <= 1'b0;
            y <= 1'b0;
            s <= 1'b0;
            index <= 0;
            count <= 0;
            done <= 1'b0;
        end else if (ce && start) begin
            r1 <= START1[W - 1:0];
            r2 <= START2[W - 1:0];
            r3 <= START3[W - 1:0];
            running <= 1'b1;
            valid <= 1'b0;
            x <= 1'b0;
            y <= 1'b0;
            s <= 1'b0;
            index <= 0;
            count <= 0;
            done <= 1'b0;
        end else if (ce && running) begin
            r1 <= (r1 << 1) ^ (r1[W - 1] ? TAPS1 : {W{1'b0}});
            r2 <= (r2 << 1) ^ (r2[W - 1] ? TAPS2 : {W{1'b0}});
            r3 <= (r3 << 1) ^ (r3[W - 1] ? TAPS3 : {W{1'b0}});
            x <= verdict(r1, held_a);
            y <= verdict(r2, held_b);
            s <= verdict(r3, HALF);
            valid <= 1'b1;
            if (valid) begin
                count <= count + gate;
                index <= index + 1;
                if (index == N - 1) begin
                    running <= 1'b0;
                    done <= 1'b1;
                end
            end
        end
    end
endmodule

`default_nettype wire

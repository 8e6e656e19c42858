// The stochastic unit written plainly from the model's rules, by hand: the
// gold the unit proof (hdl-check.sh unit-prove) holds every generated unit to.
//
// Each register is W bits (the polynomial's width, or 32 where the start
// holds bits above it): where its polynomial's highest bit is set it shifts
// left and takes the feedback word 2p + 1, else it shifts left. A start (with
// the clock enable high) puts every register at its start, samples a and b
// (even beside a reset: they are read only in a run), and clears the run; then each enabled edge steps the registers and carries
// each comparator's signed verdict on the register before the step. The first
// verdict after the start is the placeholder (valid low); from the next on,
// verdict i is counted from FROM to FROM + LENGTH - 1, the last one raising
// done. The second stream is a register of its own, the first register read
// rotated or reversed within its width, or (squaring) a copy of the first
// compared with a, which with SECOND_FROM steps only from verdict SECOND_FROM
// on (a delay line filled first counts from there too: FROM = SECOND_FROM).
// A reset puts every register at its start and clears the run; the clock
// enable low holds everything. Besides the unit's ports it shows its state
// (the registers, the verdicts, the references held, the run), which the
// proof matches with the generated unit's.
`default_nettype none

module kavrel_unit_reference #(
    parameter W1 = 8,
    parameter [15:0] POLY1 = 16'd0,
    parameter [31:0] START1 = 32'd0,
    parameter SECOND = 0,  // 0 a register, 1 the first rotated, 2 the first reversed
    parameter W2 = 8,
    parameter [15:0] POLY2 = 16'd0,
    parameter [31:0] START2 = 32'd0,
    parameter ROTATION = 1,
    parameter SQUARE = 0,       // the second compares with a
    parameter SECOND_FROM = 0,  // with SQUARE: the second steps from this verdict on (0: always)
    parameter MUX = 0,
    parameter W3 = 8,
    parameter [15:0] POLY3 = 16'd0,
    parameter [31:0] START3 = 32'd0,
    parameter GATE = 0,     // 0 and, 1 or, 2 xor, 3 xnor, 4 mux
    parameter COMPARE = 0,  // 0 equal, 1 less-equal, 2 less
    parameter FROM = 0,
    parameter LENGTH = 1,
    parameter ASYNC = 0,
    parameter WA = 8,  // a's width
    parameter WB = 8,  // b's width (with SQUARE, a's)
    parameter CW = 8,  // count's width
    parameter IW = 8   // the verdicts' index's width
) (
    input wire clk,
    input wire reset,  // active high here; the wrapper turns a low one over
    input wire ce,
    input wire start,
    input wire [WA - 1:0] a,
    input wire [WB - 1:0] b,
    output wire stream,
    output wire stream_valid,
    output reg [CW - 1:0] count,
    output reg done,
    // The state.
    output reg [W1 - 1:0] r1,
    output reg [W2 - 1:0] r2,
    output reg [W3 - 1:0] r3,
    output reg x,
    output reg y,
    output reg s,
    output reg valid,
    output reg [WA - 1:0] held_a,
    output reg [WB - 1:0] held_b,
    output reg running,
    output reg [IW - 1:0] index
);
    function [31:0] mask_of(input [15:0] polynomial);
        integer i;
        begin
            mask_of = 32'd0;
            for (i = 0; i < 16; i = i + 1)
                if (polynomial[i]) mask_of = 32'd1 << i;
        end
    endfunction

    // One step of a register of `width` bits.
    function [31:0] step(input [31:0] value, input [15:0] polynomial, input integer width);
        reg [31:0] shifted, kept;
        begin
            kept = width == 32 ? 32'hFFFFFFFF : (32'd1 << width) - 1;
            shifted = (value << 1) & kept;
            step = (value & mask_of(polynomial)) != 32'd0 ? (shifted ^ ({15'd0, polynomial, 1'b1} & kept)) : shifted;
        end
    endfunction

    function verdict(input [31:0] value, input [31:0] reference);
        reg signed [31:0] v, r;
        begin
            v = value;
            r = reference;
            verdict = COMPARE == 0 ? v == r : COMPARE == 1 ? v <= r : v < r;
        end
    endfunction

    // The first register's lowest WB bits, rotated left or reversed.
    function [31:0] reading(input [W1 - 1:0] value);
        integer i;
        begin
            reading = 32'd0;
            for (i = 0; i < WB; i = i + 1)
                if (SECOND == 1) reading[(i + ROTATION) % WB] = value[i];
                else reading[WB - 1 - i] = value[i];
        end
    endfunction

    wire [31:0] first = r1, second = r2, select = r3;
    wire [31:0] first_reference = held_a;
    wire [31:0] second_reference = SQUARE ? held_a : held_b;
    wire gate = GATE == 0 ? x & y : GATE == 1 ? x | y : GATE == 2 ? x ^ y : GATE == 3 ? ~(x ^ y) : (s ? y : x);
    wire in_window = valid && index >= FROM;
    assign stream_valid = ce && running && in_window;
    assign stream = stream_valid && gate;
    wire second_steps = SECOND_FROM == 0 || (valid && index >= SECOND_FROM - 1);

    task restart;
        begin
            r1 <= START1[W1 - 1:0];
            r2 <= START2[W2 - 1:0];
            r3 <= START3[W3 - 1:0];
            x <= 1'b0;
            y <= 1'b0;
            s <= 1'b0;
            valid <= 1'b0;
            index <= 0;
            count <= 0;
            done <= 1'b0;
        end
    endtask

    task clock;
        begin
            if (ce && start) begin
                restart;
                running <= 1'b1;
            end else if (ce && running) begin
                r1 <= step(first, POLY1, W1);
                x <= verdict(first, first_reference);
                valid <= 1'b1;
                if (SECOND == 0) begin
                    if (second_steps) begin
                        r2 <= step(second, POLY2, W2);
                        y <= verdict(second, second_reference);
                    end
                end else begin
                    y <= verdict(reading(r1), second_reference);
                end
                if (MUX) begin
                    r3 <= step(select, POLY3, W3);
                    // Half the select's range: its mask bit (1 for polynomial 0).
                    s <= verdict(select, POLY3 == 16'd0 ? 32'd1 : mask_of(POLY3));
                end
                if (valid) begin
                    if (in_window) count <= count + gate;
                    index <= index + 1'b1;
                    if (index == FROM + LENGTH - 1) begin
                        running <= 1'b0;
                        done <= 1'b1;
                    end
                end
            end
        end
    endtask

    // A start samples the references whatever else happens: they are read
    // only while a run goes on.
    always @(posedge clk)
        if (ce && start) begin
            held_a <= a;
            held_b <= b;
        end

    generate
        if (ASYNC) begin : asynchronous
            always @(posedge clk or posedge reset)
                if (reset) begin
                    restart;
                    running <= 1'b0;
                end else clock;
        end else begin : synchronous
            always @(posedge clk)
                if (reset) begin
                    restart;
                    running <= 1'b0;
                end else clock;
        end
    endgenerate
endmodule

`default_nettype wire

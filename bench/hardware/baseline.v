// A plain w-bit Galois shift register and comparator, written by hand: the
// yardstick the generated module's area is measured against
// (bench/hardware-area.sh). The same parameters, ports and behaviour as
// kavrel-trace --verilog for a start within the polynomial's width, so the
// generated self-checking bench checks this module too.
`default_nettype none

module kavrel_generator #(
    parameter POLYNOMIAL = 8'b10111000,
    parameter SEED = 8'b01000000,
    parameter COMPARE = 2,
    parameter START = 8'b00000001,
    parameter WIDTH = $clog2(POLYNOMIAL + 1)
) (
    input wire clk,
    input wire rst,
    input wire ce,
    output reg [WIDTH - 1:0] shift_register,
    output wire output_bit,
    output reg compare_out,
    output reg compare_valid
);
    localparam [WIDTH - 1:0] TAPS = POLYNOMIAL * 2 + 1;
    assign output_bit = shift_register[WIDTH - 1];

    always @(posedge clk)
        if (rst) begin
            shift_register <= START;
            compare_out <= 1'b0;
            compare_valid <= 1'b0;
        end else if (ce) begin
            shift_register <= (shift_register << 1) ^ (output_bit ? TAPS : {WIDTH{1'b0}});
            compare_out <= COMPARE == 0 ? shift_register == SEED
                         : COMPARE == 1 ? shift_register <= SEED
                         : shift_register < SEED;
            compare_valid <= 1'b1;
        end
endmodule

`default_nettype wire

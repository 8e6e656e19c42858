// The generator written plainly from the model's rules, by hand: the gold
// the equivalence proof (hdl-check.sh prove) holds every generated module
// to. A 32-bit two's-complement register: where its polynomial's highest
// bit is set it shifts left and takes the feedback word 2p + 1, else it
// shifts left; the comparator's signed verdict on the register before the
// step is carried to the next row. Reset puts START in and marks the carried
// verdict invalid, a load puts load_value in the same way, and the clock
// enable low holds everything.
`default_nettype none

module kavrel_reference #(
    parameter [7:0] POLYNOMIAL = 8'd0,
    parameter [7:0] SEED = 8'd0,
    parameter COMPARE = 0,  // 0 equal, 1 less-equal, 2 less
    parameter [31:0] START = 32'd0,
    parameter SEED_PORT = 0,
    parameter LOAD_PORT = 0,
    parameter ASYNC = 0
) (
    input wire clk,
    input wire reset,  // active high here; the wrapper turns a low one over
    input wire ce,
    input wire load,
    input wire [31:0] load_value,
    input wire [7:0] seed,
    output reg [31:0] shift_register,
    output wire output_bit,
    output reg compare_out,
    output reg compare_valid
);
    // The polynomial's highest set bit, the mask; none for polynomial 0.
    wire [31:0] mask = POLYNOMIAL[7] ? 32'd128 : POLYNOMIAL[6] ? 32'd64 : POLYNOMIAL[5] ? 32'd32 : POLYNOMIAL[4] ? 32'd16
                     : POLYNOMIAL[3] ? 32'd8 : POLYNOMIAL[2] ? 32'd4 : POLYNOMIAL[1] ? 32'd2 : POLYNOMIAL[0] ? 32'd1 : 32'd0;
    assign output_bit = (shift_register & mask) != 32'd0;
    wire [31:0] feedback = {23'd0, POLYNOMIAL, 1'b1};
    wire [31:0] next = output_bit ? ((shift_register << 1) ^ feedback) : (shift_register << 1);
    wire signed [31:0] value = shift_register;
    wire signed [31:0] reference = {24'd0, SEED_PORT ? seed : SEED};
    wire verdict = COMPARE == 0 ? value == reference : COMPARE == 1 ? value <= reference : value < reference;
    wire loading = LOAD_PORT && load;

    generate
        if (ASYNC) begin : asynchronous
            always @(posedge clk or posedge reset)
                if (reset) begin
                    shift_register <= START;
                    compare_out <= 1'b0;
                    compare_valid <= 1'b0;
                end else if (loading) begin
                    shift_register <= load_value;
                    compare_out <= 1'b0;
                    compare_valid <= 1'b0;
                end else if (ce) begin
                    shift_register <= next;
                    compare_out <= verdict;
                    compare_valid <= 1'b1;
                end
        end else begin : synchronous
            always @(posedge clk)
                if (reset) begin
                    shift_register <= START;
                    compare_out <= 1'b0;
                    compare_valid <= 1'b0;
                end else if (loading) begin
                    shift_register <= load_value;
                    compare_out <= 1'b0;
                    compare_valid <= 1'b0;
                end else if (ce) begin
                    shift_register <= next;
                    compare_out <= verdict;
                    compare_valid <= 1'b1;
                end
        end
    endgenerate
endmodule

`default_nettype wire

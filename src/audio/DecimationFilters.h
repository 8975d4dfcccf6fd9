#pragma once

namespace orbalo {

// Low-pass FIR filters (symmetric, linear phase) used before decimating the
// mono mix by 2, 4, 8 or 16 for the period search. Each sums to 1.
extern const float lpf_coef_deci2[27];
extern const float lpf_coef_deci4[35];
extern const float lpf_coef_deci8[43];
extern const float lpf_coef_deci16[87];

} // namespace orbalo

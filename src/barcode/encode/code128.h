// Code 128 building blocks shared by the Code 128 and GS1-128 encoders.
#pragma once

#include <string>

#include "barcode/encode/encode_state.h"

namespace kv {

// Code set bases: 15/16/17 name sets A/B/C of Code 128, 30/31/32 those of GS1-128.
inline constexpr int kCode128Base = 15;
inline constexpr int kGs1_128Base = 30;

// Chooses the start set for text (C on a leading digit pair, else A when the
// text needs it, else B), makes it active and emits the start symbol.
void Code128_EmitAutoStart(EncodeState& s, const std::string& text, int base);

// Appends one symbol value (widths and value) to the state.
void Code128_EmitValue(EncodeState& s, int value);

// The automatic set walk over text in the active set, with set changes.
void Code128_WalkAuto(EncodeState& s, const std::string& text, int base);

// Emits the switch symbol to the set of code (base + 0/1/2) and makes it active.
void Code128_SwitchTo(EncodeState& s, int setCode);

// Appends the modulo-103 check and the stop; returns the finished pattern.
std::string Code128_Finish(EncodeState& s);

// Automatic set walk with the GS1-128 set codes 30..32.
void Gs1_128_EncodeAutoRun(EncodeState& s, const std::string& text);

}  // namespace kv

// Linear barcode encoding: one entry for every linear symbology, giving a bar
// pattern string with one character per element, left to right:
//   "0".."3" spaces, "5".."8" bars, "A".."D" short bars, of width classes 1..4.
#pragma once

#include <string>

#include "barcode/encode/encode_state.h"
#include "barcode/encode/gs1.h"

namespace kv {

// The longest text a linear symbol is encoded from: longer than any label
// could hold (each character takes at least seven modules), and bounded so
// that a value from a data source cannot make millions of bars.
inline constexpr std::size_t kMaxLinearBarcodeBytes = 4096;

// Encodes text in symbology code (false for a text longer than
// kMaxLinearBarcodeBytes). On success stores the pattern and returns
// true; an unknown code (or an encoder with nothing to draw) returns false and
// leaves pattern as it was. The text itself is never changed. The working
// state is made by the call and dropped with it; work, when given, receives
// it as the encoders left it (the Code 128 values, the Telepen mode).
bool Barcode_Encode(const std::string& text, int code, bool addCheck, std::string& pattern,
                    bool autoA, const Gs1Text& gs1 = {}, EncodeState* work = nullptr);

// Module widths "1".."4", bar first and alternating, into pattern characters.
std::string Barcode_WidthsToPattern(const std::string& widths);

// The encoders of the entry; each reads s.text and returns its pattern.
std::string Barcode_EncodeInterleaved2of5(EncodeState& s);
std::string Barcode_EncodeIndustrial2of5(EncodeState& s);
std::string Barcode_EncodeMatrix2of5(EncodeState& s);
std::string Barcode_EncodeCode39(EncodeState& s);
std::string Barcode_EncodeCode39Extended(EncodeState& s);
std::string Barcode_EncodeCode93(EncodeState& s);
std::string Barcode_EncodeCode93Extended(EncodeState& s);
std::string Barcode_EncodeCodabar(EncodeState& s);
std::string Barcode_EncodeCode128(EncodeState& s);
std::string Barcode_EncodeCode128Auto(EncodeState& s);
std::string Barcode_EncodeGs1_128Auto(EncodeState& s);
std::string Barcode_EncodeGs1_128Multi(EncodeState& s);
std::string Barcode_EncodeCode11(EncodeState& s);
std::string Barcode_EncodeMsi(EncodeState& s);
std::string Barcode_EncodePostnet(EncodeState& s);
std::string Barcode_EncodeTelepen(EncodeState& s);
std::string Barcode_EncodeEan8(EncodeState& s);
std::string Barcode_EncodeEan13(EncodeState& s);
std::string Barcode_EncodeUpcA(EncodeState& s);
std::string Barcode_EncodeUpcE(EncodeState& s);
std::string Barcode_EncodeUpcE1(EncodeState& s);
std::string Barcode_EncodeAddOn2(EncodeState& s);
std::string Barcode_EncodeAddOn5(EncodeState& s);

// Two of five text preparation every caller applies before encoding codes
// 10, 11, 12, 36 and 39: the result always has an even length; with addCheck
// its last digit is the modulo-10 check digit of the digits before it.
std::string Barcode_PrepareTwoOfFiveText(const std::string& text, bool addCheck);

bool Barcode_IsOdd(int n);

// text with "0" put in front up to length.
std::string Barcode_PadLeftZeros(const std::string& text, std::size_t length);

// text without its last character, followed by the 5-digit add-on checksum of the rest.
std::string Barcode_AppendAddOn5Check(const std::string& text);

// Sum of the digits of a one- or two-digit text.
int Msi_SumOfDigits(const std::string& digits);

// Telepen mode choice for s.text: sets telepenStart, telepenStop, telepenSplit.
void Telepen_ChooseMode(EncodeState& s);
std::string Telepen_CheckChar(int sum);
std::string Telepen_BitsToWidths(const std::string& modules);

// Code 128 helpers; setCode names the active set (as EncodeState::code).
bool Code128_StartsWithDigitPair(const std::string& text);
bool Code128_NeedsSetA(const std::string& text, bool autoA);

// Table lookups: 1-based row of the one-byte text, or -1.
int Code39_IndexOf(const std::string& character);
int Code93_IndexOf(const std::string& character);
int Codabar_IndexOf(const std::string& character);

}  // namespace kv

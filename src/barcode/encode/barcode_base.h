// Digit and guard patterns and check-digit rules shared by the two barcode
// drawers (designer and printer). Holds no data.
#pragma once

#include <string>

namespace kv {

class BarcodeBase {
 public:
  virtual ~BarcodeBase() = default;

  // Seven module flags ("1" bar) of a digit in set 1 (left odd), 2 (left even)
  // or 3 (right); empty for another set number.
  virtual std::string EanDigitPattern0(int set) const;
  virtual std::string EanDigitPattern1(int set) const;
  virtual std::string EanDigitPattern2(int set) const;
  virtual std::string EanDigitPattern3(int set) const;
  virtual std::string EanDigitPattern4(int set) const;
  virtual std::string EanDigitPattern5(int set) const;
  virtual std::string EanDigitPattern6(int set) const;
  virtual std::string EanDigitPattern7(int set) const;
  virtual std::string EanDigitPattern8(int set) const;
  virtual std::string EanDigitPattern9(int set) const;
  virtual std::string EanNormalGuard() const;
  virtual std::string EanCentreGuard() const;
  // Check digit of text (the digits without it) for symbology code, or -1.
  virtual int CheckDigitForType(int code, const std::string& text) const;
  // Six UPC-E digits to the ten digits of the UPC-A body.
  virtual std::string UpcEToUpcA(const std::string& text) const;
  virtual int Ean13CheckDigit(const std::string& text) const;
  // Four bar flags then three space flags per Codabar character ("1" wide).
  virtual std::string CodabarPatterns(const std::string& text) const;
  // Keeps the box's centre and exchanges its width and height.
  virtual void SwapBoxAboutCentre(float& left, float& top, float& right, float& bottom) const;
  virtual std::string Code39Patterns(const std::string& text) const;
  // Nine element flags ("1" wide), bar first; empty for a character Code 39 lacks.
  virtual std::string Code39CharPattern(const std::string& character) const;
  virtual std::string Code39CheckChar(const std::string& text) const;
  virtual std::string Mod10CheckDigit(const std::string& text) const;
  virtual std::string UpuS10CheckDigit(const std::string& text) const;

 protected:
  std::string EanDigitPattern(int digit, int set) const;
};

}  // namespace kv

// Check-digit rules shared by the two barcode drawers (designer and
// printer). Holds no data.
#pragma once

#include <string>

namespace kv {

class BarcodeBase {
 public:
  virtual ~BarcodeBase() = default;

  // Check digit of text (the digits without it) for symbology code, or -1.
  virtual int CheckDigitForType(int code, const std::string& text) const;
  // Six UPC-E digits to the ten digits of the UPC-A body.
  virtual std::string UpcEToUpcA(const std::string& text) const;
  virtual int Ean13CheckDigit(const std::string& text) const;
  // Keeps the box's centre and exchanges its width and height.
  virtual void SwapBoxAboutCentre(float& left, float& top, float& right, float& bottom) const;
  virtual std::string Code39CheckChar(const std::string& text) const;
  virtual std::string Mod10CheckDigit(const std::string& text) const;
  virtual std::string UpuS10CheckDigit(const std::string& text) const;
};

}  // namespace kv

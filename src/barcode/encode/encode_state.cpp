#include "barcode/encode/encode_state.h"

namespace kv {

EncodeState& Encode_State() {
  static EncodeState state;
  return state;
}

}  // namespace kv

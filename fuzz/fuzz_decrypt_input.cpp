// The parser of what `strcrypt decrypt` reads: any bytes, no crash, and a list it accepts
// prints back to the same bytes.
#include <cstdlib>
#include <string_view>
#include <variant>

#include "core/result_reader.hpp"
#include "tests/support/independent_list.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto parsed = strcrypt::ParseListOrCodeLine(text);
  if (const auto* input = std::get_if<strcrypt::ParsedResult>(&parsed)) {
    const auto again =
        strcrypt::ParseByteList(strcrypt::test::IndependentByteList(input->data.View()));
    if (std::get<strcrypt::ParsedResult>(again).data != input->data) std::abort();
  }
  return 0;
}

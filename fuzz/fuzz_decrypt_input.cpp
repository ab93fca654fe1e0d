// The parser of what `strcrypt decrypt` reads: any bytes, no crash, a list it accepts prints
// back to the same bytes, and the text read in pieces (as strcrypt reads its input) gives
// exactly what the whole text gives.
#include <cstdlib>
#include <string_view>
#include <variant>

#include "core/result_reader.hpp"
#include "tests/support/independent_list.hpp"

namespace {

bool SameOutcome(const strcrypt::ParseOutcome& a, const strcrypt::ParseOutcome& b) {
  if (a.index() != b.index()) return false;
  if (const auto* error = std::get_if<strcrypt::ParseError>(&a)) {
    const auto& other = std::get<strcrypt::ParseError>(b);
    return error->message == other.message && error->unrecognised == other.unrecognised;
  }
  const auto& result = std::get<strcrypt::ParsedResult>(a);
  const auto& other = std::get<strcrypt::ParsedResult>(b);
  return result.data == other.data && result.password == other.password &&
         result.kind == other.kind;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte chooses the size of the pieces.
  const std::size_t piece = std::size_t{data[0]} % 16 + 1;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  const auto parsed = strcrypt::ParseListOrCodeLine(text);
  strcrypt::ResultReader reader(strcrypt::ResultForm::kEither);
  for (std::size_t start = 0; start < text.size(); start += piece) {
    reader.Feed(text.substr(start, piece));
  }
  if (!SameOutcome(reader.Finish(), parsed)) std::abort();
  if (const auto* input = std::get_if<strcrypt::ParsedResult>(&parsed)) {
    const auto again =
        strcrypt::ParseByteList(strcrypt::test::IndependentByteList(input->data.View()));
    if (std::get<strcrypt::ParsedResult>(again).data != input->data) std::abort();
  }
  return 0;
}

// The byte list and the code line as formatted for any result and password, read back by
// their parsers beside them: they must recover exactly what was formatted.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <variant>

#include "core/result_reader.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const auto kind = input.ConsumeIntegral<strcrypt::CipherKind>();
  const strcrypt::Text password = strcrypt::Text::FromBytes(input.ConsumeRandomLengthString(64));
  const std::string bytes = input.ConsumeRemainingBytesAsString();

  const strcrypt::Text list = strcrypt::FormatByteList(bytes);
  const auto parsed_list = strcrypt::ParseByteList(list.View());
  const auto* from_list = std::get_if<strcrypt::ParsedResult>(&parsed_list);
  if (from_list == nullptr || from_list->data.View() != bytes) std::abort();

  const strcrypt::Text line =
      strcrypt::FormatCodeLine(strcrypt::kEncryptCodeLineHead, list, password, kind);
  const auto parsed_line = strcrypt::ParseCodeLine(line.View());
  // A password that holds the end of a code line (" ))") may hold what reads as the end of one
  // code line and the start of another: the reader then says that the input holds more than
  // one, which is as far as such an input can be read.
  const auto* several = std::get_if<strcrypt::ParseError>(&parsed_line);
  if (several != nullptr && several->several &&
      password.View().find(strcrypt::kCodeLineTail) != std::string_view::npos) {
    return 0;
  }
  const auto* from_line = std::get_if<strcrypt::ParsedResult>(&parsed_line);
  if (from_line == nullptr || from_line->data.View() != bytes || from_line->password != password ||
      from_line->kind != kind) {
    std::abort();
  }
  return 0;
}

#pragma once

#include <string_view>

#include "cli/command_context.hpp"
#include "cli/line_output.hpp"
#include "core/data_cipher.hpp"
#include "core/values.hpp"

namespace strcrypt::cli {

// Refuses -f raw to a terminal, where raw bytes would show as garbage or act as control
// sequences, unless --force.
void CheckOutputFitsFormat(const CommandContext& context);

// Whether -f chose a format written as the result comes (raw, list or code), rather than one
// that needs the whole result first (text ends at the result's first zero byte, and all
// starts with the text).
bool WritesAsResultComes(const CommandContext& context);

// A result in one of those formats, written as it comes: the code line's head with the first
// result byte, then the result's bytes (or their list entries) as they are added, then the end
// of the line. A run that fails before its first byte has written nothing.
class ResultWriter {
 public:
  ResultWriter(const CommandContext& context, CipherKind kind, std::string_view head,
               const Text& password);

  void Add(std::string_view result);
  void Finish();

 private:
  void WriteHeadOnce();

  const CommandContext& context_;
  CipherKind kind_;
  std::string_view head_;
  bool head_written_ = false;
  const Text& password_;
  ByteListWriter list_;
};

// The result the window's three boxes would show, in the format -f chose: `head` starts the
// code line, which carries `password` and `kind`.
void PrintResult(const CommandContext& context, const ByteString& result, CipherKind kind,
                 std::string_view head, const Text& password);

}  // namespace strcrypt::cli

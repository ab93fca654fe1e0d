#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "cli/gbk_boundary.hpp"
#include "core/source_scanner.hpp"

namespace strcrypt::cli {

// A find of `strcrypt scan` as it is reported: where it is, how it is hidden, and what it
// hides or why that cannot be told.
struct ScanReport {
  std::string path;  // as the walk shows it, in the terminal's encoding
  const SourceFind& find;
  std::optional<CipherKind> kind;  // the find's own, or -a's for a bare list
  std::optional<Text> password;    // GBK: the find's own, or the one given for a bare list
  std::optional<Text> text;        // GBK: what it decrypts to; none when it does not
  std::string fault;               // why it does not
};

// "PATH:LINE:COLUMN: TEXT" and a line feed, as grep -n and compilers write places, the text
// on one line as -f all shows it.
std::string TextLine(const ScanReport& report, const GbkBoundary& boundary);

// "PATH:LINE:COLUMN: FORM: WHY", the message of a find that does not decrypt.
std::string FaultMessage(const ScanReport& report);

// One JSON object on one line, and a line feed (JSON Lines), in UTF-8 whatever the terminal's
// `encoding`: path, line, column, kind, algorithm, password, and text or error. Bytes that
// are no character of their encoding become U+FFFD.
std::string JsonLine(const ScanReport& report, std::string_view encoding);

// The name -f gives each form ("code", "c", "python", "javascript"), "list" for a bare list.
std::string_view KindName(HiddenForm form);

}  // namespace strcrypt::cli

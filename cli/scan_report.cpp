/*
 * Turns one find of the scan command into text for the user: a grep-style "PATH:LINE:COLUMN:"
 * line, a fault message, or one JSON Lines object. The JSON path is always UTF-8, whatever the
 * terminal's encoding. The path goes from the terminal's encoding to UTF-8 through GBK, or is
 * repaired when the terminal is UTF-8. The GBK password and text are decoded to UTF-8, and
 * JsonString then escapes the result.
 */
#include "cli/scan_report.hpp"

#include "codec/encoding_names.hpp"
#include "codec/gbk_codec.hpp"
#include "codec/utf8.hpp"

namespace strcrypt::cli {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

std::string Place(const ScanReport& report) {
  return OneLineMessage(report.path) + ":" + std::to_string(report.find.line) + ":" +
         std::to_string(report.find.column) + ":";
}

// UTF-8 `bytes` with every byte that starts no valid character replaced.
std::string RepairedUtf8(std::string_view bytes) {
  std::string text;
  const auto* at = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* const end = at + bytes.size();
  while (at < end) {
    const std::size_t length = Utf8SequenceLength(*at);
    // A byte counts as a start only when its length is nonzero and that many bytes remain, so a
    // three-byte lead in the last byte is replaced.
    bool valid = length > 0 && static_cast<std::size_t>(end - at) >= length;
    for (std::size_t k = 1; valid && k < length; ++k) {
      // The second byte is checked together with the lead byte; later bytes only need to be
      // continuation bytes.
      valid = k == 1 ? IsValidUtf8Second(at[0], at[1]) : IsUtf8Continuation(at[k]);
    }
    if (valid) {
      text.append(reinterpret_cast<const char*>(at), length);
      at += length;
    } else {
      text.append(kReplacement);
      // Advancing a single byte lets the next byte start afresh, so "\xE4" followed by "A" yields
      // U+FFFD and then "A", and no good character is lost.
      ++at;
    }
  }
  return text;
}

// A name in the terminal's encoding, in UTF-8.
std::string WordsInUtf8(std::string_view words, std::string_view encoding) {
  if (IsUtf8Name(encoding)) return RepairedUtf8(words);
  // Characters GBK cannot hold become '?'. If decoding to UTF-8 fails, the path comes out as the
  // empty string.
  const GbkEncoding gbk = EncodeToGbk(words, encoding, OnUnencodable::kQuestionMark);
  return DecodeFromGbk(gbk.bytes, "UTF-8").value_or(std::string());
}

std::string GbkInUtf8(const Text& gbk) {
  return DecodeFromGbk(gbk.View(), "UTF-8").value_or(std::string());
}

// A JSON string of UTF-8 `text`.
std::string JsonString(std::string_view text) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string json = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '"':
        json += "\\\"";
        break;
      case '\\':
        json += "\\\\";
        break;
      case '\n':
        json += "\\n";
        break;
      case '\r':
        json += "\\r";
        break;
      case '\t':
        json += "\\t";
        break;
      default:
        if (byte < 0x20 || byte == 0x7F) {
          json += "\\u00";
          json += kDigits[byte >> 4];
          json += kDigits[byte & 15];
        } else {
          json += c;
        }
    }
  }
  return json + "\"";
}

}  // namespace

std::string_view KindName(HiddenForm form) {
  switch (form) {
    case HiddenForm::kCodeLine:
      return "code";
    case HiddenForm::kC:
      return "c";
    case HiddenForm::kPython:
      return "python";
    case HiddenForm::kJavaScript:
      return "javascript";
    case HiddenForm::kByteList:
      // Leaving the switch lets kByteList, and any value outside the enumerators, fall through to
      // "list".
      break;
  }
  return "list";
}

std::string TextLine(const ScanReport& report, const GbkBoundary& boundary) {
  return Place(report) + " " + boundary.ShownOnOneLine(report.text->View()) + "\n";
}

std::string FaultMessage(const ScanReport& report) {
  return Place(report) + " " + std::string(FormName(report.find.form)) + ": " + report.fault;
}

std::string JsonLine(const ScanReport& report, std::string_view encoding) {
  std::string line = "{\"path\":" + JsonString(WordsInUtf8(report.path, encoding)) +
                     ",\"line\":" + std::to_string(report.find.line) +
                     ",\"column\":" + std::to_string(report.find.column) +
                     ",\"kind\":" + JsonString(KindName(report.find.form)) + ",\"algorithm\":";
  // The algorithm is null when the report carries no cipher kind.
  line += report.kind ? JsonString(SelectsRc4(*report.kind) ? "rc4" : "des") : "null";
  line += ",\"password\":";
  line += report.password ? JsonString(GbkInUtf8(*report.password)) : "null";
  // An object carries "text" when the find decrypted and "error" with the fault otherwise, never
  // both.
  if (report.text) {
    line += ",\"text\":" + JsonString(GbkInUtf8(*report.text));
  } else {
    line += ",\"error\":" + JsonString(report.fault);
  }
  return line + "}\n";
}

}  // namespace strcrypt::cli

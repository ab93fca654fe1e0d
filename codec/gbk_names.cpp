#include <algorithm>
#include <cctype>
#include <string>

#include "codec/encoding_names.hpp"
#include "codec/gbk_codec.hpp"

namespace strcrypt {
namespace {

// The encodings the command line accepts, the same on every system: the character sets of
// the ASCII-compatible locales that glibc ships and that Windows has a code page for. A name
// is compared in capitals without "-", "_" and " ", so "utf8", "UTF-8" and "utf_8" are one.
// Windows reads GB2312 as code page 936, a superset, as its own charset names do; Wine has
// no code page 54936, so GB18030 is unknown there.
struct NamedEncoding {
  std::string_view name;
  OutsideEncoding encoding;
};

constexpr NamedEncoding kOutsideEncodings[] = {
    {"GB18030", {"GB18030", 54936}},
    {"GB2312", {"GB2312", 936}},
    {"EUCCN", {"GB2312", 936}},
    {"BIG5", {"BIG5", 950}},
    {"EUCJP", {"EUC-JP", 20932}},
    {"SHIFTJIS", {"SHIFT_JIS", 932}},
    {"SJIS", {"SHIFT_JIS", 932}},
    {"EUCKR", {"EUC-KR", 949}},
    {"ASCII", {"ASCII", 20127}},
    {"USASCII", {"ASCII", 20127}},
    {"ANSIX3.41968", {"ASCII", 20127}},
    {"LATIN1", {"ISO-8859-1", 28591}},
    {"ISO88591", {"ISO-8859-1", 28591}},
    {"ISO88592", {"ISO-8859-2", 28592}},
    {"ISO88593", {"ISO-8859-3", 28593}},
    {"ISO88594", {"ISO-8859-4", 28594}},
    {"ISO88595", {"ISO-8859-5", 28595}},
    {"ISO88596", {"ISO-8859-6", 28596}},
    {"ISO88597", {"ISO-8859-7", 28597}},
    {"ISO88598", {"ISO-8859-8", 28598}},
    {"ISO88599", {"ISO-8859-9", 28599}},
    {"ISO885913", {"ISO-8859-13", 28603}},
    {"ISO885915", {"ISO-8859-15", 28605}},
    {"KOI8R", {"KOI8-R", 20866}},
    {"KOI8U", {"KOI8-U", 21866}},
    {"TIS620", {"TIS-620", 874}},
    {"CP1250", {"CP1250", 1250}},
    {"CP1251", {"CP1251", 1251}},
    {"CP1252", {"CP1252", 1252}},
    {"CP1253", {"CP1253", 1253}},
    {"CP1254", {"CP1254", 1254}},
    {"CP1255", {"CP1255", 1255}},
    {"CP1256", {"CP1256", 1256}},
    {"CP1257", {"CP1257", 1257}},
    {"CP1258", {"CP1258", 1258}},
    {"WINDOWS1250", {"CP1250", 1250}},
    {"WINDOWS1251", {"CP1251", 1251}},
    {"WINDOWS1252", {"CP1252", 1252}},
    {"WINDOWS1253", {"CP1253", 1253}},
    {"WINDOWS1254", {"CP1254", 1254}},
    {"WINDOWS1255", {"CP1255", 1255}},
    {"WINDOWS1256", {"CP1256", 1256}},
    {"WINDOWS1257", {"CP1257", 1257}},
    {"WINDOWS1258", {"CP1258", 1258}},
};

// Well-known encodings that do not write ASCII as ASCII, by their usual names: none of them
// converts, and a user who names one is told why rather than that it is unknown.
constexpr std::string_view kAsciiIncompatible[] = {
    "UTF16",      "UTF16LE",    "UTF16BE",   "UTF32",        "UTF32LE",   "UTF32BE",
    "UCS2",       "UCS2LE",     "UCS2BE",    "UCS4",         "UCS4LE",    "UCS4BE",
    "UTF7",       "UNICODE",    "ISO2022CN", "ISO2022CNEXT", "ISO2022JP", "ISO2022JP1",
    "ISO2022JP2", "ISO2022JP3", "ISO2022KR", "HZ",           "HZGB2312",
};

std::string Key(std::string_view encoding) {
  std::string key;
  for (const char c : encoding) {
    if (c != '-' && c != '_' && c != ' ') {
      key.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    }
  }
  return key;
}

}  // namespace

bool IsGbkName(std::string_view encoding) {
  const std::string key = Key(encoding);
  return key == "GBK" || key == "CP936" || key == "MS936" || key == "WINDOWS936";
}

bool IsUtf8Name(std::string_view encoding) { return Key(encoding) == "UTF8"; }

bool IsAsciiIncompatibleName(std::string_view encoding) {
  const std::string key = Key(encoding);
  return std::find(std::begin(kAsciiIncompatible), std::end(kAsciiIncompatible), key) !=
         std::end(kAsciiIncompatible);
}

const OutsideEncoding* FindOutsideEncoding(std::string_view encoding) {
  const std::string key = Key(encoding);
  const auto* found = std::find_if(std::begin(kOutsideEncodings), std::end(kOutsideEncodings),
                                   [&](const NamedEncoding& named) { return named.name == key; });
  return found == std::end(kOutsideEncodings) ? nullptr : &found->encoding;
}

}  // namespace strcrypt

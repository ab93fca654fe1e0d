/*
 * Turns a ParseError, or the position of a character GBK cannot encode, into one Chinese message
 * for the page. Both public functions start with the same fixed lead-in. ChineseParseError then
 * appends a text chosen by the fault kind and a suffix chosen by the fault place, and each
 * ParseError field is read only by the cases that need it. Every literal is raw GBK bytes, so the
 * whole result is GBK and not UTF-8.
 */
#include "web/pasted_messages.hpp"

#include <string_view>

namespace strcrypt::web {
namespace {

// "未能解密粘贴的内容："
constexpr std::string_view kCannotDecrypt =
    "\xCE\xB4\xC4\xDC\xBD\xE2\xC3\xDC\xD5\xB3\xCC\xF9\xB5\xC4\xC4\xDA\xC8\xDD\xA3\xBA";

// "第 N 项" followed by `after`.
std::string Entry(const ParseError& error, std::string_view after) {
  // "第 "
  return "\xB5\xDA " + std::to_string(error.entry) + std::string(after);
}

// Only the entry cases read error.entry, and only kEntryAbove255 and kAlgorithmNotNumber read
// error.text, which is spliced in unchanged between fixed GBK pieces.
std::string Fault(const ParseError& error) {
  switch (error.fault) {
    case ParseFault::kListStart:
      // "字节集应以“{”开头"
      return "\xD7\xD6\xBD\xDA\xBC\xAF\xD3\xA6\xD2\xD4\xA1\xB0{\xA1\xB1\xBF\xAA\xCD\xB7";
    case ParseFault::kEntryNotNumber:
      // " 项不是数字"
      return Entry(error, " \xCF\xEE\xB2\xBB\xCA\xC7\xCA\xFD\xD7\xD6");
    // For entry 3 and text "300", Entry gives the prefix bytes, "3" and the after text. "300" and
    // the closing bytes are then appended.
    case ParseFault::kEntryAbove255:
      // " 项（", digits, "）大于 255"
      return Entry(error, " \xCF\xEE\xA3\xA8") + error.text + "\xA3\xA9\xB4\xF3\xD3\xDA 255";
    case ParseFault::kAfterEntry:
      // " 项之后应为“,”或“}”"
      return Entry(error,
                   " \xCF\xEE\xD6\xAE\xBA\xF3\xD3\xA6\xCE\xAA\xA1\xB0,\xA1\xB1\xBB\xF2\xA1"
                   "\xB0}\xA1\xB1");
    case ParseFault::kAfterList:
      // "字节集之后还有多余的内容"
      return "\xD7\xD6\xBD\xDA\xBC\xAF\xD6\xAE\xBA\xF3\xBB\xB9\xD3\xD0\xB6\xE0\xD3\xE0\xB5\xC4\xC4"
             "\xDA\xC8\xDD";
    case ParseFault::kAfterLineList:
      // "代码行中字节集之后应为“,”"
      return "\xB4\xFA\xC2\xEB\xD0\xD0\xD6\xD0\xD7\xD6\xBD\xDA\xBC\xAF\xD6\xAE\xBA\xF3\xD3\xA6\xCE"
             "\xAA\xA1\xB0,\xA1\xB1";
    case ParseFault::kDecryptionLine:
      // "这是解密得到的代码行：它加密其中的字节集，没有可解密的内容"
      return "\xD5\xE2\xCA\xC7\xBD\xE2\xC3\xDC\xB5\xC3\xB5\xBD\xB5\xC4\xB4\xFA\xC2\xEB\xD0\xD0\xA3"
             "\xBA\xCB\xFC\xBC\xD3\xC3\xDC\xC6\xE4\xD6\xD0\xB5\xC4\xD7\xD6\xBD\xDA\xBC\xAF\xA3\xAC"
             "\xC3\xBB\xD3\xD0\xBF\xC9\xBD\xE2\xC3\xDC\xB5\xC4\xC4\xDA\xC8\xDD";
    case ParseFault::kNotACodeLine:
      // "不是加密得到的代码行"
      return "\xB2\xBB\xCA\xC7\xBC\xD3\xC3\xDC\xB5\xC3\xB5\xBD\xB5\xC4\xB4\xFA\xC2\xEB\xD0\xD0";
    case ParseFault::kNeither:
      // "既不是字节集（如 {12,0,255}），也不是加密得到的代码行"
      return "\xBC\xC8\xB2\xBB\xCA\xC7\xD7\xD6\xBD\xDA\xBC\xAF\xA3\xA8\xC8\xE7 {12,0,255}\xA3\xA9"
             "\xA3\xAC\xD2\xB2\xB2\xBB\xCA\xC7\xBC\xD3\xC3\xDC\xB5\xC3\xB5\xBD\xB5\xC4\xB4\xFA\xC2"
             "\xEB\xD0\xD0";
    case ParseFault::kNoTail:
      // "代码行不以“ ))”结尾"
      return "\xB4\xFA\xC2\xEB\xD0\xD0\xB2\xBB\xD2\xD4\xA1\xB0 ))\xA1\xB1\xBD\xE1\xCE\xB2";
    case ParseFault::kNoAlgorithm:
      // "代码行中没有算法编号"
      return "\xB4\xFA\xC2\xEB\xD0\xD0\xD6\xD0\xC3\xBB\xD3\xD0\xCB\xE3\xB7\xA8\xB1\xE0\xBA\xC5";
    case ParseFault::kAlgorithmNotNumber:
      // "代码行中的算法编号“", the text, "”不是数字"
      return "\xB4\xFA\xC2\xEB\xD0\xD0\xD6\xD0\xB5\xC4\xCB\xE3\xB7\xA8\xB1\xE0\xBA\xC5\xA1\xB0" +
             error.text + "\xA1\xB1\xB2\xBB\xCA\xC7\xCA\xFD\xD7\xD6";
    case ParseFault::kSecondResult:
      // "内容含有不止一个字节集或代码行"
      return "\xC4\xDA\xC8\xDD\xBA\xAC\xD3\xD0\xB2\xBB\xD6\xB9\xD2\xBB\xB8\xF6\xD7\xD6\xBD\xDA\xBC"
             "\xAF\xBB\xF2\xB4\xFA\xC2\xEB\xD0\xD0";
    case ParseFault::kPasswordZeroByte:
      // "代码行中的密码含有零字节"
      return "\xB4\xFA\xC2\xEB\xD0\xD0\xD6\xD0\xB5\xC4\xC3\xDC\xC2\xEB\xBA\xAC\xD3\xD0\xC1\xE3\xD7"
             "\xD6\xBD\xDA";
  }
  // This is reached only if fault holds a value that no case lists, such as an integer cast to
  // ParseFault. The fault part of the message is then empty.
  return {};
}

// Picks a suffix that tells where the fault lies. error.character is read only for kCharacter.
std::string Place(const ParseError& error) {
  switch (error.place) {
    case FaultPlace::kCharacter:
      // "（第 N 个字符）"
      return "\xA3\xA8\xB5\xDA " + std::to_string(error.character) +
             " \xB8\xF6\xD7\xD6\xB7\xFB\xA3\xA9";
    case FaultPlace::kEnd:
      // "（在末尾）"
      return "\xA3\xA8\xD4\xDA\xC4\xA9\xCE\xB2\xA3\xA9";
    // kNone adds nothing, so the message ends right after the fault text.
    case FaultPlace::kNone:
      break;
  }
  return {};
}

}  // namespace

// The order is lead-in, then fault, then place, so the place suffix always follows the fault it
// locates.
std::string ChineseParseError(const ParseError& error) {
  return std::string(kCannotDecrypt) + Fault(error) + Place(error);
}

// position is printed exactly as passed, with no adjustment. Callers therefore pass the 1-based
// count the header describes.
std::string ChineseUnencodable(std::size_t position) {
  // "第 N 个字符无法用 GBK 表示"
  return std::string(kCannotDecrypt) + "\xB5\xDA " + std::to_string(position) +
         " \xB8\xF6\xD7\xD6\xB7\xFB\xCE\xDE\xB7\xA8\xD3\xC3 GBK \xB1\xED\xCA\xBE";
}

}  // namespace strcrypt::web

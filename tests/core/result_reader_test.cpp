#include "core/result_reader.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <variant>

namespace strcrypt {
namespace {

const std::string kHead(kEncryptCodeLineHead);

ParseOutcome ReadInPieces(ResultForm form, std::string_view text, std::size_t piece_size) {
  ResultReader reader(form);
  for (std::size_t start = 0; start < text.size(); start += piece_size) {
    reader.Feed(text.substr(start, piece_size));
  }
  return reader.Finish();
}

ParseOutcome ReadCutAt(ResultForm form, std::string_view text, std::size_t cut) {
  ResultReader reader(form);
  reader.Feed(text.substr(0, cut));
  reader.Feed(text.substr(cut));
  return reader.Finish();
}

// Everything an outcome says, so that two outcomes compare as wholes.
std::string Described(const ParseOutcome& outcome) {
  if (const auto* error = std::get_if<ParseError>(&outcome)) {
    return "error: " + error->message + (error->unrecognised ? " (unrecognised)" : "");
  }
  const auto& result = std::get<ParsedResult>(outcome);
  std::string text = "bytes: " + std::string(result.data.View());
  if (result.password) text += " password: " + std::string(result.password->View());
  if (result.kind) text += " kind: " + std::to_string(*result.kind);
  return text;
}

// Where a reader is told the text's end, and where a piece ends, must not change what it
// reads: the messages of a whole text are the ones the user sees for a text read in pieces.
TEST(ResultReader, PiecesCutAnywhereReadAsTheWholeText) {
  const std::string texts[] = {
      "{12,0,255}",
      "  {\r\n 12 ,\t0,\n255 }\n",
      "{ }",
      "{1,256}",
      "{1,0000000000000000000000012}",
      "{1,99999999999999999999}",
      "12,3}",
      "{1,,2}",
      "{1 2}",
      "{1,2  \n",
      "{1}  x",
      "   ",
      "",
      kHead + "{1,2},pw,1 ))",
      " \n" + kHead + " {3} ,a, b (c),,2 ))  \n",
      kHead + "{3},a, b (c),,2 ))\t ",
      kHead + "{1},pw,1 ))x",
      kHead + "{1},pw,1 ))\n" + kHead + "{2},pw,1 ))",
      "{1}\n{2}",
      kHead + "{1},pw,x ))",
      kHead + "{1}pw,1 ))",
      kHead + "{1},pw",
      kHead + "  ",
      kHead.substr(0, 9) + " ",
      std::string(kDecryptCodeLineHead) + "{1},pw,1 ))",
      "print(1)",
  };
  for (const ResultForm form :
       {ResultForm::kByteList, ResultForm::kCodeLine, ResultForm::kEither}) {
    for (const std::string& text : texts) {
      const std::string whole = Described(ReadInPieces(form, text, text.size() + 1));
      EXPECT_EQ(Described(ReadInPieces(form, text, 1)), whole) << text;
      for (std::size_t cut = 0; cut <= text.size(); ++cut) {
        EXPECT_EQ(Described(ReadCutAt(form, text, cut)), whole) << text << " cut at " << cut;
      }
    }
  }
}

// Places in a code line count from its first byte after the blanks before it; a text that ends
// in blanks ends where they start.
TEST(ResultReader, SaysWhereACodeLineIsWrong) {
  const std::pair<std::string, std::string> cases[] = {
      {"  " + kHead + "{1,x},p,1 ))", "entry 2 is not a number at character 17"},
      {kHead + "{1} ,p,1 ))", "expected ',' after the byte list at character 15"},
      {kHead + "{1}  \n", "expected ',' after the byte list at the end of the input"},
      {kHead + "{1,2   \n", "expected ',' or '}' after entry 2 at the end of the input"},
      {kHead, "a byte list must start with '{' at the end of the input"},
      {kHead + "[1]", "a byte list must start with '{' at character 12"},
      {"{1}", "not a code line printed by encryption"},
      {"", "not a code line printed by encryption"},
  };
  for (const auto& [line, message] : cases) {
    const ParseOutcome parsed = ReadInPieces(ResultForm::kCodeLine, line, 3);
    ASSERT_TRUE(std::holds_alternative<ParseError>(parsed)) << line;
    EXPECT_EQ(std::get<ParseError>(parsed).message, message) << line;
  }
}

// A message quotes a short piece of the input and says where it is: a number or a password
// of megabytes does not make a message of megabytes. The quote keeps its GBK bytes.
TEST(ResultReader, AMessageQuotesAShortPieceOfTheInput) {
  const std::string ellipsis = "\xA1\xAD";  // …
  std::string zhong_50;
  for (int i = 0; i < 50; ++i) zhong_50 += "\xD6\xD0";  // 中
  const std::pair<std::string, std::string> cases[] = {
      {"{" + std::string(10 << 20, '9') + "}",
       "entry 1 (" + std::string(40, '9') + ellipsis + ") is above 255 at character 2"},
      {kHead + "{1},p,\xD6\xD0 ))",
       "the algorithm number \"\xD6\xD0\" is not a number at character 18"},
      {kHead + "{1},p," + zhong_50 + " ))", "the algorithm number \"" + zhong_50.substr(0, 80) +
                                                ellipsis + "\" is not a number at character 18"},
  };
  for (const auto& [text, message] : cases) {
    const ParseOutcome parsed = ReadInPieces(ResultForm::kEither, text, 65536);
    ASSERT_TRUE(std::holds_alternative<ParseError>(parsed)) << text.substr(0, 60);
    EXPECT_EQ(std::get<ParseError>(parsed).message, message);
  }
}

// A second list or code line after the first is named as such, not read as part of the first
// line's password (which made a wrong password of it), whether a line break, blanks or nothing
// joins them; a password with a line break stays one. Places count characters from the start.
TEST(ResultReader, TellsASecondListOrCodeLine) {
  const std::string line = kHead + "{1},p,1 ))";
  const std::pair<std::string, std::string> several[] = {
      {"{1,2}\n{3}", " at character 7"},
      {"{1,2}{3}", " at character 6"},
      {line + "\n" + line + "\n", " at character 23"},
      {line + " \r\n  {2}", " at character 27"},
      {"  " + line + "\n" + std::string(kDecryptCodeLineHead) + "{2},p,1 ))", " at character 25"},
      // Joined on one line, with blanks or none.
      {line + line, " at character 22"},
      {line + " \t" + line, " at character 24"},
      {line + "{3}", " at character 22"},
      {line + std::string(kDecryptCodeLineHead) + "{2},p,1 ))", " at character 22"},
  };
  for (const auto& [text, where] : several) {
    const ParseOutcome parsed = ReadInPieces(ResultForm::kEither, text, 5);
    ASSERT_TRUE(std::holds_alternative<ParseError>(parsed)) << text;
    const ParseError& error = std::get<ParseError>(parsed);
    EXPECT_TRUE(error.several) << text;
    EXPECT_EQ(error.message,
              "the input holds more than one list or code line: another starts" + where);
  }
  const ParseOutcome one = ReadInPieces(ResultForm::kEither, kHead + "{1},a\n{b,1 ))", 5);
  ASSERT_TRUE(std::holds_alternative<ParsedResult>(one)) << Described(one);
  EXPECT_EQ(std::get<ParsedResult>(one).password->View(), "a\n{b");
}

TEST(ResultReader, ALongListInSmallPiecesGivesBackItsBytes) {
  std::mt19937 random(16);
  std::string bytes(200000, '\0');
  for (char& byte : bytes) byte = static_cast<char>(random() & 0xFF);
  const Text list = FormatByteList(bytes);
  const std::string line = kHead + std::string(list.View()) + ",pass word,2 ))\r\n";
  for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{65536}}) {
    const ParseOutcome parsed = ReadInPieces(ResultForm::kEither, line, piece);
    ASSERT_TRUE(std::holds_alternative<ParsedResult>(parsed)) << Described(parsed);
    const auto& result = std::get<ParsedResult>(parsed);
    EXPECT_EQ(result.data.View(), bytes);
    EXPECT_EQ(result.password->View(), "pass word");
    EXPECT_EQ(result.kind, kRc4Kind);
  }
}

// A reader of lists inside other text goes on where a list went wrong, and takes a comma after
// the last entry where source code may have one.
TEST(ResultReader, SaysWhereItStoppedAndTakesALastCommaWhenAsked) {
  const struct {
    std::string text;
    // Bytes read before the one that showed it wrong (an entry above 255 shows at the byte
    // after it); all of them for a list.
    std::size_t used;
  } cases[] = {{"{1,2} ", 6}, {"{1, x}", 4}, {"{1 2}", 3}, {"{1,999,{2}}", 6}, {"{{1}}", 1}};
  for (const auto& test : cases) {
    for (const std::size_t piece : {std::size_t{1}, std::size_t{3}, test.text.size()}) {
      ResultReader reader(ResultForm::kByteList);
      for (std::size_t at = 0; at < test.text.size(); at += piece) {
        reader.Feed(std::string_view(test.text).substr(at, piece));
      }
      EXPECT_EQ(reader.Used(), test.used) << test.text << " in pieces of " << piece;
    }
  }
  for (const auto last_comma :
       {ResultReader::LastComma::kRefused, ResultReader::LastComma::kTaken}) {
    ResultReader reader(ResultForm::kByteList, last_comma);
    reader.Feed("{104,105,\n}");
    const ParseOutcome parsed = reader.Finish();
    if (last_comma == ResultReader::LastComma::kTaken) {
      ASSERT_TRUE(std::holds_alternative<ParsedResult>(parsed)) << Described(parsed);
      EXPECT_EQ(std::get<ParsedResult>(parsed).data.View(), "hi");
    } else {
      EXPECT_EQ(Described(parsed), "error: entry 3 is not a number at character 11");
    }
  }
  EXPECT_FALSE(std::holds_alternative<ParsedResult>(
      ParseByteList("{,}")));  // a comma needs an entry before it all the same
}

}  // namespace
}  // namespace strcrypt

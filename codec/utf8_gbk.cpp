#include "codec/utf8_gbk.hpp"

#include <cstdint>
#include <cstring>

#include "codec/gbk_table.hpp"
#include "codec/utf8.hpp"

namespace strcrypt {
namespace {

// Pieces are converted in blocks of this size, so that the room made in the output ahead of
// each block stays small, whatever the size of the piece.
constexpr std::size_t kBlock = std::size_t{1} << 14;

// At most a GBK byte for each UTF-8 byte: ASCII 1 for 1, a character of 2, 3 or 4 UTF-8
// bytes 1 or 2 GBK bytes (or one question mark).
constexpr std::size_t kMaxGbkPerUtf8Byte = 1;
// At most three UTF-8 bytes for each GBK byte: the euro sign 0x80 and U+FFFD both take three.
constexpr std::size_t kMaxUtf8PerGbkByte = 3;

constexpr char32_t kReplacement = U'\uFFFD';

char* PutUtf8(char32_t character, char* target) {
  if (character < 0x800) {
    *target++ = static_cast<char>(0xC0 | character >> 6);
  } else {
    *target++ = static_cast<char>(0xE0 | character >> 12);
    *target++ = static_cast<char>(0x80 | (character >> 6 & 0x3F));
  }
  *target++ = static_cast<char>(0x80 | (character & 0x3F));
  return target;
}

// Makes room for `size` more bytes at the end of `out`; returns where they start.
char* Extend(std::string& out, std::size_t size) {
  const std::size_t start = out.size();
  out.resize(start + size);
  return out.data() + start;
}

void Trim(std::string& out, const char* end) {
  out.resize(static_cast<std::size_t>(end - out.data()));
}

}  // namespace

const std::size_t GbkToUtf8::kHeadroom = (kBlock + 1) * kMaxUtf8PerGbkByte;

bool Utf8ToGbk::Feed(std::string_view utf8, std::string& gbk) {
  while (!utf8.empty() && !error_) {
    const std::string_view block = utf8.substr(0, kBlock);
    FeedBlock(block, gbk);
    utf8.remove_prefix(block.size());
  }
  return !error_;
}

bool Utf8ToGbk::Finish() {
  if (!error_ && pending_size_ > 0) Fail(GbkEncodeError::Kind::kInvalidInput, 0);
  return !error_;
}

void Utf8ToGbk::FeedBlock(std::string_view utf8, std::string& gbk) {
  char* target = Extend(gbk, (pending_size_ + utf8.size()) * kMaxGbkPerUtf8Byte);
  bool going = CompletePending(utf8, target);
  const auto* at = reinterpret_cast<const unsigned char*>(utf8.data());
  const auto* const end = at + utf8.size();
  while (going && at < end) {
    if (*at < 0x80) {
      const std::size_t run =
          AsciiRun(reinterpret_cast<const char*>(at), utf8.data() + utf8.size());
      std::memcpy(target, at, run);
      target += run;
      at += run;
      characters_ += run;
      continue;
    }
    const std::size_t length = Utf8SequenceLength(*at);
    const std::size_t available = static_cast<std::size_t>(end - at);
    if (!IsValidUtf8Start(at, available < length ? available : length, length)) {
      going = Fail(GbkEncodeError::Kind::kInvalidInput, 0);
    } else if (available < length) {
      std::memcpy(pending_, at, available);
      pending_size_ = available;
      at = end;
    } else {
      going = Put(Utf8CodePoint(at, length), target);
      at += length;
    }
  }
  Trim(gbk, target);
}

// Adds the first bytes of `utf8` to the character the last piece cut, and converts it once
// it is whole.
bool Utf8ToGbk::CompletePending(std::string_view& utf8, char*& target) {
  if (pending_size_ == 0) return true;
  const auto* pending = reinterpret_cast<const unsigned char*>(pending_);
  const std::size_t length = Utf8SequenceLength(pending[0]);
  while (pending_size_ < length && !utf8.empty()) {
    pending_[pending_size_++] = utf8.front();
    utf8.remove_prefix(1);
    if (!IsValidUtf8Start(pending, pending_size_, length)) {
      return Fail(GbkEncodeError::Kind::kInvalidInput, 0);
    }
  }
  if (pending_size_ < length) return true;
  pending_size_ = 0;
  return Put(Utf8CodePoint(pending, length), target);
}

bool Utf8ToGbk::Put(char32_t character, char*& target) {
  const std::uint16_t code = GbkCode(character);
  if (code == 0) {
    if (policy_ == OnUnencodable::kFail) return Fail(GbkEncodeError::Kind::kNotInGbk, character);
    *target++ = '?';
  } else if (code <= 0xFF) {
    *target++ = static_cast<char>(code);
  } else {
    *target++ = static_cast<char>(code >> 8);
    *target++ = static_cast<char>(code & 0xFF);
  }
  ++characters_;
  return true;
}

bool Utf8ToGbk::Fail(GbkEncodeError::Kind kind, char32_t code_point) {
  error_ = GbkEncodeError{kind, characters_ + 1, code_point};
  return false;
}

void GbkToUtf8::Feed(std::string_view gbk, std::string& utf8) {
  while (!gbk.empty()) {
    const std::string_view block = gbk.substr(0, kBlock);
    FeedBlock(block, utf8);
    gbk.remove_prefix(block.size());
  }
}

void GbkToUtf8::Finish(std::string& utf8) {
  if (!lead_) return;
  lead_.reset();
  Trim(utf8, PutUtf8(kReplacement, Extend(utf8, kMaxUtf8PerGbkByte)));
}

void GbkToUtf8::FeedBlock(std::string_view gbk, std::string& utf8) {
  char* target = Extend(utf8, (gbk.size() + 1) * kMaxUtf8PerGbkByte);
  const auto* at = reinterpret_cast<const unsigned char*>(gbk.data());
  const auto* const end = at + gbk.size();
  if (lead_) {
    // The first byte is the lead's trail, or starts afresh.
    const char16_t character = GbkPairCharacter(*lead_, *at);
    target = PutUtf8(character != 0 ? character : kReplacement, target);
    if (character != 0) ++at;
    lead_.reset();
  }
  while (at < end) {
    const unsigned char byte = *at;
    if (byte < 0x80) {
      const std::size_t run = AsciiRun(reinterpret_cast<const char*>(at), gbk.data() + gbk.size());
      std::memcpy(target, at, run);
      target += run;
      at += run;
    } else if (IsGbkLead(byte) && at + 1 == end) {
      lead_ = byte;
      ++at;
    } else {
      const GbkRead read = ReadGbkAboveAscii(at, end);
      target = PutUtf8(read.character, target);
      at += read.size;
    }
  }
  Trim(utf8, target);
}

}  // namespace strcrypt

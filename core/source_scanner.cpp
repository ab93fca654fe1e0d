#include "core/source_scanner.hpp"

#include <algorithm>
#include <cstring>

#include "codec/gbk_table.hpp"
#include "core/result_formats.hpp"

namespace strcrypt {
namespace {

// Every expression the decryptors are called with names them; what follows tells which.
constexpr std::string_view kCallName = "strcrypt";
constexpr std::string_view kDecryptCall = "strcrypt_decrypt(";
constexpr std::string_view kJavaScriptCall = "strcryptDecrypt(";
constexpr std::string_view kArrayName = "strcrypt_bytes_";
constexpr std::string_view kArrayType = "static const unsigned char";
constexpr std::size_t kLongestCallStart = kDecryptCall.size();

// The bytes kept from one piece for the next: what an anchor cut by the piece's end needs, and
// the declaration before an array's name (kArrayType and the blanks after it).
constexpr std::size_t kKept = 64;

constexpr std::uint64_t kBinaryCheck = 8192;

enum AnchorIndex : std::size_t { kUtf8CodeLineHeadAt, kGbkHeadAt, kCallAt, kListAt };

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

constexpr std::uint64_t kOnes = 0x0101010101010101U;
constexpr std::uint64_t kHighBits = 0x8080808080808080U;

std::uint64_t Word(const char* bytes) {
  std::uint64_t word = 0;
  std::memcpy(&word, bytes, 8);
  return word;
}

// How many of the eight bytes have their high bit set in `marks` (and no other bit).
std::size_t Marked(std::uint64_t marks) {
  return static_cast<std::size_t>(((marks >> 7) * kOnes) >> 56);
}

// How many line feeds `bytes` holds, eight bytes at a time.
std::size_t LineFeeds(std::string_view bytes) {
  constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FU;
  std::size_t count = 0;
  std::size_t at = 0;
  for (; at + 8 <= bytes.size(); at += 8) {
    const std::uint64_t x = Word(bytes.data() + at) ^ (kOnes * '\n');
    // The high bit of each byte that is zero in x, exactly.
    count += Marked(~(((x & kLow7) + kLow7) | x | kLow7));
  }
  for (; at < bytes.size(); ++at) count += bytes[at] == '\n' ? 1U : 0U;
  return count;
}

// UTF-8 characters: the bytes that do not continue one (10xxxxxx), eight at a time.
std::uint64_t Utf8Characters(std::string_view bytes) {
  std::uint64_t count = 0;
  std::size_t at = 0;
  for (; at + 8 <= bytes.size(); at += 8) {
    const std::uint64_t word = Word(bytes.data() + at);
    count += 8 - Marked(word & ~(word << 1) & kHighBits);
  }
  for (; at < bytes.size(); ++at) {
    count += (static_cast<unsigned char>(bytes[at]) & 0xC0) != 0x80 ? 1U : 0U;
  }
  return count;
}

}  // namespace

SourceScanner::SourceScanner(Settings settings, Found found)
    : settings_(settings), found_(std::move(found)), decided_(settings.encoding) {}

SourceEncoding SourceScanner::Encoding() const { return decided_.value_or(SourceEncoding::kUtf8); }

bool SourceScanner::Feed(std::string_view bytes) {
  if (binary_) return false;
  if (total_ < kBinaryCheck &&
      bytes.substr(0, static_cast<std::size_t>(kBinaryCheck - total_)).find('\0') !=
          std::string_view::npos) {
    binary_ = true;
    held_.clear();
    reader_.reset();
    return false;
  }
  if (total_ == 0 && settings_.encoding != SourceEncoding::kGbk &&
      bytes.starts_with("\xEF\xBB\xBF")) {
    // A byte-order mark is no character an editor counts.
    tracked_ = 3;
  }
  total_ += bytes.size();
  if (!decided_ && !utf8_.Feed(bytes)) decided_ = SourceEncoding::kGbk;

  buffer_.append(bytes);
  next_known_.fill(false);
  Scan(false);

  // Only the last few bytes are kept, and the lines before them counted.
  std::uint64_t keep = BufferEnd() - std::min<std::uint64_t>(kKept, buffer_.size());
  if (!reader_) keep = std::min(keep, std::max(search_from_, buffer_start_));
  if (keep > tracked_) TrackTo(keep);
  buffer_.erase(0, Offset(keep));
  buffer_start_ = keep;
  Release();
  return true;
}

void SourceScanner::Finish() {
  if (binary_) return;
  next_known_.fill(false);
  Scan(true);
  if (reader_) {
    reader_->Finish();
    if (reader_->status() == FindReader::Status::kFound) {
      reading_.content = reader_->Take();
      held_.push_back(std::move(reading_));
    }
    reader_.reset();
  }
  if (!decided_) decided_ = utf8_.Finish() ? SourceEncoding::kUtf8 : SourceEncoding::kGbk;
  ended_ = true;
  Release();
}

std::string_view SourceScanner::Buffered(std::uint64_t from, std::uint64_t to) const {
  return std::string_view(buffer_).substr(Offset(from), Offset(to) - Offset(from));
}

void SourceScanner::Scan(bool at_end) {
  for (;;) {
    if (reader_ && !FeedReader()) return;
    Anchor anchor{};
    if (NextAnchor(at_end, anchor) != Look::kFound) return;
    TrackTo(anchor.at);
    const bool boundary =
        !(gbk_trail_due_ && IsGbkTrail(static_cast<unsigned char>(buffer_[Offset(anchor.at)])));
    if (decided_ == SourceEncoding::kGbk && !boundary) {
      // Inside a two-byte character: not what it looks like.
      search_from_ = anchor.at + 1;
      continue;
    }
    reading_ = ReadFind{anchor.start, {}, line_, utf8_column_, gbk_column_, boundary};
    reader_.emplace(anchor.start);
    reader_at_ = anchor.at;
    reading_start_ = anchor.at;
  }
}

// Gives the reader the bytes it has not had; false while it wants more.
bool SourceScanner::FeedReader() {
  const std::uint64_t from = reader_at_;
  const std::uint64_t taken = reader_->Feed(Buffered(from, BufferEnd()));
  reader_at_ = from + taken;
  if (reader_->status() == FindReader::Status::kReading) return false;
  std::uint64_t end = reader_at_ - reader_->GivenBack();
  if (reader_->status() == FindReader::Status::kFound) {
    reading_.content = reader_->Take();
    held_.push_back(std::move(reading_));
  }
  // Every find takes at least its first byte: the search goes on after it.
  end = std::max(end, reading_start_ + 1);
  reader_.reset();
  search_from_ = end;
  last_end_ = end;
  return true;
}

SourceScanner::Look SourceScanner::NextAnchor(bool at_end, Anchor& anchor) {
  const std::uint64_t end = BufferEnd();
  const bool utf8 = decided_ != SourceEncoding::kGbk;
  const bool gbk = decided_ != SourceEncoding::kUtf8;
  for (;;) {
    if (search_from_ >= end) return Look::kNone;
    const std::string_view rest = Buffered(search_from_, end);
    // Each anchor's next place, looked for again only once the search has passed it.
    const auto next = [&](std::size_t index, bool wanted, auto&& find) {
      if (!wanted) {
        next_[index] = end;
      } else if (!next_known_[index] || next_[index] < search_from_) {
        const std::size_t at = find(rest);
        next_[index] = at == std::string_view::npos ? end : search_from_ + at;
      }
      next_known_[index] = true;
    };
    next(kUtf8CodeLineHeadAt, utf8,
         [](std::string_view text) { return text.find(kUtf8CodeLineHead); });
    next(kGbkHeadAt, gbk, [](std::string_view text) { return text.find(kEncryptCodeLineHead); });
    next(kCallAt, true, [](std::string_view text) { return text.find(kCallName); });
    next(kListAt, settings_.lists, [](std::string_view text) { return text.find('{'); });
    const auto first = std::min_element(next_.begin(), next_.end());
    const std::uint64_t at = *first;
    if (at >= end) {
      // An anchor cut by the end of the piece is looked for again with the next.
      if (!at_end) {
        const std::uint64_t cut =
            end - std::min<std::uint64_t>(end - search_from_, kUtf8CodeLineHead.size() - 1);
        search_from_ = std::max(search_from_, cut);
      } else {
        search_from_ = end;
      }
      return Look::kNone;
    }
    switch (static_cast<AnchorIndex>(first - next_.begin())) {
      case kUtf8CodeLineHeadAt:
        anchor = {at, FindStart::kCodeLineUtf8};
        return Look::kFound;
      case kGbkHeadAt:
        anchor = {at, FindStart::kCodeLineGbk};
        return Look::kFound;
      case kListAt:
        anchor = {at, FindStart::kByteList};
        return Look::kFound;
      case kCallAt:
        break;
    }
    const std::string_view call = Buffered(at, std::min(end, at + kLongestCallStart));
    if (call.size() < kLongestCallStart && !at_end) {
      search_from_ = at;
      return Look::kMoreBytes;
    }
    if (call.starts_with(kDecryptCall)) {
      anchor = {at, FindStart::kDecryptCall};
      return Look::kFound;
    }
    if (call.starts_with(kJavaScriptCall)) {
      anchor = {at, FindStart::kJavaScriptCall};
      return Look::kFound;
    }
    if (call.starts_with(kArrayName)) {
      if (const auto start = CArrayStart(at)) {
        anchor = {*start, FindStart::kCArray};
        return Look::kFound;
      }
    }
    search_from_ = at + 1;
  }
}

// Where the declaration of the array named at `name_at` starts, when the name follows
// kArrayType and blanks, within what is held and after the last find.
std::optional<std::uint64_t> SourceScanner::CArrayStart(std::uint64_t name_at) const {
  const std::uint64_t earliest = std::max({buffer_start_, last_end_, tracked_});
  std::uint64_t at = name_at;
  while (at > earliest && IsBlank(buffer_[Offset(at - 1)])) --at;
  if (at == name_at || at - earliest < kArrayType.size()) return std::nullopt;
  const std::uint64_t start = at - kArrayType.size();
  if (Buffered(start, at) != kArrayType) return std::nullopt;
  return start;
}

void SourceScanner::TrackTo(std::uint64_t to) {
  if (to <= tracked_) return;
  std::string_view bytes = Buffered(std::max(tracked_, buffer_start_), to);
  tracked_ = to;
  if (const std::size_t feeds = LineFeeds(bytes); feeds > 0) {
    line_ += feeds;
    bytes.remove_prefix(bytes.rfind('\n') + 1);
    utf8_column_ = 1;
    gbk_column_ = 1;
    gbk_trail_due_ = false;
  }
  if (decided_ != SourceEncoding::kGbk) utf8_column_ += Utf8Characters(bytes);
  if (decided_ != SourceEncoding::kUtf8) {
    // As the house's readers count GBK: a lead byte and a trail byte make one character.
    for (std::size_t at = 0; at < bytes.size(); ++at) {
      if (!gbk_trail_due_ && at + 8 <= bytes.size() && (Word(bytes.data() + at) & kHighBits) == 0) {
        gbk_column_ += 8;  // ASCII, which neither starts nor ends a two-byte character here
        at += 7;
        continue;
      }
      const auto byte = static_cast<unsigned char>(bytes[at]);
      if (gbk_trail_due_ && IsGbkTrail(byte)) {
        gbk_trail_due_ = false;
        continue;
      }
      gbk_trail_due_ = IsGbkLead(byte);
      ++gbk_column_;
    }
  }
}

void SourceScanner::Release() {
  // Until a file's first 8 KiB are seen, it may still turn out binary.
  if (!decided_ || (total_ < kBinaryCheck && !ended_)) return;
  for (ReadFind& find : held_) Tell(find);
  held_.clear();
}

void SourceScanner::Tell(ReadFind& find) {
  const bool gbk = *decided_ == SourceEncoding::kGbk;
  // A head in the other encoding, or bytes that only look like one inside a GBK character.
  if ((find.start == FindStart::kCodeLineUtf8 && gbk) ||
      (find.start == FindStart::kCodeLineGbk && !gbk) || (gbk && !find.gbk_boundary)) {
    return;
  }
  if (find.content.declares && find.content.fault.empty()) {
    // The bytes of a long result in C: the call that names them is the find.
    arrays_[find.content.array_name] = std::move(find.content.data);
    return;
  }
  if (!find.content.declares && !find.content.array_name.empty() && find.content.fault.empty()) {
    const auto array = arrays_.find(find.content.array_name);
    if (array == arrays_.end()) {
      find.content.fault =
          "its array " + find.content.array_name + " is not declared before it in this file";
    } else {
      find.content.data = array->second;
    }
  }
  SourceFind told;
  told.form = find.content.form;
  told.line = find.line;
  told.column = gbk ? find.gbk_column : find.utf8_column;
  told.data = std::move(find.content.data);
  told.kind = find.content.kind;
  told.fault = std::move(find.content.fault);
  if (find.content.password) {
    FoundPassword password = ReadPassword(*find.content.password, *decided_);
    told.password = std::move(password.password);
    if (told.fault.empty()) told.fault = std::move(password.fault);
  }
  found_(std::move(told));
}

}  // namespace strcrypt

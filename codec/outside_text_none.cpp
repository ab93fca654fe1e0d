// A build with no converter of its own (the web page): UTF-8 and GBK only.
#include "codec/outside_text.hpp"

namespace strcrypt {

struct OutsideText::System {};

OutsideText::OutsideText(const OutsideEncoding&, Direction) {}
OutsideText::~OutsideText() = default;

// Never called: no OutsideText is open here.
bool OutsideText::ToUtf8(std::string_view, std::string&) { return false; }
bool OutsideText::IsComplete() const { return true; }
void OutsideText::FromUtf8(std::string_view, std::string&) {}

}  // namespace strcrypt

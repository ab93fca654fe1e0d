#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace strcrypt::cli {

// How a file to read was come upon.
enum class FileOrigin {
  kNamed,          // named on the command line: read whatever it is, as grep reads a named pipe
  kWalked,         // listed in a folder as a regular file: if it is no longer one, it is left alone
  kStandardInput,  // "-": the command's standard input, read by the caller
};

// Reads the file at `path` once, from start to end, a piece at a time into `piece` (its size
// is the piece's), handing each to `take` until it returns false. Gives why the file could
// not be read whole, or nothing: it cannot be opened, a read fails, or it ends before the size
// it had when opened (it was cut short while being read, and what was cut off is lost).
std::optional<std::string> ReadSourceFile(const std::filesystem::path& path, FileOrigin origin,
                                          std::string& piece,
                                          const std::function<bool(std::string_view)>& take);

}  // namespace strcrypt::cli

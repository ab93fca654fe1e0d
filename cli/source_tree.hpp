#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "cli/source_file.hpp"

namespace strcrypt::cli {

// A file of a source tree, and its name as a report shows it.
struct TreeFile {
  std::filesystem::path path;
  std::string shown;  // the operand and the names below it, in the terminal's encoding
  FileOrigin origin;
};

// Goes through `operands` (none: the current folder) in order, as `grep -r` does: "-" is
// standard input, shown as "(standard input)", a named file is read whatever it is, a named folder
// is walked in the order of its names (so that a report reads the same on every run), and below it
// only regular files and folders count. Symbolic links met on the way are not followed, so that no
// loop of them can trap the walk, and version-control folders met on the way (.git, .hg, .svn and
// the like) are skipped: one that is named is walked, as the user asked for it. `file` is told each
// file in turn; `failure` what could not be looked at, and why, and the walk goes on.
void WalkSourceTree(
    const std::vector<std::string>& operands, const std::function<void(const TreeFile& file)>& file,
    const std::function<void(const std::string& shown, const std::string& why)>& failure);

// A path as the user reads it, in the terminal's encoding.
std::string ShownPath(const std::filesystem::path& path);

}  // namespace strcrypt::cli

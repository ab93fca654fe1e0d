#include "cli/source_tree.hpp"

#include <algorithm>
#include <array>
#include <string_view>
#include <system_error>

namespace strcrypt::cli {
namespace {

namespace fs = std::filesystem;

// The folders where version control keeps its own copies and history: what they hold is no
// source of the tree, and would repeat its finds.
bool IsVersionControlFolder(const fs::path& name) {
  static constexpr std::array<std::string_view, 8> kNames = {".git",   ".hg", ".svn",   ".bzr",
                                                             "_darcs", "CVS", ".pijul", ".jj"};
  const std::string text = name.string();
  return std::find(kNames.begin(), kNames.end(), text) != kNames.end();
}

std::string Joined(const std::string& shown, const fs::path& name) {
  const std::string part = ShownPath(name);
  if (shown.empty()) return part;
  return shown.back() == '/' ? shown + part : shown + "/" + part;
}

struct Entry {
  fs::path path;
  std::string shown;
  bool folder;
};

// A folder's regular files and folders, in the order of their names; false when it cannot
// be listed.
void ListFolder(const Entry& folder, std::vector<Entry>& entries,
                const std::function<void(const std::string&, const std::string&)>& failure) {
  std::error_code error;
  fs::directory_iterator listing(folder.path, error);
  for (; !error && listing != fs::directory_iterator(); listing.increment(error)) {
    const fs::directory_entry& entry = *listing;
    const fs::path name = entry.path().filename();
    std::error_code type_error;
    const fs::file_status status = entry.symlink_status(type_error);
    if (type_error) {
      // Gone between the listing and this look at it.
      failure(Joined(folder.shown, name), type_error.message());
      continue;
    }
    if (fs::is_directory(status)) {
      if (!IsVersionControlFolder(name)) {
        entries.push_back({entry.path(), Joined(folder.shown, name), true});
      }
    } else if (fs::is_regular_file(status)) {
      entries.push_back({entry.path(), Joined(folder.shown, name), false});
    }
  }
  if (error) failure(folder.shown.empty() ? "." : folder.shown, error.message());
}

// The path a command-line word names: on Windows the word is UTF-8 (main_win32.cpp), elsewhere
// the bytes are the name.
fs::path PathNamed(const std::string& word) {
#ifdef _WIN32
  return fs::path(std::u8string(word.begin(), word.end()));
#else
  return fs::path(word);
#endif
}

}  // namespace

std::string ShownPath(const fs::path& path) {
#ifdef _WIN32
  // The terminal's encoding on Windows is UTF-8 (main_win32.cpp).
  const std::u8string text = path.generic_u8string();
  return {reinterpret_cast<const char*>(text.data()), text.size()};
#else
  return path.string();
#endif
}

void WalkSourceTree(
    const std::vector<std::string>& operands, const std::function<void(const TreeFile& file)>& file,
    const std::function<void(const std::string& shown, const std::string& why)>& failure) {
  // Depth first, in the order of the names: what is still to do, the next last.
  std::vector<Entry> to_do;
  const auto walk = [&] {
    while (!to_do.empty()) {
      Entry entry = std::move(to_do.back());
      to_do.pop_back();
      if (!entry.folder) {
        file({entry.path, entry.shown, FileOrigin::kWalked});
        continue;
      }
      std::vector<Entry> entries;
      ListFolder(entry, entries, failure);
      std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return a.path.filename() > b.path.filename();
      });
      for (Entry& child : entries) to_do.push_back(std::move(child));
    }
  };
  if (operands.empty()) {
    // As grep shows the names below the current folder: without "./".
    to_do.push_back({".", "", true});
    walk();
    return;
  }
  for (const std::string& operand : operands) {
    if (operand == "-") {
      file({{}, "(standard input)", FileOrigin::kStandardInput});
      continue;
    }
    const fs::path path = PathNamed(operand);
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (error) {
      failure(operand, error.message());
    } else if (fs::is_directory(status)) {
      to_do.push_back({path, operand, true});
      walk();
    } else {
      file({path, operand, FileOrigin::kNamed});
    }
  }
}

}  // namespace strcrypt::cli

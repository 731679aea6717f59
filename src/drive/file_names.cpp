#include "drive/file_names.h"

#include <string>

#include "runtime/errors/raise.h"

namespace lum {
namespace {

constexpr ErrorNumber kBadName = ErrorNumber::kBadFileName;

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

std::vector<Bytes> Split(std::string_view path) {
  std::vector<Bytes> parts;
  Bytes part;
  for (char c : path) {
    if (IsSeparator(c)) {
      parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  parts.push_back(part);
  return parts;
}

bool IsForbidden(unsigned char c) {
  static constexpr std::string_view kForbidden = "\"+,:;<=>[]|";
  return c < 0x20 || kForbidden.find(static_cast<char>(c)) != std::string_view::npos;
}

// The character and dot rules.
void CheckComponent(const Bytes& part) {
  if (part.empty()) RaiseError(kBadName);  // "A\\B", or a name ending in "\"
  if (part == "." || part == "..") return;
  if (part.front() == '.') RaiseError(kBadName);
  int dots = 0;
  for (unsigned char c : part) {
    if (IsForbidden(c)) RaiseError(kBadName);
    if (c == '.' && ++dots > 1) RaiseError(kBadName);
  }
}

// "." and ".." resolved; ".." above the root is an error.
std::vector<Bytes> Resolve(const std::vector<Bytes>& parts) {
  std::vector<Bytes> resolved;
  for (const Bytes& part : parts) {
    if (part == ".") continue;
    if (part == "..") {
      if (resolved.empty()) RaiseError(kBadName);
      resolved.pop_back();
      continue;
    }
    resolved.push_back(part);
  }
  return resolved;
}

// At most 8 characters before the dot and 3 after it. A component without a
// dot whose ninth character arrives starts its extension there.
Bytes EightDotThree(const Bytes& part) {
  const size_t dot = part.find('.');
  Bytes base = part.substr(0, dot);
  Bytes extension = dot == Bytes::npos ? Bytes() : part.substr(dot + 1);
  if (dot == Bytes::npos && base.size() > 8) {
    extension = base.substr(8);
    base.resize(8);
  }
  if (base.size() > 8) base.resize(8);
  if (extension.size() > 3) extension.resize(3);
  return extension.empty() ? base : base + "." + extension;  // "A." is "A"
}

Bytes Join(const std::vector<Bytes>& parts) {
  Bytes full{kDriveLetter, ':'};
  for (const Bytes& part : parts) full += "\\" + part;
  if (parts.empty()) full += "\\";
  return full;
}

}  // namespace

Bytes NormaliseFileName(std::string_view name, std::string_view current_directory) {
  if (name.empty()) RaiseError(ErrorNumber::kBadFileNameOrNumber);
  Bytes path = UpperCaseAToZ(name);
  if (path.size() >= 2 && path[1] == ':') {
    // No such drive: its directory cannot be read.
    if (path[0] != kDriveLetter) RaiseError(ErrorNumber::kDeviceUnavailable);
    path.erase(0, 2);
  }
  if (path.empty() || !IsSeparator(path.front())) {
    Bytes prefix(current_directory);
    if (prefix.empty() || !IsSeparator(prefix.back())) prefix += '\\';
    path = prefix + path;
  }
  std::vector<Bytes> parts = Split(path.substr(1));
  for (const Bytes& part : parts) CheckComponent(part);
  std::vector<Bytes> resolved = Resolve(parts);
  if (resolved.empty()) RaiseError(kBadName);  // names the root, no file
  // Wildcards only count in the component that names the file.
  if (resolved.back().find_first_of("*?") != Bytes::npos) RaiseError(kBadName);
  if (Join(resolved).size() > kMaxFullPathChars) RaiseError(kBadName);
  for (Bytes& part : resolved) part = EightDotThree(part);
  return Join(resolved);
}

std::vector<Bytes> PathComponents(const Bytes& full_path) {
  const size_t root = full_path.find('\\');
  if (root == Bytes::npos) return {};
  return Split(std::string_view(full_path).substr(root + 1));
}

}  // namespace lum

// The file path of a position, read like a std::optional<std::string> but
// shared: the positions of one file, made by a front end or read back from
// the database, hold one copy of the path between them instead of one each.
#ifndef ZQ_MODEL_FILEPATHREF_H
#define ZQ_MODEL_FILEPATHREF_H

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace zq {

class FilePathRef {
public:
  FilePathRef() = default;
  FilePathRef(std::nullopt_t) {}
  FilePathRef(std::string Path) : Shared(std::make_shared<const std::string>(std::move(Path))) {}
  FilePathRef(const char *Path) : FilePathRef(std::string(Path)) {}
  FilePathRef(const std::optional<std::string> &Path) {
    if (Path)
      Shared = std::make_shared<const std::string>(*Path);
  }

  bool has_value() const { return Shared != nullptr; }
  explicit operator bool() const { return has_value(); }
  const std::string &operator*() const { return *Shared; }
  const std::string *operator->() const { return Shared.get(); }
  std::string value_or(std::string Default) const {
    return Shared ? *Shared : std::move(Default);
  }
  void reset() { Shared.reset(); }

  // Compared as std::optional<std::string> compares: no path first.
  friend bool operator==(const FilePathRef &A, const FilePathRef &B) {
    return A.Shared == B.Shared || (A.Shared && B.Shared && *A.Shared == *B.Shared);
  }
  friend bool operator!=(const FilePathRef &A, const FilePathRef &B) { return !(A == B); }
  friend bool operator<(const FilePathRef &A, const FilePathRef &B) {
    if (!B.Shared || A.Shared == B.Shared)
      return false;
    return !A.Shared || *A.Shared < *B.Shared;
  }
  friend bool operator==(const FilePathRef &A, std::string_view B) { return A.Shared && *A.Shared == B; }
  friend bool operator!=(const FilePathRef &A, std::string_view B) { return !(A == B); }
  friend bool operator==(const FilePathRef &A, const std::string &B) { return A == std::string_view(B); }
  friend bool operator!=(const FilePathRef &A, const std::string &B) { return !(A == B); }

private:
  std::shared_ptr<const std::string> Shared;
};

} // namespace zq

#endif

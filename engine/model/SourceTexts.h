// The texts of the files the checks of one unit read to place their fixes
// and read their directives. Each file is read once, however many loops and
// declarations of it are looked at: a file of thousands of loops is not
// read once per loop. Not shared between threads: one per unit visited.
#ifndef ZQ_MODEL_SOURCETEXTS_H
#define ZQ_MODEL_SOURCETEXTS_H

#include "model/LineTable.h"

#include <map>
#include <memory>
#include <string>

namespace zq {

class SourceTexts {
public:
  /// The text of the file at Path, read on the first question; null when it
  /// cannot be read (as readFileText refuses it).
  std::shared_ptr<const std::string> text(const std::string &Path);
  /// The lines of the file's text (of an empty text when it cannot be read),
  /// found on the first question.
  const LineTable &lines(const std::string &Path);

private:
  std::map<std::string, std::shared_ptr<const std::string>> Texts;
  std::map<std::string, LineTable> Lines;
};

} // namespace zq

#endif

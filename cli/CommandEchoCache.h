// What an echo of the run's command line keeps between two echoes for the
// same target: reports print one per AutoFix line, tens of thousands in a
// large project, and only the extra options' values and the position change
// from one to the next.
#ifndef TALVO_CLI_COMMANDECHOCACHE_H
#define TALVO_CLI_COMMANDECHOCACHE_H

#include "cli/ExtraOption.h"
#include "cli/Subcommand.h"

#include "llvm/ADT/SmallVector.h"

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace talvo {

/// The words of an echo that do not depend on the extra options' values
/// nor on the position.
struct CommandEcho {
  /// Per extra option, whether it is written.
  llvm::SmallVector<bool, 4> KeepExtra;
  /// The run's arguments that are written, then "--" and the compiler
  /// words when there are any.
  std::vector<std::string> Tail;
  /// The index of that "--" in Tail, or Tail.size().
  size_t TailCompilerStart = 0;
  /// Tail as printCommandLine writes it: each word quoted, after a space.
  std::string QuotedTail;
  /// The program, the subcommand and the extra options, quoted, by the
  /// options' values; at most MaxQuotedHeads of them.
  mutable std::unordered_map<std::string, std::string> QuotedHeads;
  static constexpr size_t MaxQuotedHeads = 4096;
};

/// Echoes by target subcommand, predicate and the extra options' ids. Only
/// echoes whose predicate has no context are kept: the predicate is then a
/// function of the option alone.
class CommandEchoCache {
public:
  using Key = std::tuple<Subcommand, std::uintptr_t, std::vector<unsigned>>;

  const CommandEcho *find(const Key &K) const {
    auto It = Echoes.find(K);
    return It == Echoes.end() ? nullptr : &It->second;
  }
  const CommandEcho &insert(Key K, CommandEcho Echo) {
    return Echoes.insert_or_assign(std::move(K), std::move(Echo)).first->second;
  }

private:
  std::map<Key, CommandEcho> Echoes;
};

} // namespace talvo

#endif

// Code generation and rewrite sets across the C interface.
#include "codegen/DirectiveGenerator.h"
#include "codegen/FortranModernisation.h"
#include "model/Invocation.h"
#include "model/Rewrite.h"
#include "model/FileText.h"
#include "zq/zq.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Gives paths the form used as keys in ByFile, so that a relative path finds the edits of its
// file. The error_code overload keeps current_path from throwing; if it fails, the base is an
// empty string.
std::string normalized(const char *Path) {
  std::error_code EC;
  return zq::normalizePath(Path ? Path : "", std::filesystem::current_path(EC).string());
}


// The text of a file with its rewrites applied.
std::optional<std::string> rewritten(ZQOpaqueRewrites *Set, const char *InPath) {
  // A file that cannot be read gives no value, whereas a readable file without edits gives its
  // text unchanged, so writing such a file makes a plain copy.
  std::optional<std::string> Text = zq::readFileText(InPath);
  if (!Text)
    return std::nullopt;
  auto It = Set->ByFile.find(normalized(InPath));
  if (It == Set->ByFile.end())
    return Text;
  return zq::applyEdits(*Text, It->second);
}

// A single write may take only part of the data: of 10 bytes it may accept 4, and the next round
// then offers the remaining 6. Empty data succeeds without a call.
bool writeAll(int Fd, const std::string &Data) {
  size_t Done = 0;
  while (Done < Data.size()) {
    ssize_t N = ::write(Fd, Data.data() + Done, Data.size() - Done);
    // A signal that arrives before anything is written is no failure, so the same bytes are
    // offered again.
    if (N < 0 && errno == EINTR)
      continue;
    // A result of 0 counts as failure too; otherwise the loop could spin without progress.
    if (N <= 0)
      return false;
    Done += static_cast<size_t>(N);
  }
  return true;
}

} // namespace

extern "C" {

// Only an analysis that has a loop can be turned into a configuration. Exceptions become null
// here, as in the other calls that do real work, because they must not reach C callers.
ZQOpaqueCodeGenConfig *libzq_CodeGenConfig_create(ZQOpaqueAnalysis *a, int autoFixKind) {
  if (!a || !a->insight().Loop)
    return nullptr;
  try {
    return zq::makeCodeGenConfig(*a, autoFixKind).release();
  } catch (...) {
    return nullptr;
  }
}

void libzq_CodeGenConfig_disableComments(ZQOpaqueCodeGenConfig *c) {
  if (c)
    c->Comments = false;
}

void libzq_CodeGenConfig_setTeams(ZQOpaqueCodeGenConfig *c, int teams) {
  if (c)
    c->Teams = teams != 0;
}

void libzq_CodeGenConfig_setCompilerDrivenKind(ZQOpaqueCodeGenConfig *c, int compilerKind) {
  if (c)
    c->CompilerKind = compilerKind;
}

void libzq_CodeGenConfig_addReductionVar(ZQOpaqueCodeGenConfig *c, ZQOpaqueVariable *v, int cls) {
  if (!c || !v || !v->Info)
    return;
  try {
    const std::string &Name = v->Info->Name;
    if (std::find(c->ExplicitPrivate.begin(), c->ExplicitPrivate.end(), Name) ==
        c->ExplicitPrivate.end())
      c->ExplicitPrivate.push_back(Name);
  } catch (...) {
  }
}

void libzq_CodeGenConfig_dispose(ZQOpaqueCodeGenConfig *c) { delete c; }

// A configuration that carries a Fix is handled first and does not need a Loop; the others go to
// generateCode and must have one. The caller frees the generator with libzq_CodeGenerator_dispose.
ZQOpaqueCodeGenerator *libzq_CodeGenerator_create(ZQOpaqueCodeGenConfig *c) {
  if (c && c->Fix) {
    try {
      return zq::generateFix(*c).release();
    } catch (...) {
      return nullptr;
    }
  }
  if (!c || !c->Loop)
    return nullptr;
  try {
    return zq::generateCode(*c).release();
  } catch (...) {
    return nullptr;
  }
}

void libzq_CodeGenerator_dispose(ZQOpaqueCodeGenerator *g) { delete g; }

unsigned libzq_CodeGenerator_getNumberOfRewrites(ZQOpaqueCodeGenerator *g) {
  return g ? static_cast<unsigned>(g->Edits.size()) : 0;
}

// Copies the generator's edits into the set under its path, so several generators can be gathered
// in one set before writing, and each may be disposed of afterwards.
void libzq_CodeGenerator_dump(ZQOpaqueCodeGenerator *g, ZQOpaqueRewrites *set) {
  if (!g || !set)
    return;
  try {
    // The path is used as it stands, while lookups normalize theirs, so Path has to be in
    // normalized form already for the edits to be found.
    auto &Edits = set->ByFile[g->Path];
    // The same edit from two fixes is made once.
    for (const zq::Edit &E : g->Edits)
      if (std::none_of(Edits.begin(), Edits.end(), [&](const zq::Edit &Old) {
            // All three parts must match. Two edits at offset 40 with different text are both
            // kept.
            return Old.Offset == E.Offset && Old.Length == E.Length && Old.Text == E.Text;
          }))
        Edits.push_back(E);
  } catch (...) {
  }
}

ZQOpaqueMessageList *libzq_CodeGenerator_getMessages(ZQOpaqueCodeGenerator *g) {
  return zq::newMessageList(g ? g->Messages : std::vector<ZQOpaqueMessage>());
}

int libzq_CodeGenerator_getMiniumSoftwareVersionRequired(ZQOpaqueCodeGenerator *g) {
  return g ? g->MinimumVersion : 0;
}

int libzq_CodeGenerator_getIncompleteActions(ZQOpaqueCodeGenerator *g) {
  return g ? g->IncompleteActions : 0;
}

const char *libzq_CodeGenerator_getIncompleteActionDescription(int actionBit) {
  return zq::describeIncompleteAction(actionBit);
}

// The nothrow form reports a failed allocation as null instead of throwing across the interface.
ZQOpaqueRewrites *libzq_Rewrites_create(void) { return new (std::nothrow) ZQOpaqueRewrites; }

void libzq_Rewrites_dispose(ZQOpaqueRewrites *set) { delete set; }

unsigned libzq_Rewrites_size(ZQOpaqueRewrites *set, const char *path) {
  if (!set || !path)
    return 0;
  auto It = set->ByFile.find(normalized(path));
  return It == set->ByFile.end() ? 0 : static_cast<unsigned>(It->second.size());
}

// Returns 0 on success and 1 on failure, the reverse of the yes-or-no functions of this interface.
int libzq_Rewrites_write(ZQOpaqueRewrites *set, const char *inPath, const char *outPath) {
  if (!set || !inPath || !outPath)
    return 1;
  try {
    // The whole result is built in memory before the output is opened. This order lets outPath
    // name the same file as inPath, since O_TRUNC would otherwise empty the input before it was
    // read.
    std::optional<std::string> Text = rewritten(set, inPath);
    if (!Text)
      return 1;
    int Fd = ::open(outPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (Fd < 0)
      return 1;
    bool Ok = writeAll(Fd, *Text);
    // The close stands on the left so that it runs even after a failed write; with the operands
    // swapped, the descriptor would leak. Its result counts because some write errors only show up
    // at close.
    Ok = (::close(Fd) == 0) && Ok;
    return Ok ? 0 : 1;
  } catch (...) {
    return 1;
  }
}

// The descriptor stays open and remains the caller's; writing starts at its current offset.
int libzq_Rewrites_writeToFD(ZQOpaqueRewrites *set, const char *inPath, int fd) {
  if (!set || !inPath || fd < 0)
    return 1;
  try {
    std::optional<std::string> Text = rewritten(set, inPath);
    return Text && writeAll(fd, *Text) ? 0 : 1;
  } catch (...) {
    return 1;
  }
}

// The line and column are both input and output, and stay as they were when the file has no edits
// or cannot be read.
void libzq_Rewrites_adjustPositionAfterChanges(ZQOpaqueRewrites *set, const char *path,
                                               unsigned *line, unsigned *column) {
  if (!set || !path || !line || !column)
    return;
  try {
    auto It = set->ByFile.find(normalized(path));
    if (It == set->ByFile.end())
      return;
    // The position is worked out against the file as it is on disk now, so call this before the
    // rewrites are written over that same path.
    std::optional<std::string> Text = zq::readFileText(path);
    if (Text)
      zq::adjustPosition(*Text, It->second, *line, *column);
  } catch (...) {
  }
}

} // extern "C"

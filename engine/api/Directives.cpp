// Directives of the sources and the tool's own suppression directives
// across the C interface.
#include "api/Checks.h"
#include "model/Directive.h"
#include "zq/zq.h"

#include <cctype>
#include <string>
#include <string_view>
#include <vector>

struct ZQOpaqueTalvoDirective {
  std::vector<ZQCheckID> Suppress;
  std::vector<ZQCheckID> Unsuppress;
  /// The file the directive is written in: its lists cover that file only.
  std::string File;
};

namespace {

// The check identifiers after the directive word: "ZQR050, ZQR045 ...".
std::vector<ZQCheckID> checkIds(std::string_view List) {
  std::vector<ZQCheckID> Out;
  std::string Word;
  auto Flush = [&] {
    if (!Word.empty())
      if (ZQCheckID Id = libzq_CheckID_fromStr(Word.c_str()))
        Out.push_back(Id);
    Word.clear();
  };
  for (char C : List) {
    if (std::isalnum(static_cast<unsigned char>(C)))
      Word.push_back(C);
    else
      Flush();
  }
  Flush();
  return Out;
}

} // namespace

extern "C" {

ZQOpaqueTalvoDirective *libzq_Directive_getAsTalvoDirective(ZQOpaqueDirective *d) {
  if (!d)
    return nullptr;
  try {
    std::string_view Text = d->Info.Text;
    constexpr std::string_view Suppress = "talvo-suppress", Unsuppress = "talvo-unsuppress";
    auto *T = new ZQOpaqueTalvoDirective;
    if (Text.substr(0, Suppress.size()) == Suppress)
      T->Suppress = checkIds(Text.substr(Suppress.size()));
    else if (Text.substr(0, Unsuppress.size()) == Unsuppress)
      T->Unsuppress = checkIds(Text.substr(Unsuppress.size()));
    else {
      delete T;
      return nullptr;
    }
    T->File = d->Info.Where.FilePath.value_or("");
    return T;
  } catch (...) {
    return nullptr;
  }
}

ZQOpaqueCheckIDList *libzq_TalvoDirective_getSuppressChecks(ZQOpaqueTalvoDirective *t,
                                                            int selector) {
  static const std::vector<ZQCheckID> None;
  const std::vector<ZQCheckID> &Ids = !t ? None : selector == 0 ? t->Suppress : t->Unsuppress;
  ZQOpaqueCheckIDList *List =
      libzq_CheckIDList_create(Ids.data(), static_cast<unsigned>(Ids.size()));
  // A directive speaks for its own file; one whose file is unknown covers
  // nothing rather than every file analysed after it.
  if (t && List)
    List->Scope = zq::SuppressionScope{t->File.empty() ? std::string("\0", 1) : t->File, 0, 0};
  return List;
}

void libzq_TalvoDirective_dispose(ZQOpaqueTalvoDirective *t) { delete t; }

} // extern "C"

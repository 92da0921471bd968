/*
 * Splits the text of an array section into one string per dimension, following the brackets of C
 * or the parenthesised list of Fortran, then parses each string into an inclusive first and last
 * bound. The start and length of C become a first and last index on the way, so bounds of both
 * languages compare alike. The distance between two bounds is a number only when their symbolic
 * parts cancel. A separate test recognises data clauses by name.
 */
#include "checks/ArraySection.h"

#include "checks/LoopDirectives.h"

#include <algorithm>
#include <iterator>

namespace zq {

namespace {

std::optional<BoundForm> bound(const std::string &Text, Language Lang) {
  if (Text.find_first_not_of(" \t") == std::string::npos)
    return std::nullopt;
  return parseBound(Text, Lang);
}

} // namespace

std::vector<Extent> extents(const std::string &Section, Language Lang) {
  std::vector<std::string> Dims;
  if (Lang == LangFortran) {
    if (Section.size() < 2 || Section.front() != '(' || Section.back() != ')')
      return {};
    Dims = splitTopLevel(std::string_view(Section).substr(1, Section.size() - 2));
  } else {
    for (size_t At = 0; At < Section.size();) {
      if (Section[At] != '[')
        return {};
      int Depth = 0;
      size_t End = At;
      for (; End < Section.size(); ++End) {
        Depth += Section[End] == '[' ? 1 : Section[End] == ']' ? -1 : 0;
        if (Depth == 0)
          break;
      }
      // An unclosed bracket rejects the whole section, not just this dimension.
      if (End >= Section.size())
        return {};
      Dims.push_back(Section.substr(At + 1, End - At - 1));
      At = End + 1;
    }
  }
  std::vector<Extent> Out;
  for (const std::string &D : Dims) {
    std::vector<std::string> Parts;
    int Depth = 0;
    size_t From = 0;
    for (size_t I = 0; I <= D.size(); ++I) {
      // The position past the end acts as a colon, so the last part is pushed by the same branch:
      // "0:n" gives "0" and "n".
      char C = I < D.size() ? D[I] : ':';
      Depth += C == '(' || C == '[' ? 1 : C == ')' || C == ']' ? -1 : 0;
      if (C == ':' && Depth == 0) {
        Parts.push_back(D.substr(From, I - From));
        From = I + 1;
      }
    }
    Extent E;
    if (Parts.size() == 1) {
      E.First = E.Last = bound(Parts[0], Lang);
    } else if (Parts.size() == 2) {
      E.First = bound(Parts[0], Lang);
      // An empty start in C means 0. A start that is written but did not parse stays absent, and
      // so does the last bound computed from it.
      if (Lang != LangFortran && !E.First && Parts[0].find_first_not_of(" \t") == std::string::npos)
        E.First = BoundForm{};
      if (Lang == LangFortran) {
        E.Last = bound(Parts[1], Lang);
      } else if (std::optional<BoundForm> Length = bound(Parts[1], Lang); Length && E.First) {
        // Last = start + length - 1, added name by name: "[2:5]" ends at 6, "[i:n]" at i + n - 1.
        BoundForm Last = *Length;
        for (auto &[Name, K] : E.First->Names)
          Last.Names[Name] += K;
        Last.Constant += E.First->Constant - 1;
        std::erase_if(Last.Names, [](const auto &P) { return P.second == 0; });
        E.Last = Last;
      }
    }
    Out.push_back(std::move(E));
  }
  return Out;
}

std::optional<long long> gap(const std::optional<BoundForm> &A, const std::optional<BoundForm> &B) {
  if (!A || !B)
    return std::nullopt;
  BoundForm D = difference(*A, *B);
  if (!D.Names.empty())
    return std::nullopt;
  return D.Constant;
}

bool dataClause(const std::string &Name) {
  static const char *Names[] = {"map",     "copy",        "copyin",       "copyout",
                                "create",  "present",     "pcopy",        "pcopyin",
                                "pcopyout", "present_or_copy", "present_or_copyin",
                                "present_or_copyout"};
  return std::any_of(std::begin(Names), std::end(Names),
                     [&](const char *N) { return Name == N; });
}

} // namespace zq

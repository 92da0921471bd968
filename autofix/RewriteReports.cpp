/*
 * Keeps each visited path as it was spelled, and one content fingerprint per absolute path,
 * however many spellings lead there.
 */
#include "autofix/RewriteReports.h"

namespace talvo {

void recordVisitedFile(VisitedFiles &Files,
                       llvm::StringMap<FileFingerprint> &Fingerprints,
                       llvm::StringRef Path) {
  Files.insert(llvm::SmallString<128>(Path));
  std::string Absolute = makeAbsolutePath(Path);
  if (Fingerprints.count(Absolute))
    return;
  // A failed read leaves no entry, so a later call for the same file tries again.
  if (llvm::Expected<FileFingerprint> Fingerprint = fingerprintFile(Absolute))
    Fingerprints[Absolute] = *Fingerprint;
  else
    llvm::consumeError(Fingerprint.takeError());
}

const std::set<ZQCheckID> &getAutoFixCheckIds() {
  static const std::set<ZQCheckID> Ids = {7, 8, 35, 55, 58};
  return Ids;
}

} // namespace talvo

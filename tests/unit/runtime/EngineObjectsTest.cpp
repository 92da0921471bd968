// The library's positions, messages and module reports as the tool reads
// them through the C interface.
#include "model/Message.h"
#include "model/MessageId.h"
#include "model/Module.h"
#include "model/ModuleReport.h"
#include "zq/zq.h"

#include "gtest/gtest.h"

#include <string>

namespace {

// libzq_PositionList_get makes a new object on each call, even for the same index, and the caller
// must dispose of each one.
TEST(EnginePositions, ListHandsOutIndependentCopies) {
  ZQOpaquePositionList *L = zq::newPositionList(
      {zq::makePosition("/src/a.c", 3, 4, 17), zq::makeInvalidPosition()});
  ASSERT_EQ(libzq_PositionList_size(L), 2u);
  ZQOpaquePosition *A = libzq_PositionList_get(L, 0);
  ZQOpaquePosition *B = libzq_PositionList_get(L, 0);
  ASSERT_NE(A, B);
  // Disposing of the first copy before reading the second shows that the two share no storage.
  libzq_Position_dispose(A);
  EXPECT_STREQ(libzq_Position_getFilePath(B), "/src/a.c");
  EXPECT_EQ(libzq_Position_getLine(B), 3u);
  EXPECT_EQ(libzq_Position_getColumn(B), 4u);
  EXPECT_EQ(libzq_Position_getFileOffset(B), 17u);
  EXPECT_TRUE(libzq_Position_isValid(B));
  libzq_Position_dispose(B);

  ZQOpaquePosition *Invalid = libzq_PositionList_get(L, 1);
  EXPECT_FALSE(libzq_Position_isValid(Invalid));
  EXPECT_EQ(libzq_Position_getFilePath(Invalid), nullptr);
  libzq_Position_dispose(Invalid);
  // The list has two entries, so index 2 is the first one past the end; it gives null.
  EXPECT_EQ(libzq_PositionList_get(L, 2), nullptr);
  libzq_PositionList_dispose(L);
}

// Unlike libzq_PositionList_get, libzq_PositionList_at lends the list's own object: the same index
// gives the same pointer, and the caller must not dispose of it.
TEST(EnginePositions, ListLendsItsOwnPositions) {
  ZQOpaquePositionList *L = zq::newPositionList(
      {zq::makePosition("/src/a.c", 3, 4, 17), zq::makeInvalidPosition()});
  ZQOpaquePosition *A = libzq_PositionList_at(L, 0);
  EXPECT_EQ(A, libzq_PositionList_at(L, 0)) << "positions are borrowed";
  EXPECT_STREQ(libzq_Position_getFilePath(A), "/src/a.c");
  EXPECT_EQ(libzq_Position_getLine(A), 3u);
  EXPECT_EQ(libzq_Position_getColumn(A), 4u);
  EXPECT_FALSE(libzq_Position_isValid(libzq_PositionList_at(L, 1)));
  EXPECT_EQ(libzq_PositionList_at(L, 2), nullptr);
  // A null list is accepted as well and gives null.
  EXPECT_EQ(libzq_PositionList_at(nullptr, 0), nullptr);
  // A copy outlives the list; a borrowed position does not.
  ZQOpaquePosition *Copy = libzq_PositionList_get(L, 0);
  libzq_PositionList_dispose(L);
  EXPECT_STREQ(libzq_Position_getFilePath(Copy), "/src/a.c");
  libzq_Position_dispose(Copy);
}

// Ownership differs by call: a message taken from the list is borrowed and goes with the list,
// whereas the position and the description taken from a message are new objects that the caller
// disposes of.
TEST(EngineMessages, ReadBackThroughTheInterface) {
  ZQOpaqueMessage Located = zq::makeMessage(
      zq::SeverityError, zq::MessageParseError, "expected ';'",
      zq::makePosition("/src/a.c", 2, 9, 20));
  // Only the severity is set, so this message has neither a location nor a description.
  ZQOpaqueMessage Bare;
  Bare.Severity = zq::SeverityWarning;
  ZQOpaqueMessageList *L = zq::newMessageList({Located, Bare});

  ZQOpaqueMessage *M = libzq_MessageList_get(L, 0);
  EXPECT_EQ(M, libzq_MessageList_get(L, 0)) << "messages are borrowed";
  EXPECT_EQ(libzq_Message_getSeverity(M), ZQ_SEVERITY_ERROR);
  EXPECT_EQ(libzq_Message_getId(M), zq::MessageParseError);
  ASSERT_EQ(libzq_Message_Locations_count(M), 1u);
  ZQOpaquePosition *P = libzq_Message_Locations_get(M, 0);
  EXPECT_EQ(libzq_Position_getLine(P), 2u);
  libzq_Position_dispose(P);
  ZQOpaqueString *Text = libzq_Message_getDefaultDescription(M);
  EXPECT_STREQ(libzq_String_getData(Text), "expected ';'");
  libzq_String_dispose(Text);

  ZQOpaqueMessage *B = libzq_MessageList_get(L, 1);
  EXPECT_EQ(libzq_Message_Locations_count(B), 0u);
  EXPECT_EQ(libzq_Message_Locations_get(B, 0), nullptr);
  // A missing description comes back as null, not as an empty string, so callers must check before
  // reading its data.
  EXPECT_EQ(libzq_Message_getDefaultDescription(B), nullptr);
  EXPECT_EQ(libzq_MessageList_get(L, 2), nullptr);
  libzq_MessageList_dispose(L);
}

TEST(EngineMessages, UnsupportedFeatureNumbering) {
  // The message id and the feature number are two different scales: the id made for InlineAssembly
  // maps back to feature 2, and that number, not the id, selects the description.
  int Id = zq::messageIdOf(zq::UnsupportedFeature::InlineAssembly);
  int Feature = libzq_Message_getUnsupportedFeature(Id);
  EXPECT_EQ(Feature, 2);
  EXPECT_STREQ(libzq_UnsupportedFeature_getDescription(Feature),
               "inline assembly");
  // These values lie around the range of feature ids. FirstUnsupportedFeature is itself outside
  // the range, and so is the id one after Last; both give 0, the answer for "not a feature".
  const int NotFeatures[] = {0, zq::MessageParseError,
                             zq::FirstUnsupportedFeature,
                             zq::messageIdOf(zq::UnsupportedFeature::Last) + 1};
  for (int NotAFeature : NotFeatures)
    EXPECT_EQ(libzq_Message_getUnsupportedFeature(NotAFeature), 0)
        << NotAFeature;
  // Feature 0 has no description, so the result for an ordinary message id can be passed on and
  // gives null.
  EXPECT_EQ(libzq_UnsupportedFeature_getDescription(0), nullptr);
  EXPECT_EQ(libzq_UnsupportedFeature_getDescription(
                static_cast<int>(zq::UnsupportedFeature::Last) + 1),
            nullptr);
}

TEST(EngineModules, ReportListsAreNewAndNullWhenAbsent) {
  ZQOpaqueModuleReport R;
  R.ErrorKind = zq::ModuleErrorMissingInternalModules;
  // Only this list is filled in. The providers and the output stay absent and are read as null
  // below.
  R.ProblematicModules = std::vector<std::string>{"geometry"};
  R.Messages.push_back(zq::makeMessage(zq::SeverityWarning, 0, "w",
                                       zq::makePosition("/a.f90", 1, 1, 0)));
  EXPECT_EQ(libzq_ModuleReport_getErrorKind(&R), 1);

  // The report itself lives on the stack; what the getters return is allocated for the caller, who
  // disposes of it.
  ZQOpaqueStringList *Mods = libzq_ModuleReport_getProblematicFortranModules(&R);
  ASSERT_EQ(libzq_StringList_size(Mods), 1u);
  EXPECT_STREQ(libzq_StringList_get(Mods, 0), "geometry");
  libzq_StringList_dispose(Mods);
  EXPECT_EQ(libzq_ModuleReport_getProblematicFortranModulesProviders(&R),
            nullptr);
  EXPECT_EQ(libzq_ModuleReport_getOutput(&R), nullptr);
  R.ErrorCheckIDs = {12, 62};
  ZQOpaqueCheckIDList *Ids = libzq_ModuleReport_getErrorCheckIDs(&R);
  ASSERT_EQ(libzq_CheckIDList_size(Ids), 2u);
  EXPECT_EQ(libzq_CheckIDList_get(Ids, 1), 62u);
  libzq_CheckIDList_dispose(Ids);

  // Two calls on one report give two separate lists, so each needs its own dispose call.
  ZQOpaqueMessageList *A = libzq_ModuleReport_getMessages(&R);
  ZQOpaqueMessageList *B = libzq_ModuleReport_getMessages(&R);
  EXPECT_NE(A, B);
  EXPECT_EQ(libzq_MessageList_size(A), 1u);
  libzq_MessageList_dispose(A);
  libzq_MessageList_dispose(B);

  ZQOpaqueModule M;
  M.CacheStatus = zq::CacheInputFileChanged;
  EXPECT_EQ(libzq_Module_getCacheStatus(&M), ZQ_CACHE_INPUT_FILE_CHANGED);
  // A module without messages gives a real list of size 0 rather than null, and it still has to be
  // disposed of.
  ZQOpaqueMessageList *Empty = libzq_Module_getMessages(&M);
  EXPECT_EQ(libzq_MessageList_size(Empty), 0u);
  libzq_MessageList_dispose(Empty);
}

} // namespace

// The defaults of TGenericFile and the names the format classes give themselves.
#include "datafiles/core/generic_file.h"

#include <gtest/gtest.h>

#include <sstream>

#include "datafiles/core/chromperfect/cp_file.h"
#include "datafiles/vendors/finnigan_gcq/gcq_qnt_file.h"
#include "datafiles/vendors/inficon/hap_file.h"
#include "datafiles/vendors/shrader/shrader_file.h"

namespace {

using dorax::TGenericFile;

// A format that knows its type and nothing else.
class TypeOnlyFormat : public TGenericFile {
 public:
  // The single override; the other answers checked below come from the base class.
  std::int16_t GetFileType() override { return 8; }
};

// The defaults fall into three groups. Reading operations, GetFormatInfo among them, return a read
// failure, writing operations return a write failure, and stream operations report through
// `status` instead of a return code.
TEST(GenericFileTest, AFormatOverridingOnlyItsTypeAnswersTheDefaults) {
  TypeOnlyFormat format;
  EXPECT_EQ(format.GetFileType(), 8);
  EXPECT_EQ(format.status, kStatusOk);
  EXPECT_EQ(format.request, nullptr);

  HeaderInfo header{};
  ScanRecord record{};
  SignalPoint point{};
  QuantInfo quant{};
  PeakInfo peak{};
  FormatInfo info{};
  ReadRequest request{};
  EXPECT_EQ(format.GetFormatInfo(&info), kStatusReadFailure);
  EXPECT_EQ(format.OpenRead("run.txt"), kStatusReadFailure);
  EXPECT_EQ(format.CloseRead(), kStatusReadFailure);
  EXPECT_EQ(format.ReadHeaderInfo(&header, &request), kStatusReadFailure);
  EXPECT_EQ(format.ReadRecord(&record, &request), kStatusReadFailure);
  EXPECT_EQ(format.ReadSEL(&point, &request), kStatusReadFailure);
  EXPECT_EQ(format.ReadSignal(&point, &request), kStatusReadFailure);
  EXPECT_EQ(format.ReadQuantInfo(&quant, &request), kStatusReadFailure);
  EXPECT_EQ(format.ReadPeakInfo(&peak, &request), kStatusReadFailure);
  EXPECT_EQ(format.OpenWrite("run.txt"), kStatusWriteFailure);
  EXPECT_EQ(format.CloseWrite(), kStatusWriteFailure);
  EXPECT_EQ(format.FillHeaderInfo(&header), kStatusWriteFailure);
  EXPECT_EQ(format.WriteRecord(&record), kStatusWriteFailure);
  EXPECT_EQ(format.WriteSignal(&point), kStatusWriteFailure);
  // The fifteen lines above returned failures, yet a caller who looks only at `status` sees none
  // of them.
  EXPECT_EQ(format.status, kStatusOk) << "direct operations answer without touching the status";

  // Every stream operation sets status 2 and hands back what it was given.
  std::istringstream input("data");
  // Shared by all stream cases, so one check after the loop shows whether anything was written.
  std::ostringstream output;
  struct StreamCase {
    const char* name;
    // Lambdas without captures convert to this plain function pointer. Both streams are passed to
    // every case so that one signature fits, though a case uses at most one of them.
    bool (*call)(TGenericFile&, std::istream&, std::ostream&);
  } cases[] = {
      {"SetSignal",
       [](TGenericFile& f, std::istream&, std::ostream&) {
         // Comparing addresses proves that the reference returned is the argument itself and not a
         // copy.
         SignalPoint p{};
         return &f.SetSignal(p) == &p;
       }},
      {"SetRecord",
       [](TGenericFile& f, std::istream&, std::ostream&) {
         ScanRecord r{};
         return &f.SetRecord(r) == &r;
       }},
      {"SetHeaderInfo",
       [](TGenericFile& f, std::istream&, std::ostream&) {
         HeaderInfo h{};
         return &f.SetHeaderInfo(h) == &h;
       }},
      {"BindInputStream", [](TGenericFile& f, std::istream& in,
                             std::ostream&) { return &f.BindInputStream(in) == &in; }},
      {"GetPeakInfo",
       [](TGenericFile& f, std::istream&, std::ostream&) {
         PeakInfo p{};
         return &f.GetPeakInfo(p) == &p;
       }},
      {"GetQuantInfo",
       [](TGenericFile& f, std::istream&, std::ostream&) {
         QuantInfo q{};
         return &f.GetQuantInfo(q) == &q;
       }},
      {"GetRecord",
       [](TGenericFile& f, std::istream&, std::ostream&) {
         ScanRecord r{};
         return &f.GetRecord(r) == &r;
       }},
      {"GetSignal",
       [](TGenericFile& f, std::istream&, std::ostream&) {
         SignalPoint p{};
         return &f.GetSignal(p) == &p;
       }},
      {"GetHeaderInfo",
       [](TGenericFile& f, std::istream&, std::ostream&) {
         HeaderInfo h{};
         return &f.GetHeaderInfo(h) == &h;
       }},
      {"WriteToStream", [](TGenericFile& f, std::istream&,
                           std::ostream& out) { return &f.WriteToStream(out) == &out; }},
  };
  for (const StreamCase& c : cases) {
    // Reset before each call, otherwise the status left by the previous case would let this one
    // pass.
    format.status = kStatusOk;
    EXPECT_TRUE(c.call(format, input, output)) << c.name;
    EXPECT_EQ(format.status, kStatusNotImplemented) << c.name;
  }
  // WriteToStream hands the stream back but must put nothing into it.
  EXPECT_TRUE(output.str().empty());
}

// Two names exist for an object. className is set by the format and need not equal the C++ class,
// as THapMSFile calls itself "THapFile". GetName answers the base name for all four classes, so it
// cannot be used to tell formats apart.
TEST(GenericFileTest, ClassesNameThemselvesAndGetNameAnswersTheBaseName) {
  struct Case {
    std::unique_ptr<TGenericFile> object;
    const char* name;
  };
  Case cases[] = {
      {std::make_unique<dorax::TGCQQntFile>(), "TIGCQQntFile"},
      {std::make_unique<dorax::THapMSFile>(), "THapFile"},
      {std::make_unique<dorax::TCPFile>(), "TChromPerfectFile"},
      {std::make_unique<dorax::TShraderMSFile>(), "TShraderMSFile"},
  };
  // Taken by reference because the unique_ptr in a case cannot be copied.
  for (Case& c : cases) {
    EXPECT_STREQ(c.object->className, c.name);
    EXPECT_EQ(c.object->status, kStatusOk) << c.name;
    EXPECT_STREQ(c.object->dateText, "") << c.name;
    EXPECT_STREQ(c.object->GetName(), "TGenericFile") << c.name;
  }
}

// An out-of-range request or a bad mass window concerns one request, so the status goes back to
// kStatusOk and the next request can proceed. The other three failures stay set, which keeps a
// failed read from being hidden by the clearing.
TEST(GenericFileTest, OnlyRequestFailuresAreCleared) {
  struct Case {
    std::int16_t status;
    std::int16_t after;
  } cases[] = {
      {kStatusOutOfRange, kStatusOk},
      {kStatusBadMassWindow, kStatusOk},
      {kStatusReadFailure, kStatusReadFailure},
      {kStatusNoMemory, kStatusNoMemory},
      {kStatusNotImplemented, kStatusNotImplemented},
  };
  for (const Case& c : cases) {
    // A new object for each case, so its status comes from the row alone.
    TypeOnlyFormat format;
    format.status = c.status;
    format.ClearRequestFailure();
    EXPECT_EQ(format.status, c.after) << c.status;
  }
}

}  // namespace

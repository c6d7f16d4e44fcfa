// Real JCAMP-DX files: the NTUPLES run read page by page against the same run's ChemStation file,
// and a layout of another converter that is not read.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "datafiles/core/data_file_library.h"
#include "datafiles/core/tests/read_request.h"
#include "platform/testing/test_data.h"

namespace {

// Fields of the packed records are checked as copies (unary +): gtest binds its arguments to
// references, which a packed field cannot back.

using dorax::DataFileLibrary;
using testing_support::request_from_one;

// Walks one run through two library objects, the JCAMP-DX file in one and its ChemStation file in
// the other, and compares them scan by scan under the same 1-based numbers. A second test opens
// another converter's file as a chromatogram and expects the open to succeed while the header and
// point reads fail. Both tests skip themselves when their data files are not there.
constexpr const char* kJcampRun = "jcamp/pyms-gc01_0812_066.jdx";
constexpr const char* kSameRun = "agilent-msd/pyms-GC01_0812_066.D/DATA.MS";
constexpr int kCompletePages = 2614;  // the 2615th page is cut off by the end of the file

TEST(JcampRealData, CutNtuplesRunReadsItsCompletePagesAsTheSameRunsScans) {
  const auto jdx = testing_support::test_data_path(kJcampRun);
  const auto ms = testing_support::test_data_path(kSameRun);
  if (!jdx || !ms) GTEST_SKIP() << "no test data";
  DataFileLibrary jcamp;
  DataFileLibrary chemstation;
  EXPECT_EQ(jcamp.FindFileType(jdx->c_str(), 0), kFormatJcampMs);
  ASSERT_EQ(jcamp.ReadFileOpen(jdx->c_str(), kFormatJcampMs), kStatusOk);
  ASSERT_EQ(chemstation.ReadFileOpen(ms->c_str(), kFormatAgilentMs), kStatusOk);
  ReadRequest request = request_from_one(0);
  HeaderInfo header{};
  ASSERT_EQ(jcamp.ReadHeaderInfo(&header, &request), kStatusOk);
  ASSERT_EQ(+header.scanCount, kCompletePages);
  EXPECT_STREQ(header.title, "MIX MA");
  EXPECT_STREQ(header.operatorName, "DAVE AND SU");
  // Number 2615 is the cut page: it must be answered as out of range, not returned with the part
  // of its points that the file still holds.
  request = request_from_one(kCompletePages + 1);
  ScanRecord beyond{};
  EXPECT_EQ(jcamp.ReadRecord(&beyond, &request), kStatusOutOfRange);

  // Differing pages are counted instead of asserted, so one bad page does not hide how many others
  // differ; only the first three are described. A failed read, by contrast, ends the test at once.
  int mismatched_pages = 0;
  for (int n = 1; n <= kCompletePages; ++n) {
    request = request_from_one(n);
    ScanRecord page{};
    ASSERT_EQ(jcamp.ReadRecord(&page, &request), kStatusOk) << n;
    ReadRequest same = request_from_one(n);
    ScanRecord scan{};
    ASSERT_EQ(chemstation.ReadRecord(&scan, &same), kStatusOk) << n;
    // Read as a signal, a page must give the total intensity of its scan, so one slot for the
    // value is enough.
    double value = 0;
    SignalPoint point{0, &value};
    ASSERT_EQ(jcamp.ReadSignal(&point, &request), kStatusOk) << n;
    bool same_page = std::fabs(page.time - scan.time) <= 1.0 &&
                     page.totalIntensity == scan.totalIntensity && value == scan.totalIntensity &&
                     page.pointCount == scan.pointCount;
    // The point counts were found equal before this loop starts, so one index stays within both
    // scans. Masses may differ by 0.05, abundances not at all.
    for (int i = 0; same_page && i < page.pointCount; ++i)
      same_page = std::fabs(page.masses[i] - scan.masses[i]) <= 0.05 &&
                  page.abundances[i] == scan.abundances[i];
    if (!same_page && ++mismatched_pages <= 3)
      ADD_FAILURE() << "page " << n << ": time " << page.time << " / " << scan.time << ", total "
                    << page.totalIntensity << " / " << scan.totalIntensity << ", points "
                    << page.pointCount << " / " << scan.pointCount;
  }
  EXPECT_EQ(mismatched_pages, 0);
}

TEST(JcampRealData, PagesOfAnotherLayoutAreNotRead) {
  const auto jdx = testing_support::test_data_path("jcamp/pyms-aa_4_aq_110124_056.func_0.JDX");
  if (!jdx) GTEST_SKIP() << "no test data";
  DataFileLibrary library;
  EXPECT_EQ(library.FindFileType(jdx->c_str(), 0), kFormatJcampGc);
  ASSERT_EQ(library.ReadFileOpen(jdx->c_str(), kFormatJcampGc), kStatusOk);
  ReadRequest request = request_from_one(0);
  HeaderInfo header{};
  EXPECT_EQ(library.ReadHeaderInfo(&header, &request), kStatusReadFailure);
  request = request_from_one(1);
  double value = 0;
  SignalPoint point{0, &value};
  EXPECT_EQ(library.ReadSignal(&point, &request), kStatusReadFailure);
}

}  // namespace

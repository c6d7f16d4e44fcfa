// Result files by handle: the registry, its handles and the component records read from them.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "api/kelvo2.h"
#include "platform/testing/temp_dir.h"

namespace {

// One component record in the form the engine writes it.
std::string component(int scan, const std::string& tags, const std::string& profile,
                      const std::string& peaks, int peak_count) {
  // The peak count is written as given and not checked against the peaks, so the caller must keep
  // the two in step. A blank line closes the record.
  return "NAME: |SC" + std::to_string(scan) + tags + "\r\nRE\r\n" + profile +
         "\r\nNUM PEAKS: " + std::to_string(peak_count) + "\r\n" + peaks + "\r\n\r\n";
}

// The profile is broken over two lines of 2 and 3 numbers, which must be read as one list of 5.
// Only the third peak carries a flag, N0.4.
const std::string kFirst = component(
    81,
    "|CN2|MP2-MODN:57(%98.5)-105|AM192234|PC74|SN968|WD3.6|TA1.0|TR1220.6|FR76-79|RT1.6683"
    "|MN0.0066|RA19.0|RI1234.5|MO5: 57 71|EW3-4|OR1",
    "0 39911 \r\n162080 359759 495573", "(43,373 )(57,999 )(58,12 N0.4)", 3);
// Has few tags on purpose of the zero checks: what it lacks must not keep the values of a record
// read before it.
const std::string kSecond = component(99, "|CN3|RT1.9|RA5.0", "1 2", "(60,999 )", 1);

class ResultFilesTest : public ::testing::Test {
 protected:
  // Open files and the handle counter are shared by the whole process. Closing all before each
  // test makes its first handle 1, whatever ran earlier.
  void SetUp() override { KELVO_CloseAllOpenedResult(); }
  void TearDown() override { KELVO_CloseAllOpenedResult(); }

  testing_support::TempDir dir_;
  std::unique_ptr<ResFileSpec> spec_ = std::make_unique<ResFileSpec>();
};

TEST_F(ResultFilesTest, RecordsAreReadIntoTheFixedLayout) {
  const std::string path = dir_.write("RUN.ELU", kFirst + kSecond);
  int handle = 0;
  // Opening answers the number of records in the file and gives the handle through the pointer.
  ASSERT_EQ(KELVO_OpenResFile(&handle, path.c_str()), 2);
  EXPECT_EQ(handle, 1);
  // Filling with 0x55 makes a field that the read leaves alone stand out, so the checks for zero
  // below mean that zero was written.
  std::memset(spec_.get(), 0x55, sizeof(ResFileSpec));
  ASSERT_EQ(KELVO_ReadResFileSpec(handle, 0, spec_.get()), 1);
  const ResFileSpec& s = *spec_;
  EXPECT_EQ(s.scan, 81);
  EXPECT_DOUBLE_EQ(s.retention_time, 1.6683);
  EXPECT_DOUBLE_EQ(s.purity, 74);
  EXPECT_DOUBLE_EQ(s.minimum_abundance, 0.0066);
  EXPECT_DOUBLE_EQ(s.signal_to_noise, 968);
  EXPECT_DOUBLE_EQ(s.width, 3.6);
  EXPECT_DOUBLE_EQ(s.amount, 19.0);
  EXPECT_DOUBLE_EQ(s.tailing, 1.0);
  EXPECT_DOUBLE_EQ(s.retention_index, 1234.5);
  EXPECT_DOUBLE_EQ(s.base_peak, 192234);
  EXPECT_EQ(s.component_number, 2);
  EXPECT_DOUBLE_EQ(s.tr_value, 1220.6);
  EXPECT_EQ(s.fr_pair[0], 76);
  EXPECT_EQ(s.fr_pair[1], 79);
  EXPECT_EQ(s.extra_width[0], 3);
  EXPECT_EQ(s.extra_width[1], 4);
  EXPECT_EQ(s.or_value, 1);
  // The model is the whole text after |MP up to the next bar, with its colon, brackets and dashes.
  EXPECT_STREQ(s.model, "2-MODN:57(%98.5)-105");
  EXPECT_STREQ(s.models, "5: 57 71");
  ASSERT_EQ(s.value_count, 5);
  EXPECT_DOUBLE_EQ(s.values[1], 39911);
  EXPECT_DOUBLE_EQ(s.values[4], 495573);
  ASSERT_EQ(s.peak_count, 3);
  EXPECT_EQ(s.mz[2], 58);
  EXPECT_DOUBLE_EQ(s.abundance[1], 999);
  EXPECT_EQ(s.peak_flag[0], 0);
  // The flag is kept as its character and the number after it goes to flag_value; a peak without a
  // flag gets 0.
  EXPECT_EQ(s.peak_flag[2], 'N');
  EXPECT_DOUBLE_EQ(s.flag_value[2], 0.4);
  for (unsigned char byte : s.reserved) ASSERT_EQ(byte, 0);

  // Read into the same record without refilling it: purity was 74 and the model had text, and both
  // must be cleared.
  ASSERT_EQ(KELVO_ReadResFileSpec(handle, 1, spec_.get()), 1);
  EXPECT_EQ(spec_->scan, 99);
  EXPECT_EQ(spec_->fr_pair[0], 0);  // no |FR
  EXPECT_EQ(spec_->fr_pair[1], 0);
  EXPECT_EQ(spec_->model[0], '\0');
  EXPECT_DOUBLE_EQ(spec_->purity, 0);
}

TEST_F(ResultFilesTest, OutOfRangeReadsLeaveTheRecordAsItWas) {
  const std::string path = dir_.write("RUN.ELU", kFirst + kSecond);
  int handle = 0;
  ASSERT_EQ(KELVO_OpenResFile(&handle, path.c_str()), 2);
  std::memset(spec_.get(), 0x55, sizeof(ResFileSpec));
  // With two records index 2 is one past the end, and handle + 1 has not been given out.
  for (auto [h, index] : {std::pair{handle, 2}, std::pair{handle, -1}, std::pair{handle + 1, 0}})
    EXPECT_EQ(KELVO_ReadResFileSpec(h, index, spec_.get()), 0) << h << " " << index;
  EXPECT_EQ(KELVO_ReadResFileSpec(handle, 0, nullptr), 0);
  // Every byte is compared, so even a partly filled record would fail.
  for (std::size_t i = 0; i < sizeof(ResFileSpec); ++i)
    ASSERT_EQ(reinterpret_cast<unsigned char*>(spec_.get())[i], 0x55) << i;
}

TEST_F(ResultFilesTest, LongRecordsAreCutToTheLayout) {
  std::string profile;
  // Each value equals its index, with a line break before every fifth, so values[63] must be 63
  // when 80 values are cut to 64.
  for (int i = 0; i < 80; ++i) profile += (i % 5 == 0 && i > 0 ? "\r\n" : " ") + std::to_string(i);
  std::string peaks;
  // Peak i has m/z 40 + i, so the last one kept, index 1999, is 2039; the 100 peaks after it are
  // dropped.
  for (int i = 0; i < 2100; ++i)
    peaks += (i % 5 == 0 && i > 0 ? "\r\n(" : "(") + std::to_string(40 + i) + ",1 )";
  const std::string model(300, 'm');
  const std::string path =
      dir_.write("LONG.ELU", component(7, "|MP" + model + "|CN1", profile, peaks, 2100));
  int handle = 0;
  ASSERT_EQ(KELVO_OpenResFile(&handle, path.c_str()), 1);
  ASSERT_EQ(KELVO_ReadResFileSpec(handle, 0, spec_.get()), 1);
  EXPECT_EQ(spec_->value_count, 64);
  EXPECT_DOUBLE_EQ(spec_->values[63], 63);
  EXPECT_EQ(spec_->peak_count, 2000);
  EXPECT_EQ(spec_->mz[1999], 2039);
  EXPECT_EQ(std::string(spec_->model), std::string(260, 'm'));
  EXPECT_EQ(spec_->models[0], '\0');  // the byte after the model's zero
}

TEST_F(ResultFilesTest, HandlesCountFromOneAndStartAgainAfterClosingAll) {
  const std::string a = dir_.write("A.ELU", kFirst);
  const std::string b = dir_.write("B.ELU", kSecond);
  int first = 0, second = 0, again = 0;
  ASSERT_EQ(KELVO_OpenResFile(&first, a.c_str()), 1);
  ASSERT_EQ(KELVO_OpenResFile(&second, b.c_str()), 1);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 2);
  EXPECT_EQ(KELVO_CloseResFile(first), 1);
  // A closed handle is no longer known, so closing it again answers 0.
  EXPECT_EQ(KELVO_CloseResFile(first), 0);
  ASSERT_EQ(KELVO_OpenResFile(&again, a.c_str()), 1);
  EXPECT_EQ(again, 3);  // single closes keep the counter counting
  KELVO_CloseAllOpenedResult();
  EXPECT_EQ(KELVO_ReadResFileSpec(again, 0, spec_.get()), 0);
  ASSERT_EQ(KELVO_OpenResFile(&again, b.c_str()), 1);
  EXPECT_EQ(again, 1);

  // The value 42 shows that a failed open leaves the caller's handle as it was.
  int untouched = 42;
  EXPECT_EQ(KELVO_OpenResFile(&untouched, dir_.file("NONE.ELU").c_str()), -1);
  EXPECT_EQ(untouched, 42);
  EXPECT_EQ(KELVO_OpenResFile(nullptr, a.c_str()), -1);
  EXPECT_EQ(KELVO_OpenResFile(&untouched, nullptr), -1);
}

TEST_F(ResultFilesTest, SamePathInOtherCaseGivesTheSameHandleUnlessBothExist) {
  const std::string upper = dir_.write("RUN.ELU", kFirst + kSecond);
  int handle = 0, lower = 0;
  ASSERT_EQ(KELVO_OpenResFile(&handle, upper.c_str()), 2);
  // Only RUN.ELU exists here, so the lower-case path leads to that file and to the handle already
  // open for it.
  ASSERT_EQ(KELVO_OpenResFile(&lower, dir_.file("run.elu").c_str()), 2);
  EXPECT_EQ(lower, handle);

  // Needs a file system that tells case apart. The second file then exists under its exact name
  // and gets an entry of its own.
  const std::string mixed = dir_.write("run.ELU", kSecond);
  int other = 0;
  ASSERT_EQ(KELVO_OpenResFile(&other, mixed.c_str()), 1);
  EXPECT_NE(other, handle);
  ASSERT_EQ(KELVO_ReadResFileSpec(handle, 0, spec_.get()), 1);
  EXPECT_EQ(spec_->scan, 81);  // the first entry still reads its own file
  ASSERT_EQ(KELVO_ReadResFileSpec(other, 0, spec_.get()), 1);
  EXPECT_EQ(spec_->scan, 99);
}

}  // namespace

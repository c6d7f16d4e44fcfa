// Opening a run of a data file and its index through the library by either file's name.
#include "datafiles/vendors/testing/index_pair.h"

#include <gtest/gtest.h>

#include "datafiles/core/data_file_codes.h"
#include "datafiles/core/data_file_library.h"
#include "platform/testing/temp_dir.h"

namespace vendor_testing {

// Opens the pair twice, first by the index's name and then by the data file's, with a new library
// object each time. The same expectations hold for both passes, so the name used must make no
// difference to the result.
void CheckOpensByEitherName(std::int16_t id, const IndexPair& run) {
  testing_support::TempDir temp;
  const std::string data = temp.write(run.dataName, run.data);
  const std::string index = temp.write(run.indexName, run.index);
  for (const std::string& path : {index, data}) {
    SCOPED_TRACE(path);
    dorax::DataFileLibrary library;
    ASSERT_EQ(library.ReadFileOpen(path.c_str(), id), kStatusOk);
    ReadRequest request{};
    request.numberFromOne = 1;
    HeaderInfo header{};
    ASSERT_EQ(library.ReadHeaderInfo(&header, &request), kStatusOk);
    EXPECT_EQ(+header.scanCount, run.scans);
    // Building a std::string from a null pointer is undefined, so this must stop the check first.
    ASSERT_TRUE(header.channelSource != nullptr);
    EXPECT_EQ(std::string(header.channelSource), index);
    request.number = run.number;
    ScanRecord record{};
    ASSERT_EQ(library.ReadRecord(&record, &request), kStatusOk);
    // Guards the array access below: point counts from 0 and must lie below the record's point
    // count.
    ASSERT_LT(run.point, +record.pointCount);
    EXPECT_DOUBLE_EQ(record.masses[run.point], run.mass);
    library.ReadFileClose();
  }
}

}  // namespace vendor_testing

// The CID file of a real EI library: the MSP text as stored (LF line ends) taken as an MSL
// library and rebuilt.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "main/libraries/cid/cid_rebuild.h"
#include "platform/testing/msp_library.h"
#include "platform/testing/temp_dir.h"
#include "platform/testing/test_data.h"

namespace {

constexpr int kCasLines = 1190;
constexpr int kCidRecords = 530;  // distinct IDs; two of them are EC numbers
constexpr int kCidNames = 1330;  // names of the IDs' spectra and of the CAS-less records after them

// The names of each record of a CID text, by its ID.
std::map<std::string, std::vector<std::string>> cid_names(std::string_view text) {
  std::map<std::string, std::vector<std::string>> names;
  std::vector<std::string>* current = nullptr;
  while (!text.empty()) {
    const std::size_t end = text.find("\r\n");
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 2);
    if (line.starts_with("|C")) {
      current = &names[std::string(line.substr(2, line.find(' ') - 2))];
    } else if (current != nullptr) {
      current->emplace_back(line.substr(1));
    }
  }
  return names;
}

TEST(CidMassBankTest, OneRecordPerCasNumberWithEveryName) {
  std::optional<std::string> gz =
      testing_support::test_data_path("msp-libraries/massbank-EI-ccby-ccbysa.msp.gz");
  if (!gz) GTEST_SKIP() << "no test data";
  std::optional<std::string> text = library_support::read_gzip_file(*gz);
  ASSERT_TRUE(text);
  int cas_lines = 0;
  for (std::size_t at = 0; (at = text->find("\nCAS#:", at)) != std::string::npos; ++at) ++cas_lines;
  ASSERT_EQ(cas_lines, kCasLines);
  testing_support::TempDir dir;
  const std::string library = dir.write("massbank.MSL", *text);

  ASSERT_EQ(rebuild_cid_file(library, ""), kRebuildDone);
  const std::string cid = dir.read("massbank.CID");
  const auto names = cid_names(cid);
  EXPECT_EQ(names.size(), static_cast<std::size_t>(kCidRecords));
  std::size_t name_count = 0;
  for (const auto& [id, list] : names) {
    name_count += list.size();
    EXPECT_EQ(std::set<std::string>(list.begin(), list.end()).size(), list.size()) << id;
  }
  EXPECT_EQ(name_count, static_cast<std::size_t>(kCidNames));
  EXPECT_TRUE(names.contains("2095-64-4"));
  EXPECT_TRUE(names.contains("2115-60-2"));
  ASSERT_TRUE(names.contains("110-17-8"));
  const std::vector<std::string>& fumaric = names.at("110-17-8");
  EXPECT_EQ(fumaric.size(), 12u);
  EXPECT_NE(std::find(fumaric.begin(), fumaric.end(), "Malic acid (3 TBDMS)"), fumaric.end());

  EXPECT_EQ(rebuild_cid_file(library, ""), kRebuildNotNeeded);
  EXPECT_EQ(dir.read("massbank.CID"), cid);
}

}  // namespace

// The name rewrite through the search library, and the connection's opening commands.
#include "jobs/services/search_library.h"

#include <gtest/gtest.h>

#include <string>

#include "jobs/services/search_connection.h"
#include "jobs/services/tests/fake_search_library.h"

namespace {

// Each row fills a field as a caller would, sends it through the recording fake and compares both
// the name that was sent and the field afterwards. With 600 characters the field ends up with 511,
// so the answer replaces the whole name and no tail of the old one is left.
TEST(NormalizeCompoundNameTest, SendsAtMost511CharactersAndTakesTheAnswer) {
  struct Case {
    const char* name;
    std::string original;
    int capacity;
    std::string sent;
    std::string result;
  } cases[] = {
      {"a short name", "Benzene", 64, "Benzene", "BENZENE"},
      {"600 characters", std::string(600, 'a'), 700, std::string(511, 'a'), std::string(511, 'A')},
      {"the answer cut to the field", "Toluene", 4, "Tol", "TOL"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeSearchLibrary fake;
    fake.install();
    std::string field = c.original;
    // The buffer takes the larger of the capacity and the whole name with its NUL, so a row whose
    // capacity is smaller than its name still has valid memory behind it.
    field.resize(static_cast<std::size_t>(std::max<int>(c.capacity, c.original.size() + 1)), '\0');
    // A name that does not fit is cut before the call, because the field must hold a terminated
    // text within its capacity: for "Toluene" with capacity 4 the NUL goes to index 3 and "Tol" is
    // what gets sent.
    if (c.capacity <= static_cast<int>(c.original.size())) field[c.capacity - 1] = '\0';
    EXPECT_EQ(brenix::NormalizeCompoundName(field.data(), c.capacity), kVornOk);
    ASSERT_EQ(fake.names_sent.size(), 1u);
    EXPECT_EQ(fake.names_sent[0], c.sent);
    EXPECT_EQ(std::string(field.c_str()), c.result);
  }
}

TEST(NormalizeCompoundNameTest, KeepsTheNameOnAnError) {
  FakeSearchLibrary fake;
  fake.install();
  // A failure names the command, which of its calls fails, counted from 1, and the code it
  // answers. Here the first name command answers 7, which must come back unchanged as the result.
  fake.failures = {{kVornTrimName, 1, 7}};
  char name[] = "Benzene";
  EXPECT_EQ(brenix::NormalizeCompoundName(name, sizeof name), 7);
  EXPECT_STREQ(name, "Benzene");
}

TEST(SearchConnectionTest, OpensWithTheVersionAndTheJoinedLibraryList) {
  struct Case {
    const char* name;
    int count;
    const char* joined;
  } cases[] = {{"one library", 1, "/l/MAIN"}, {"three libraries", 3, "/l/MAIN\r/l/USER\r/l/REPL"}};
  char main_path[] = "/l/MAIN", user[] = "/l/USER", replicates[] = "/l/REPL";
  // A row passes the count along with this array, so one library means the first entry alone. The
  // paths are joined in array order with a carriage return between them.
  const SearchLibraryEntry libraries[] = {{main_path, kVornMainLibrary, {}},
                                          {user, kVornUserLibrary, {}},
                                          {replicates, kVornReplicateLibrary, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeSearchLibrary fake;
    fake.install();
    VornCommandBlock block{};
    ASSERT_EQ(brenix::OpenSearchBlock(&block, c.count, libraries, "/work"), 0);
    EXPECT_EQ(fake.codes, (std::vector<int>{kVornVersion, kVornLoadLibraries}));
    EXPECT_EQ(fake.version, "2.1.1");
    // The block must not keep pointing at the joined list once the loading command is done.
    EXPECT_EQ(block.text, nullptr);
    EXPECT_EQ(fake.library_paths, c.joined);
    EXPECT_STREQ(block.work_folder, "/work");
    // Kinds and numbers run apart at the third library: its kind is 4, while its number is its
    // place in the list, 3.
    const std::vector<int> kinds = {1, 2, 4}, numbers = {1, 2, 3};
    EXPECT_EQ(fake.kinds, std::vector<int>(kinds.begin(), kinds.begin() + c.count));
    EXPECT_EQ(fake.numbers, std::vector<int>(numbers.begin(), numbers.begin() + c.count));
    EXPECT_EQ(block.hit_list->reference_capacity, kVornHitCapacity);
    EXPECT_EQ(block.hit_list->names_size, kVornHitCapacity * kVornNameLength);
    brenix::CloseSearchBlock(&block);
    // Closing sends its command and clears the hit list, and the null pointer is what later checks
    // see of a closed block.
    EXPECT_EQ(fake.codes.back(), kVornClose);
    EXPECT_EQ(block.hit_list, nullptr);
    brenix::CloseSearchBlock(&block);  // closed already: no second command 1
    EXPECT_EQ(fake.count_of(kVornClose), 1);
  }
}

// When loading fails, its code is returned and the connection is left as if it had never been
// opened, so callers may call free_vornms_io after a failed start without sending a closing
// command.
TEST(SearchConnectionTest, AnErrorOfTheLoadingCommandIsTheResult) {
  FakeSearchLibrary fake;
  fake.install();
  fake.failures = {{kVornLoadLibraries, 1, kVornNoSpectra}};
  char path[] = "/l/EMPTY";
  SearchLibraryEntry library{path, kVornMainLibrary, {}};
  EXPECT_EQ(init_vornms_io(1, &library, "/work"), kVornNoSpectra);
  EXPECT_EQ(brenix::SearchConnection().hit_list, nullptr);
  free_vornms_io();  // nothing is open: no command 1
  EXPECT_EQ(fake.codes, (std::vector<int>{kVornVersion, kVornLoadLibraries}));
}

}  // namespace

// Job lines read into entries and written back, and job files read and saved whole.
#include "jobs/services/batch_job.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/testing/temp_dir.h"

namespace batch_job_test {

using brenix::BatchJobRequest;
using brenix::JobEntry;

// Checks the job line format in both directions and the job file around it. A line is cut down to
// its path while its switches become a datum of code and settings index; composing puts them back
// in a fixed form. The index points into the request's settings list, so a datum has to be
// composed by the request that parsed it. The file tests carry entries through ReadJob and
// WriteJob in a temporary folder.
TEST(BatchJobTest, JobLinesParseToEntriesAndComposeBack) {
  struct Case {
    const char* line;
    const char* path;
    int code;
    int settings;
    const char* written;
  } cases[] = {
      {"C:\\DATA\\RUN1.D /X", "C:\\DATA\\RUN1.D", 1, 0, "C:\\DATA\\RUN1.D /X\r\n"},
      {"/data/RUN1.D", "/data/RUN1.D", 0, 0, "/data/RUN1.D /S\r\n"},
      {"/data/RUN1.D /x", "/data/RUN1.D", 0, 0, "/data/RUN1.D /S\r\n"},
      {"/data/RUN1.D /T", "/data/RUN1.D", 6, 0, "/data/RUN1.D /T\r\n"},
      {"/data/RUN1.D /K", "/data/RUN1.D", 5, 0, "/data/RUN1.D /K\r\n"},
      {"/data/RUN1.D /O:\"/set/A.ini\" /I", "/data/RUN1.D", 2, 1,
       "/data/RUN1.D /I /O:\"/set/A.ini\"\r\n"},
      {"/data/RUN2.D /N /O:/set/a.INI", "/data/RUN2.D", 3, 1,
       "/data/RUN2.D /N /O:\"/set/A.ini\"\r\n"},  // the list's entry, found without case
      {"/data/my runs/RUN3.D /C /O:'/set/b.ini'", "/data/my runs/RUN3.D", 4, 2,
       "/data/my runs/RUN3.D /C /O:\"/set/b.ini\"\r\n"},
  };
  // One request serves all cases, so their order matters: /set/A.ini becomes entry 1 and
  // /set/b.ini entry 2 behind the standard settings at 0.
  BatchJobRequest job;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::string line = c.line;
    const std::uint32_t datum = job.ParseJobLine(line);
    EXPECT_EQ(line, c.path);
    EXPECT_EQ(brenix::datum_code(datum), c.code);
    EXPECT_EQ(brenix::datum_settings(datum), c.settings);
    job.ComposeJobLine(line, datum);
    EXPECT_EQ(line, c.written);
  }
  EXPECT_EQ(job.settings_, (std::vector<std::string>{std::string(brenix::kStandardSettings),
                                                     "/set/A.ini", "/set/b.ini"}));
  std::string text = "/data/RUN1.D";
  job.ComposeJobLine(text, brenix::job_datum(0, -1005));  // a code outside the table
  EXPECT_EQ(text, "/data/RUN1.D /S\r\n");
}

TEST(BatchJobTest, AMissingJobFileIsCreatedEmpty) {
  testing_support::TempDir dir;
  BatchJobRequest job;
  std::vector<JobEntry> entries{{"/kept", 0}};
  EXPECT_EQ(job.ReadJob(dir.file("new.job"), entries), 0);
  EXPECT_TRUE(entries.empty());
  EXPECT_TRUE(platform::file_exists(dir.file("new.job")));
  EXPECT_EQ(dir.read("new.job"), "");
  entries = {{"/kept", 0}};
  // The parent folder is missing, so no file can be made; the entry set above must survive the
  // failure.
  EXPECT_EQ(job.ReadJob(dir.file("no-folder/new.job"), entries), -1);
  EXPECT_EQ(entries.size(), 1u);  // nothing changed
}

TEST(BatchJobTest, ALongLineStaysOneEntryAndIsSavedBackUnchanged) {
  testing_support::TempDir dir;
  // The path has 313 characters and the settings name 296, which makes a line of 620 with
  // switches, quotes and line end.
  const std::string data = "/data/" + std::string(300, 'd') + "/RUN1.D";
  const std::string settings = "/settings/" + std::string(280, 's') + "/a.ini";
  const std::string line = data + " /X /O:\"" + settings + "\"\r\n";
  ASSERT_GT(line.size(), 600u);
  // The blank last line yields no entry, which is why the saved file lacks it.
  const std::string text = line + "/data/RUN2.D /S\r\n\r\n";
  dir.write("long.job", text);
  BatchJobRequest job;
  std::vector<JobEntry> entries;
  ASSERT_EQ(job.ReadJob(dir.file("long.job"), entries), 0);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].path, data);
  EXPECT_EQ(brenix::datum_settings(entries[0].datum), 1);
  EXPECT_EQ(job.WriteJob(dir.file("saved.job"), entries), 0);
  EXPECT_EQ(dir.read("saved.job"), line + "/data/RUN2.D /S\r\n");
}

}  // namespace batch_job_test

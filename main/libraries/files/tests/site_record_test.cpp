// The site record: what a read leaves in the program-wide record for whole, short and missing
// files.
#include "main/libraries/files/site_record.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "main/engine/context/shell_services.h"
#include "main/engine/context/tests/engine_fixture.h"
#include "platform/testing/deadline.h"
#include "platform/testing/fifo.h"
#include "platform/testing/recording_ui.h"

namespace {

// A record with a site number, a host name and the given security level.
std::string record_bytes(int level) {
  // The zero fill ends both strings, since the copies below bring no terminator of their own.
  std::string bytes(kSiteRecordSize, '\0');
  std::memcpy(&bytes[0], "S-042", 5);
  std::memcpy(&bytes[648], "lab-host", 8);
  // The level is stored low byte first: 3 becomes the bytes 3, 0, 0, 0 at offsets 850 to 853.
  for (int i = 0; i < 4; ++i) bytes[850 + i] = static_cast<char>((level >> (8 * i)) & 0xFF);
  return bytes;
}

class SiteRecordTest : public EngineFixture {};

TEST_F(SiteRecordTest, EveryReadLeavesLevelOne) {
  // A file of 100 bytes holds the site number at offset 0 but ends before the host name at 648,
  // which is why the short cases expect the one and not the other.
  struct Case {
    const char* name;
    int file_size;  // -1: no file, -2: a FIFO
    bool unattended;
    int result;
    int messages;
    const char* site_number;
    const char* host_name;
  } cases[] = {
      {"whole record with level 3", kSiteRecordSize, false, 0, 0, "S-042", "lab-host"},
      {"longer file", kSiteRecordSize + 10, false, 0, 0, "S-042", "lab-host"},
      {"no file", -1, false, 0, 0, "", ""},
      {"a FIFO, read as no file without waiting", -2, false, 0, 0, "", ""},
      {"short file", 100, false, kSiteRecordShort, 1, "S-042", ""},
      {"short file in an automatic exit", 100, true, kSiteRecordShort, 0, "S-042", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::RecordingUi ui;
    set_auto_exit(c.unattended);
    const std::string path = dir.file("dazido.dat");
    // Each case reuses the same path, so the file of the case before must go first; otherwise "no
    // file" would find one and the FIFO could not be made.
    std::remove(path.c_str());
    if (c.file_size >= 0) {
      std::string bytes = record_bytes(3);
      // Cuts the record down for the short cases and pads it with x for the longer file.
      bytes.resize(static_cast<std::size_t>(c.file_size), 'x');
      dir.write("dazido.dat", bytes);
    }
    if (c.file_size == -2) {
      ASSERT_TRUE(testing_support::make_fifo(path));
    }
    // A level other than 1 beforehand shows that the read itself sets it, whatever the file says.
    site_record().security_level = 4;
    // Nothing writes to the FIFO, so a blocking open would wait without end; the deadline is there
    // for that case.
    testing_support::Deadline deadline(10);
    EXPECT_EQ(read_site_record(nullptr, path), c.result);
    const std::int32_t level = site_record().security_level;  // a packed field: read by value
    EXPECT_EQ(level, 1);
    // The record is shared by the cases, so the empty strings expected without a file also show
    // that the earlier S-042 was cleared.
    EXPECT_STREQ(site_record().site_number, c.site_number);
    EXPECT_STREQ(site_record().host_name, c.host_name);
    // An automatic exit suppresses only the message; the result is still kSiteRecordShort.
    ASSERT_EQ(ui->count(platform::UiEvent::Message), c.messages);
    if (c.messages > 0) {
      EXPECT_EQ(ui->events.front().caption, "KELVO Analysis: Bad DAZIDO.DAT file");
      EXPECT_EQ(ui->message_texts().front(),
                "Application could not read/write sign-on data file \r\nPress OK button");
    }
  }
}

}  // namespace

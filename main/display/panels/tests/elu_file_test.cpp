// The .ELU path beside the result file and the name list of its components.
#include "main/display/panels/elu_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "main/display/views/tests/component_view_fixture.h"
#include "main/display/views/view_alloc.h"
#include "main/engine/context/analysis_context.h"
#include "platform/testing/deadline.h"
#include "platform/testing/fifo.h"
#include "platform/testing/temp_dir.h"

namespace {

// The functions under test take only the view, so each test chooses its .ELU file by setting the
// result path in the context.
class EluFileTest : public ComponentViewFixture {
 protected:
  void use_results(const std::string& path) {
    set_context_path(context_.results_path, path.c_str());
  }
};

TEST_F(EluFileTest, ThePathTakesTheExtensionInPlaceOfTheLastFourCharacters) {
  struct Case {
    const char* results;
    int answer;
    const char* elu;
  };
  // The last four characters are replaced whatever they are, so "abcd" becomes just ".ELU" and
  // only the final extension of "run.d.fin" changes. Three characters are too few: the call
  // answers -1 and leaves the old path.
  const Case cases[] = {{"/data/RUN01.FIN", 1, "/data/RUN01.ELU"},
                        {"/data/run.d.fin", 1, "/data/run.d.ELU"},
                        {"abcd", 1, ".ELU"},
                        {"abc", -1, "kept"}};
  for (const Case& c : cases) {
    // Refilled for each case, so that a refused call can be seen to leave the path untouched.
    std::strcpy(view().display->elu_path, "kept");
    use_results(c.results);
    EXPECT_EQ(make_elu_path(view()), c.answer) << c.results;
    EXPECT_STREQ(view().display->elu_path, c.elu) << c.results;
  }
  PlotView bare;
  EXPECT_EQ(make_elu_path(bare), -1);
}

TEST_F(EluFileTest, TheNameListCountsTheNameLinesAndKeepsTheirTimes) {
  struct Case {
    const char* name;
    std::string text;
    int answer;
    int count;
    std::vector<double> times;
  };
  // A line counts only if it starts with "NAME:", colon included, so "NAMES x" is passed over. A
  // name without an RT tag still counts and gets time 0.0, which keeps times and names in step.
  // Both line endings are accepted.
  const Case cases[] = {
      {"three names",
       "NAME: |SC5|RT1.250\r\nRE\r\nNAME: |SC9|RT2.5\r\nNAMES x\r\nNAME: |SC12\r\n",
       1,
       3,
       {1.25, 2.5, 0.0}},
      {"no name line", "RE\n1 2 3\nNA\n", -1, 0, {}},
      {"empty", "", -1, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A wrong count beforehand shows that a file without names resets it to 0.
    view().named_count = 99;
    use_results(dir_.write("RUN.FIN", "results"));
    dir_.write("RUN.ELU", c.text);
    EXPECT_EQ(read_component_names(view()), c.answer);
    EXPECT_EQ(view().named_count, c.count);
    for (std::size_t k = 0; k < c.times.size(); ++k)
      EXPECT_DOUBLE_EQ(view().named_times[k], c.times[k]) << k;
    // The path and file time are recorded even when the answer is -1 for a file without names.
    EXPECT_STREQ(view().display->elu_path, dir_.file("RUN.ELU").c_str());
    EXPECT_GT(view().display->elu_time, 0);
  }
  use_results(dir_.file("MISSING.FIN"));
  EXPECT_EQ(read_component_names(view()), -1);
  EXPECT_EQ(view().named_count, 0);
  // A FIFO in place of the component file is not waited on.
  ASSERT_TRUE(testing_support::make_fifo(dir_.file("PIPE.ELU")));
  use_results(dir_.file("PIPE.FIN"));
  // Opening a FIFO that has no writer can block for ever; the deadline bounds the wait if the
  // reader does so.
  testing_support::Deadline deadline(10);
  EXPECT_EQ(read_component_names(view()), -1);
  EXPECT_EQ(view().named_count, 0);
}

TEST_F(EluFileTest, NamesBeyondTheStoredOnesAreCountedOnly) {
  std::string text;
  // Writes one name more than can be stored, with times 1, 2, 3 and so on, so the last stored time
  // equals kStoredComponents.
  for (int k = 0; k <= kStoredComponents; ++k)
    text += "NAME: |SC1|RT" + std::to_string(k + 1) + "\n";
  use_results(dir_.write("RUN.FIN", "results"));
  dir_.write("RUN.ELU", text);
  // A marker in the slot after the last stored time; it must survive the read.
  view().named_times[kStoredComponents] = -7;
  EXPECT_EQ(read_component_names(view()), 1);
  // The count may exceed the number of stored times, so a loop over named_times must also stop at
  // kStoredComponents.
  EXPECT_EQ(view().named_count, kStoredComponents + 1);
  EXPECT_DOUBLE_EQ(view().named_times[kStoredComponents - 1], kStoredComponents);
  EXPECT_DOUBLE_EQ(view().named_times[kStoredComponents], -7);
}

}  // namespace

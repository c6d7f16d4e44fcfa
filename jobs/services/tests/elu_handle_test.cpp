// The index of a component file's model lines and the trimming of its selection.
#include "jobs/services/elu_handle.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/testing/temp_dir.h"

namespace {

using testing_support::TempDir;

// The tests write component text to a temporary file, index it with get_elu_handle and read the
// nodes directly, before and after changing their marks. The handle comes as a raw pointer that
// release_elu_handle must free; this deleter lets a unique_ptr do so even when an ASSERT leaves
// the test early. A null handle needs no care, since unique_ptr does not call its deleter for one.
struct HandleDeleter {
  void operator()(EluHandle* handle) const { release_elu_handle(handle); }
};
using Handle = std::unique_ptr<EluHandle, HandleDeleter>;

// A component record of the file: its NAME line's tags and a short peak block.
std::string record(const std::string& tags) {
  return "NAME: " + tags + "\nRE\n1 2 3 \nNUM PEAKS: 1\n(57,999 )\n\n";
}

// Each line gains one byte, so offsets in the converted text drift further from the LF ones with
// every line.
std::string with_crlf(const std::string& lf) {
  std::string out;
  for (char c : lf) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

TEST(EluHandleTest, IndexesModelLinesIntoComponentsWithTheirBestModel) {
  // Five records give four nodes and three components. Within component 1 the model with OR1 is
  // best although it comes second, and CN5 starts component 3 although its scan is still 12,
  // because its time differs.
  const std::string text = record("|SC10|CN1|RT1.5000|RA20.5|OR2|NT3") +  // component 1
                           record("|SC10|CN2|RT1.5000|RA40|OR1") +        // same scan and time
                           record("|SC12|CN3|RT1.6000|RA5") +             // no |OR: passed over
                           record("|SC12|CN4|RT1.6000|RA7|OR1") +         // component 2
                           record("|SC12|CN5|RT1.6500|RA9|OR1");          // new time: component 3
  for (bool crlf : {false, true}) {
    SCOPED_TRACE(crlf ? "CR LF" : "LF");
    TempDir dir;
    const std::string bytes = crlf ? with_crlf(text) : text;
    Handle handle(get_elu_handle(dir.write("RUN.ELU", bytes).c_str(), 1));
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(handle->model_count, 4);
    EXPECT_EQ(handle->component_count, 3);
    EXPECT_EQ(handle->mode, 1);
    // The largest amount comes from the second record; the others hold 20.5, 7 and 9.
    EXPECT_FLOAT_EQ(handle->largest_amount, 40.0f);
    struct Expected {
      const char* tags;
      int component, cn, nt, best;
    } expected[] = {{"|SC10|CN1|", 1, 1, 3, 0},
                    {"|SC10|CN2|", 1, 2, 0, 1},
                    {"|SC12|CN4|", 2, 4, 0, 1},
                    {"|SC12|CN5|", 3, 5, 0, 1}};
    ASSERT_EQ(handle->nodes.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
      SCOPED_TRACE(i);
      const EluNode& node = handle->nodes[i];
      // The search finds the tags, and "NAME: " is six bytes long, so the node's offset is the
      // start of the NAME line. Searching the bytes as written keeps the expectation right for
      // both line ends.
      EXPECT_EQ(node.offset, static_cast<std::int32_t>(bytes.find(expected[i].tags) - 6));
      EXPECT_EQ(node.component, expected[i].component);
      EXPECT_EQ(node.cn, expected[i].cn);
      EXPECT_EQ(node.identification, expected[i].cn);
      // A record without an NT tag is indexed with 0, as three of the four are.
      EXPECT_EQ(node.nt, expected[i].nt);
      EXPECT_EQ(node.best, expected[i].best);
      // Models start out selected; the trimming tests below rely on that.
      EXPECT_EQ(node.selected, 1);
    }
  }
}

TEST(EluHandleTest, TheFirstOfEqualOrdersIsBestAndAMissingFileGivesNoHandle) {
  TempDir dir;
  // The second record has the larger amount, 2 against 1, so the amount does not break the tie of
  // equal orders.
  Handle handle(get_elu_handle(
      dir.write("RUN.ELU", record("|SC3|RT0.5|RA1|OR1") + record("|SC3|RT0.5|RA2|OR1")).c_str(),
      0));
  ASSERT_NE(handle, nullptr);
  ASSERT_EQ(handle->nodes.size(), 2u);
  EXPECT_EQ(handle->nodes[0].best, 1);
  EXPECT_EQ(handle->nodes[1].best, 0);
  EXPECT_EQ(get_elu_handle(dir.file("missing.ELU").c_str(), 0), nullptr);
  EXPECT_EQ(get_elu_handle(nullptr, 0), nullptr);
}

// Four components of one model each, and a fifth model sharing the second component.
std::string four_components() {
  // By their largest models the components weigh 30, 50, 20 and 5. The second counts with 50, not
  // with the 10 of its OR1 model.
  return record("|SC1|RT1.0|RA30|OR1") + record("|SC2|RT2.0|RA10|OR1") +
         record("|SC2|RT2.0|RA50|OR2") + record("|SC3|RT3.0|RA20|OR1") +
         record("|SC4|RT4.0|RA5|OR1");
}

TEST(EluHandleTest, TrimsTheSelectionToTheLargestComponents) {
  // The marks agree with a cut at the largest amount of the heaviest component dropped. Keeping
  // three drops the one of 5, so the model of 10 stays. Keeping two also drops the one of 20, and
  // now that model of 10 goes although its component is kept. Keeping one cuts at 30 and leaves
  // just the 50.
  struct Case {
    const char* name;
    int keep;
    int models, components;
    const char* selected;  // marks in file order
  } cases[] = {
      {"more than there are changes nothing", 9, 5, 4, "11111"},
      {"as many as there are changes nothing", 4, 5, 4, "11111"},
      {"the smallest component goes", 3, 4, 3, "11110"},
      {"two keep the two largest; a small model of a kept one goes", 2, 2, 2, "10100"},
      {"one", 1, 1, 1, "00100"},
      {"none", 0, 0, 0, "00000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    // Trimming clears marks in the handle, so each case needs a fresh one with all five set.
    Handle handle(get_elu_handle(dir.write("RUN.ELU", four_components()).c_str(), 1));
    ASSERT_NE(handle, nullptr);
    // Starting at -1 proves that the counts are written, also when both are 0.
    int models = -1, components = -1;
    set_max_ncomp(handle.get(), c.keep, 0, 1, &models, &components);
    EXPECT_EQ(models, c.models);
    EXPECT_EQ(components, c.components);
    std::string marks;
    for (const EluNode& node : handle->nodes) marks += node.selected ? '1' : '0';
    EXPECT_EQ(marks, c.selected);
  }
}

TEST(EluHandleTest, TrimmingCountsOnlySelectedModels) {
  TempDir dir;
  Handle handle(get_elu_handle(dir.write("RUN.ELU", four_components()).c_str(), 1));
  ASSERT_NE(handle, nullptr);
  // This clears the first component's sole model, so the component drops out of the count as well:
  // 5 - 1 models and 4 - 1 components.
  EXPECT_EQ(SetEluModelSelected(handle.get(), 5, 0, 0), 1);
  int models = 0, components = 0;
  // Keeping 9 trims nothing, so the counts below reflect the cleared mark alone.
  set_max_ncomp(handle.get(), 9, 0, 1, &models, &components);
  EXPECT_EQ(models, 4);
  EXPECT_EQ(components, 3);
}

TEST(EluHandleTest, SetsAModelsMarkOnlyForTheHandlesModelCount) {
  TempDir dir;
  Handle handle(get_elu_handle(dir.write("RUN.ELU", four_components()).c_str(), 1));
  ASSERT_NE(handle, nullptr);
  // The cases run in order on one handle. A wrong model count or an index outside 0 to 4 answers 0
  // and leaves the marks alone. Model 2 is cleared and later set again, so in the end just model 4
  // is clear.
  struct Case {
    int model_count, index, mark, result;
  } cases[] = {{5, 2, 0, 1}, {4, 1, 0, 0}, {5, 5, 0, 0}, {5, -1, 0, 0}, {5, 4, 0, 1}, {5, 2, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(SetEluModelSelected(handle.get(), c.model_count, c.index, c.mark), c.result);
  }
  std::string marks;
  for (const EluNode& node : handle->nodes) marks += node.selected ? '1' : '0';
  EXPECT_EQ(marks, "11110");
  EXPECT_EQ(SetEluModelSelected(nullptr, 5, 0, 0), 0);
}

}  // namespace

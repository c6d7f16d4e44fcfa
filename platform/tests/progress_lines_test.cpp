// The progress text of the headless service, on a terminal and elsewhere.
#include "platform/progress_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One step of a run's progress and the text it writes.
struct Step {
  // The text is used by Open and Stage, the number by Percent; Close uses neither. A step that
  // should write nothing expects an empty string.
  enum Kind { Open, Stage, Percent, Close } kind;
  std::string text;
  int percent;
  std::string expected;
};

// All steps go through one ProgressLines object, since what a step writes depends on the stage and
// percentage left by earlier ones.
void run_steps(bool terminal, const std::vector<Step>& steps) {
  platform::ProgressLines lines(terminal);
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const Step& step = steps[i];
    std::string written;
    switch (step.kind) {
      case Step::Open:
        written = lines.open("KELVO", step.text);
        break;
      case Step::Stage:
        written = lines.stage(step.text);
        break;
      case Step::Percent:
        written = lines.percent(step.percent);
        break;
      case Step::Close:
        written = lines.close();
        break;
    }
    EXPECT_EQ(written, step.expected) << "step " << i;
  }
}

// The carriage return goes back to the start of the line and the escape sequence erases the rest,
// so a shorter stage leaves nothing of a longer one. The hashes must lie between 0 and 30, as a
// negative fill count would become a huge length.
std::string bar_line(const std::string& stage, int hashes, const char* percent) {
  return "\r" + stage + " [" + std::string(hashes, '#') + std::string(30 - hashes, '.') + "] " +
         percent + "\x1b[K";
}

TEST(ProgressLinesTest, ElsewhereWritesALineForEachStageAndEachWholeTenth) {
  // A line appears when a new tenth is reached but shows the exact number: 35, not 30. A new stage
  // starts the tenths afresh, so 12 is written after 35, and 250 is held to 100.
  run_steps(false, {
                       {Step::Open, "Reading Library", 0, "progress: Reading Library\n"},
                       {Step::Percent, "", 0, ""},
                       {Step::Percent, "", 9, ""},
                       {Step::Percent, "", 10, "progress: Reading Library: 10 %\n"},
                       {Step::Percent, "", 19, ""},
                       {Step::Percent, "", 9, ""},  // back under a tenth already written
                       {Step::Percent, "", 10, ""},
                       {Step::Percent, "", 35, "progress: Reading Library: 35 %\n"},
                       {Step::Stage, "Reading Library", 0, ""},
                       {Step::Stage, "Simple:  ", 0, "progress: Simple\n"},
                       {Step::Percent, "", 12, "progress: Simple: 12 %\n"},
                       {Step::Percent, "", 250, "progress: Simple: 100 %\n"},
                       {Step::Close, "", 0, ""},
                   });
}

TEST(ProgressLinesTest, OnATerminalRedrawsOneLineAndEndsItAtTheClose) {
  // The bar has 30 places and rounds down: 37 % of 30 is 11.1, so 11 hashes. A new stage keeps the
  // percentage, -5 is held to 0, and a second close adds no further line end.
  run_steps(true, {
                      {Step::Open, "Preprocessing", 0, bar_line("Preprocessing", 0, "  0 %")},
                      {Step::Percent, "", 0, ""},
                      {Step::Percent, "", 37, bar_line("Preprocessing", 11, " 37 %")},
                      {Step::Percent, "", 37, ""},
                      {Step::Stage, "RUN1.FIN", 0, bar_line("RUN1.FIN", 11, " 37 %")},
                      {Step::Percent, "", -5, bar_line("RUN1.FIN", 0, "  0 %")},
                      {Step::Percent, "", 100, bar_line("RUN1.FIN", 30, "100 %")},
                      {Step::Close, "", 0, "\n"},
                      {Step::Close, "", 0, ""},
                  });
}

TEST(ProgressLinesTest, AStageWithoutTextShowsTheCaptionAndALongStageIsCutOnATerminal) {
  platform::ProgressLines elsewhere(false);
  // Blanks and line ends alone count as no text.
  EXPECT_EQ(elsewhere.open("KELVO", " \r\n"), "progress: KELVO\n");
  platform::ProgressLines terminal(true);
  const std::string long_stage(60, 'x');
  // Of the 60 letters 40 remain, which keeps the redrawn text short; a line that wrapped could not
  // be redrawn with a carriage return.
  EXPECT_EQ(terminal.open("KELVO", long_stage), bar_line(std::string(40, 'x'), 0, "  0 %"));
}

}  // namespace

// The entry of the main program.
#include "main/engine/run_driver.h"
#include "main/shell/program.h"

int main(int argc, char** argv) {
  return run_program(argc, argv, analyze_data_file);
}

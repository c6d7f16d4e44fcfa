// The two real runs the display's benchmarks time: a quadrupole run and a netCDF petrol run.
#pragma once

namespace testing_support {

struct RealRun {
  const char* source;  // below the test-data folder
  const char* copy;    // the copy's name in the benchmark's folder
  int type;            // the data-file type
};
inline constexpr RealRun kRealRuns[] = {
    {"agilent-msd/pyms-GC01_0812_066.D/DATA.MS", "GC01.D/DATA.MS", 0},
    {"andi-netcdf/cheminfo-agilent-gcms.cdf", "petrol.cdf", 2},
};

}  // namespace testing_support

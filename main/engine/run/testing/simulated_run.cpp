// Simulated runs through the engine's simulated components.
#include "main/engine/run/testing/simulated_run.h"

#include <algorithm>
#include <cmath>

#include "main/engine/context/analysis_parameters.h"
#include "main/engine/run/engine_state.h"
#include "main/engine/run/simulated_components.h"
#include "platform/c_locale.h"

// Builds simulated runs in steps. Component lines become the text of simul.dat, which the engine
// loads together with the library; each scan is then drawn as a row of background noise, gets the
// component signal added and is turned into a list of points. A last step writes the points as
// file bytes. The loaded components and the noise seed live in the engine's program-wide state, so
// loading comes before the scan loop and clearing after it.
std::string simul_dat_text(const std::vector<SimulatedComponentLine>& lines) {
  std::string text;
  for (const SimulatedComponentLine& line : lines)
    text += platform::format_c("%d %d %d %d %d\r\n", line.entry, line.centre_scan, line.spare,
                               line.amount, line.noise_switch);
  return text;
}

std::vector<SimulatedComponentLine> spread_components(int entries, int scans, int amount) {
  std::vector<SimulatedComponentLine> lines;
  for (int i = 0; i < entries; ++i) {
    // Dividing by entries + 1 keeps the centres off both ends: 6 entries over 700 scans give 100,
    // 200 .. 600. The product is taken in 64 bits so that long runs do not overflow.
    const auto centre = static_cast<int>(static_cast<long long>(i + 1) * scans / (entries + 1));
    lines.push_back({i, centre, 0, amount, 1});
  }
  return lines;
}

int simulated_run_scans(const SimulatedRunShape& shape, const std::string& library_path,
                        const std::string& simul_folder, std::vector<SyntheticScan>* scans) {
  scans->clear();
  AnalysisParameters p;
  p.low_mz = std::clamp(shape.low_mz, 0, kMaxRunMz);
  // Clamped from the low end already fixed above, so a reversed range shrinks to one m/z: 100..50
  // becomes 100..100.
  p.max_mz = std::clamp(shape.high_mz, p.low_mz, kMaxRunMz);
  p.intern_ri_path = library_path.c_str();
  clear_simulated_components();
  const int loaded = load_simulated_components(&p, simul_folder.c_str());
  if (loaded <= 0) {
    clear_simulated_components();
    return loaded;
  }

  // One stream for the background and the components' noise; a seed of 0 or less re-seeds it.
  std::int32_t& seed = engine_state().simulated.seed;
  // Seeds 7 and -7 both start the stream at -7, so they give the same run.
  seed = shape.seed > 0 ? -shape.seed : shape.seed;
  const double spread = std::sqrt(std::max(shape.background, 0.0));
  const int row_length = p.max_mz + 1;
  std::vector<float> row(static_cast<std::size_t>(row_length));
  // A negative scan count would become a huge size in the cast; it reserves nothing and the loop
  // does not run.
  scans->reserve(static_cast<std::size_t>(std::max(shape.scans, 0)));
  for (int s = 0; s < shape.scans; ++s) {
    // The row is reused, so the previous scan's counts must go before new signal is added.
    std::fill(row.begin(), row.end(), 0.0F);
    for (int mz = p.low_mz; mz <= p.max_mz; ++mz)
      row[static_cast<std::size_t>(mz)] = static_cast<float>(
          std::max(0.0, std::round(shape.background + spread * normal_deviate(&seed))));
    add_simulated_signal(s, row.data(), row_length, shape.noise_multiplier, shape.threshold, &p);

    SyntheticScan scan{
        shape.first_scan_ms + shape.scan_interval_ms * static_cast<std::uint32_t>(s), {}, 0};
    scan.points.reserve(static_cast<std::size_t>(row_length));
    // Points go out from high to low m/z, without empty ones.
    for (int mz = p.max_mz; mz >= p.low_mz; --mz) {
      const double counts = row[static_cast<std::size_t>(mz)];
      if (counts <= 0) continue;
      scan.points.emplace_back(mz, counts);
      scan.total += counts;
    }
    scans->push_back(std::move(scan));
  }
  clear_simulated_components();
  return loaded;
}

int make_simulated_run(const SimulatedRunShape& shape, const std::string& library_path,
                       const std::string& simul_folder, SimulatedRunFormat format,
                       std::string* bytes) {
  bytes->clear();
  std::vector<SyntheticScan> scans;
  const int loaded = simulated_run_scans(shape, library_path, simul_folder, &scans);
  if (loaded <= 0) return loaded;
  *bytes = format == SimulatedRunFormat::kMsf ? msf_data_file(scans) : ms_data_file(scans);
  return loaded;
}

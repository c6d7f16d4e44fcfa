// The format table as the library starts with it, and its refresh.
#include "datafiles/core/format_table.h"

#include "datafiles/vendors/finnigan_xcalibur/xrawfile.h"

namespace dorax {

namespace {

constexpr std::array<FormatTableEntry, kFormatCount> kInitialRows = {{
    {0, "Agilent (ChemStation) MS", ".d:", 15},
    {1, "Finnigan ITDS MS", ".dat:", 11},
    {2, "Shimadzu MS", ".d??:.d01", 3},
    {3, "Finnigan GCQ MS, Saturn MS", ".ms:", 11},
    {4, "Finnigan INCOS", ".mi:", 3},
    {5, "Agilent (ChemStation) GC", ".*:.d", 21},
    {6, "EzChrom GC", ".*:.001", 85},
    {7, "Beckman Gold CE", ".chr:", 1},
    {8, "ASCII", ".*:.txt", 21},
    {9, "netCDF GC", ".cdf:", 69},
    {10, "netCDF MS", ".cdf:", 75},
    {11, "Galaxy MS", ".*:.gal", 0},  // no format class: the factory refuses the id
    {12, "JCAMP-DX GC", ".jdx:", 5},
    {13, "JCAMP-DX MS", ".jdx:", 11},
    {14, "Finnigan QNT", ".qnt:", 64},
    {15, "Finnigan QD", ".dq:", 64},
    {16, "Inficon GCMS", ".acq:", 3},
    {17, "Shrader/GCMate", ".lrp:", 3},
    {18, "ChromPerfect GC", ".??r:.01r", 5},
    {19, "PE ZezedIruz MS", ".raw:", 3},
    {20, "Kratos Mach3 MS", ".run:", 3},
    {21, "Varian Saturn 2000 MS", ".sms:", 11},
    {22, "Finnigan ICIS MS", ".dat:", 3},
    {23, "Galactic Grams GC", ".gcm:", 5},
    {24, "Galactic Grams MS", ".spc:", 11},
    {25, "Varian Star GC", ".run:", 1},
    {26, "Varian Saturn XMS", ".xms:", 11},
    {27, "Finnigan XCalibur MS", ".raw:", 3},
    {28, "Excel Spreadsheet", ".xls:", 4},
}};

// The Varian workstation libraries and the function whose presence marks the XMS version.
constexpr const char* kCommonLibrary = "wscomm32.dll";
constexpr const char* kXmsDataLibrary = "wsdata.dll";
constexpr const char* kXmsSpectraLibrary = "wsmsdatx.dll";
constexpr const char* kXmsMarkerFunction = "DF_OpenAcquSection";
constexpr const char* kSaturn2000Library = "wsmsdata.dll";
constexpr std::int32_t kXcaliburControlId = 1;  // child-window id of the probed control

}  // namespace

FormatTable::FormatTable() : rows_(kInitialRows) {}

const FormatTableEntry* FormatTable::Row(int id) const {
  if (id < 0 || id >= kFormatCount) return nullptr;
  return &rows_[id];
}

void FormatTable::Refresh(LibraryCache& libraries) {
  // Each search gives the row's id when it succeeded, its negative when it failed, and 0 when it
  // was skipped because the libraries are already known to be present.
  int saturn2000 = 0;
  if (!saturn2000_present_) {
    const bool found = libraries.LoadCachedLibrary(kCommonLibrary, false) != nullptr &&
                       libraries.LoadCachedLibrary(kSaturn2000Library, false) != nullptr;
    saturn2000 = found ? kFormatSaturn2000 : -kFormatSaturn2000;
    saturn2000_present_ = found;
  }
  int xms = 0;
  if (!saturn_xms_present_) {
    platform::ModuleHandle common = libraries.LoadCachedLibrary(kCommonLibrary, false);
    platform::ModuleHandle data = libraries.LoadCachedLibrary(kXmsDataLibrary, false);
    platform::ModuleHandle spectra = libraries.LoadCachedLibrary(kXmsSpectraLibrary, false);
    const bool found = common != nullptr && data != nullptr && spectra != nullptr &&
                       platform::module_symbol(data, kXmsMarkerFunction) != nullptr;
    xms = found ? kFormatSaturnXms : -kFormatSaturnXms;
  }
  // The XCalibur control is probed until it could be created once; it needs no host window here.
  // A control that cannot be created makes the row unreadable.
  if (!xcalibur_probed_) {
    std::unique_ptr<CXRawfile> control = NewXRawfile();
    if (control != nullptr && control->Create(nullptr, kXcaliburControlId) != 0) {
      control->Close();
      control->DestroyWindow();
      xcalibur_probed_ = true;
    } else {
      rows_[kFormatXcalibur].flags = 0;
    }
  }

  if (saturn2000 < 0 && xms < 0) {
    rows_[kFormatSaturn2000].flags = 0;
    rows_[kFormatSaturnXms].flags = 0;
  } else if (saturn2000 > 0 && xms < 0) {
    rows_[kFormatSaturnXms].flags = 0;
  }
  if (xms > 0) saturn_xms_present_ = true;
}

}  // namespace dorax

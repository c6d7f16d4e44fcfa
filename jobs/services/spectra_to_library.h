// Copying the component spectra of one analysed data file into a library: the "Add All Spectra"
// dialog's state, its component counts and threshold summary, and the copy itself.
#pragma once

#include <string>
#include <string_view>

#include "jobs/services/brenix_export.h"
#include "jobs/services/result_ms.h"

namespace brenix {

struct SpectraClassCounts {
  int all = 0;
  int unidentified = 0;
  int identified = 0;
};

// The dialogs' module reaches the job services only through the virtual operations, which the job
// library builds.
class SpectraToLibrary {
 public:
  virtual ~SpectraToLibrary();

  // "ADD", "FILTER" and "NLARGEST" of "COPYSPECTOLIB".
  virtual void LoadSettings();
  // The source .ELU beside the result, kept in m_strFrom.
  virtual const std::string& ShowSource();
  // Opens the result's .FIN and .ELU for reading (a missing file counts no component and nothing
  // is made) and marks in the .ELU which components the .FIN identifies.
  virtual SpectraClassCounts UpdateClassCounts();
  // Lowers the threshold to the largest amount, selects the components above it in the class and
  // returns the sentence that counts them.
  virtual std::string UpdateThresholdText();
  // The threshold as the dialog shows it.
  virtual std::string ThresholdText() const;
  // "Add Spectra": stores the settings, selects the components to copy and copies them. False
  // when the library could not be opened (a message was shown) and nothing was added.
  virtual bool AddSpectra();

  // The file's base name without folder and extension, cut to its last 8 characters.
  static std::string ShortSourceName(std::string_view path);
  // Copies the selected records of the source into the library (emptied first unless `add`).
  bool CopySpectra(const std::string& from, const std::string& library, int add);

  std::string m_strIniFile;
  CResultMS m_source;
  CResultMS m_library;
  std::string m_strSource;
  int m_nNextNumber = 0;
  int m_nAbove = 0;
  int m_bFilter = 0;
  int m_nClass = 0;
  int m_bUncertain = 1;
  std::string m_strFrom;
  std::string m_strLibrary;
  int m_bAdd = 1;
  double m_dThreshold = 0;
  int m_nLargest = 0;
  bool copied = false;  // set by AddSpectra
};

}  // namespace brenix

// The "Add All Spectra" dialog for the result (.FIN) and the library. 1 after "Add Spectra" with
// *number the last record number used; 2 when cancelled, when the library could not be opened
// (nothing was added) or when no dialog can be shown, *number unchanged.
BRENIX_API int CopySpec2Lib(void* parent, const char* result_path, const char* library_path,
                            int* number, const char* ini_file);

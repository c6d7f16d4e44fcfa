// The spectra of a result copied into a library, and CopySpec2Lib.
#include "jobs/services/spectra_to_library.h"

#include <algorithm>

#include "jobs/services/caller_buffer.h"
#include "jobs/services/job_dialogs.h"
#include "jobs/services/job_strings.h"
#include "jobs/services/lib_record_text.h"
#include "jobs/services/result_names.h"
#include "jobs/services/text_utilities.h"
#include "platform/ascii_text.h"
#include "platform/c_locale.h"
#include "platform/profile.h"
#include "platform/user_interface.h"

namespace brenix {
namespace {

// Copies selected component spectra from a result's .ELU into a library, renumbering and
// relabelling each record on the way. The exported function fills a request from its arguments and
// hands it to the dialog, for which the methods load settings, count classes, describe the
// threshold and start the copy. The selection is made in the open m_source, so choosing components
// and copying them have to use the same object. CopySpectra closes both files at its end, and the
// running number goes back to the caller after a successful copy.
constexpr const char* kSection = "COPYSPECTOLIB";
constexpr int kLibraryOpenAttempts = 11;
constexpr const char* kCannotWrite = "KELVO Error: Cannot write to the library. No spectra added";

// The path with its extension (after the last "." of its last component, not its first
// character) replaced; the case of the rest stays. An existing file of another case is found.
std::string companion(const std::string& path, std::string_view extension) {
  const std::size_t name =
      path.find_last_of("/\\") == std::string::npos ? 0 : path.find_last_of("/\\") + 1;
  const std::size_t dot = path.rfind('.');
  // A dot counts when it lies behind the first character of the name: "/a.b/RUN1" and "/data/.elu"
  // stay whole as base, "/data/RUN1.FIN" becomes "/data/RUN1".
  std::string base = dot != std::string::npos && dot > name ? path.substr(0, dot) : path;
  const std::string made = base + std::string(extension);
  // Without a match the composed name is returned, so callers must expect a path that does not
  // open.
  return find_result_file(base + ".FIN", extension).value_or(made);
}

// Library texts have CR LF line ends; the record text holds line feeds only.
std::string with_crlf(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (char c : text) {
    // A carriage return already in the text is kept, so CR LF input would come out as CR CR LF.
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

}  // namespace

SpectraToLibrary::~SpectraToLibrary() = default;

void SpectraToLibrary::LoadSettings() {
  m_bAdd = platform::profile_read_int(m_strIniFile, kSection, "ADD", 1) != 0 ? 1 : 0;
  m_bFilter = platform::profile_read_int(m_strIniFile, kSection, "FILTER", 0) != 0 ? 1 : 0;
  m_nLargest = platform::profile_read_int(m_strIniFile, kSection, "NLARGEST", 1);
}

const std::string& SpectraToLibrary::ShowSource() {
  // AddSpectra copies from m_strFrom, so this must have run before it.
  m_strFrom = companion(m_strSource, ".ELU");
  return m_strFrom;
}

SpectraClassCounts SpectraToLibrary::UpdateClassCounts() {
  SpectraClassCounts counts;
  CResultMS fin;
  // Read-only: a data file without a result keeps having none.
  const bool fin_open = fin.OpenFileReadOnly(companion(m_strSource, ".FIN"));
  counts.identified = fin_open ? fin.GetRecordCount() : 0;
  if (m_source.OpenFileReadOnly(companion(m_strSource, ".ELU"))) {
    counts.all = m_source.GetIdentifiedCount();
    std::vector<int> numbers;
    if (counts.identified > 0) fin.GetComponentNumbers(numbers);
    m_source.SelectComponents(static_cast<int>(numbers.size()), numbers.data());
  }
  fin.CloseFile();
  counts.unidentified = counts.all - counts.identified;
  return counts;
}

std::string SpectraToLibrary::UpdateThresholdText() {
  const double largest = m_source.GetMaxAmount();
  if (m_dThreshold > largest) m_dThreshold = largest;
  m_nAbove = m_source.SelectByThreshold(m_dThreshold, m_nClass, 0);
  const bool one = m_nAbove == 1;
  // The order and types must fit the placeholders of the kThresholdSummary text: a string, an int,
  // then four strings, one of them the percent sign itself.
  return platform::format_c(job_string(kThresholdSummary).data(), one ? "is" : "are", m_nAbove,
                            one ? "component" : "components",
                            FloatToString(static_cast<float>(m_dThreshold)).c_str(), "%",
                            FloatToString(static_cast<float>(largest)).c_str());
}

std::string SpectraToLibrary::ThresholdText() const {
  return FloatToString(static_cast<float>(m_dThreshold));
}

bool SpectraToLibrary::AddSpectra() {
  // Stored before the copy, so the choices persist even when the library cannot be opened.
  platform::profile_write_string(m_strIniFile, kSection, "ADD", m_bAdd != 0 ? "1" : "0");
  platform::profile_write_string(m_strIniFile, kSection, "FILTER", m_bFilter != 0 ? "1" : "0");
  platform::profile_write_string(m_strIniFile, kSection, "NLARGEST",
                                 platform::format_c("%d", m_nLargest));
  // The threshold may have changed since the summary lowered it, so the limit is applied again.
  m_dThreshold = std::min(m_dThreshold, m_source.GetMaxAmount());
  if (m_bFilter != 0)
    m_source.SelectByThreshold(m_dThreshold, m_nClass, 0);
  else
    m_source.SelectLargest(m_nLargest, m_nClass);
  copied = CopySpectra(m_strFrom, m_strLibrary, m_bAdd);
  return copied;
}

// "/data/LONGNAME01.ELU" gives "NGNAME01". A name without a dot stays whole up to the length
// limit, as rfind then returns npos.
std::string SpectraToLibrary::ShortSourceName(std::string_view path) {
  const std::size_t slash = path.find_last_of("/\\");
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  name = name.substr(0, name.rfind('.'));
  if (name.size() > 8) name.remove_prefix(name.size() - 8);
  return std::string(name);
}

bool SpectraToLibrary::CopySpectra(const std::string& from, const std::string& library, int add) {
  if (!m_source.IsOpenFile(from)) m_source.OpenFileReadOnly(from);
  // The test comes before each attempt, so an already open library is used as it stands, and the
  // loop ends at the first success without pausing between failures.
  for (int attempt = 0; attempt < kLibraryOpenAttempts && !m_library.IsOpenFile(library); ++attempt)
    m_library.OpenFile(library, add != 0 ? 0 : 1);
  if (!m_library.IsOpenFile(library)) {
    platform::user_interface().show_message(nullptr, job_string(kApplicationTitle), kCannotWrite,
                                            platform::MessageIcon::Error);
    m_source.CloseFile();
    return false;
  }
  const std::string short_name = ShortSourceName(from);
  for (int i = 0; i < m_source.GetRecordCount(); ++i) {
    if (m_source.IsSelected(i) == 0) continue;
    CLibRecordText record;
    record.SetOption(m_bUncertain != 0);
    record.SetText(kComponentRecordKind, m_source.GetRecordText(i));
    std::string retention_time;
    std::string retention_index;
    record.GetRetentionTime(retention_time);
    record.GetRetentionIndex(retention_index);
    // An index of blanks only is emptied altogether, as npos then erases the full string, and the
    // comment leaves out its RI part.
    retention_index.erase(0, retention_index.find_first_not_of(" \t"));
    // Raised before use: with 5 handed in, the first record of RUN1 becomes "RUN1-N6", and the
    // member ends as the last number used.
    ++m_nNextNumber;
    const std::string id = platform::format_c("%s-N%-d", short_name.c_str(), m_nNextNumber);
    const std::string comment =
        retention_index.empty()
            ? platform::format_c("%s min, %s", retention_time.c_str(), short_name.c_str())
            : platform::format_c("RI=%s, %s min, %s", retention_index.c_str(),
                                 retention_time.c_str(), short_name.c_str());
    std::string text;
    record.GetText(kLibraryRecordKind, text);
    record.SetCasNo(id);
    record.AddName(comment, true);
    record.SetComments(comment);
    record.SetSource(library);
    record.GetCurrentText(text);
    m_library.AppendText(
        with_crlf(std::string(platform::trim_blanks_and_line_ends(text)) + "\n\n"));
  }
  m_library.CloseFile();
  m_source.CloseFile();
  return true;
}

}  // namespace brenix

int CopySpec2Lib(void*, const char* result_path, const char* library_path, int* number,
                 const char* ini_file) {
  using namespace brenix;
  const JobDialogs* dialogs = shown_job_dialogs();
  if (dialogs == nullptr || !dialogs->spectra_to_library || result_path == nullptr ||
      library_path == nullptr || number == nullptr)
    return kCancelled;
  SpectraToLibrary request;
  request.m_strSource = result_path;
  request.m_strLibrary = library_path;
  request.m_nNextNumber = *number;
  request.m_strIniFile = ini_file != nullptr ? ini_file : "";
  // The sense is inverted: a stored 1 gives 0, and anything else, also a missing key with its
  // default 8, gives 1.
  request.m_bUncertain =
      platform::profile_read_int(request.m_strIniFile, "DA-ZIDO PARMS", "USEUNCERTAINPEACK", 8) == 1
          ? 0
          : 1;
  // The dialog's answer alone does not prove a copy, so the copy's own result is checked as well
  // before *number changes.
  if (!dialogs->spectra_to_library(request) || !request.copied) return kCancelled;
  *number = request.m_nNextNumber;
  return kDone;
}

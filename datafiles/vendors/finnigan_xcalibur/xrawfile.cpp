// The wrapper of an unregistered control and the creator tests replace.
#include "datafiles/vendors/finnigan_xcalibur/xrawfile.h"

#include <new>

namespace dorax {

namespace {

// Gives every control method a base answer of 0 and leaves the output arguments untouched. Callers
// compare answers with 1, so with this base TXCalMSInfo::LoadRequired stops at its first ErrorFlag
// call, and the chromatogram and scan loaders end in a read failure. Which wrapper a caller gets
// is decided by one creator shared by the whole process, read by NewXRawfile and swapped by
// SetXRawfileCreator.
constexpr std::int32_t kNotAnswered = 0;  // what a method of a missing control answers

// The local static is built on first use, so a creator can be installed even while other static
// objects are being initialized. It starts empty, which selects the base wrapper.
XRawfileCreator& Creator() {
  static XRawfileCreator creator;
  return creator;
}

}  // namespace

std::int32_t CXRawfile::Create(void*, std::int32_t) {
  return 0;
}
std::int32_t CXRawfile::Open(const char*) {
  return kNotAnswered;
}
std::int32_t CXRawfile::Close() {
  return kNotAnswered;
}
std::int32_t CXRawfile::CreationDate(double*) {
  return kNotAnswered;
}
std::int32_t CXRawfile::ErrorFlag(bool*) {
  return kNotAnswered;
}
std::int32_t CXRawfile::Method34(std::int32_t, std::int32_t) {
  return kNotAnswered;
}
std::int32_t CXRawfile::SpectrumCount(std::int32_t*) {
  return kNotAnswered;
}
std::int32_t CXRawfile::MassValue(double*) {
  return kNotAnswered;
}
std::int32_t CXRawfile::LowMass(double*) {
  return kNotAnswered;
}
std::int32_t CXRawfile::HighMass(double*) {
  return kNotAnswered;
}
std::int32_t CXRawfile::StartTime(double*) {
  return kNotAnswered;
}
std::int32_t CXRawfile::EndTime(double*) {
  return kNotAnswered;
}
std::int32_t CXRawfile::FirstScan(std::int32_t*) {
  return kNotAnswered;
}
std::int32_t CXRawfile::LastScan(std::int32_t*) {
  return kNotAnswered;
}
std::int32_t CXRawfile::Text60(std::string*) {
  return kNotAnswered;
}
std::int32_t CXRawfile::Text62(std::string*) {
  return kNotAnswered;
}
std::int32_t CXRawfile::Text63(std::string*) {
  return kNotAnswered;
}
std::int32_t CXRawfile::Text64(std::string*) {
  return kNotAnswered;
}
std::int32_t CXRawfile::ScanPeaks(std::int32_t*, const char*, std::int32_t, std::int32_t,
                                  std::int32_t, std::int32_t, XRawPairs*, XRawPairs*,
                                  std::int32_t*) {
  return kNotAnswered;
}
std::int32_t CXRawfile::ScanHeader(std::int32_t, XRawScanHeader*) {
  return kNotAnswered;
}
std::int32_t CXRawfile::Chromatogram(std::int32_t, std::int32_t, std::int32_t, const char*,
                                     const char*, const char*, double, double*, double*,
                                     std::int32_t, std::int32_t, XRawPairs*, XRawPairs*,
                                     std::int32_t*) {
  return kNotAnswered;
}
std::int32_t CXRawfile::Text100(std::string*) {
  return kNotAnswered;
}
std::int32_t CXRawfile::Method108(std::int32_t, std::int32_t*) {
  return kNotAnswered;
}

// The caller owns the result. The default path uses the non-throwing new, so lack of memory gives
// a null pointer; an installed creator's result is passed on as it comes.
std::unique_ptr<CXRawfile> NewXRawfile() {
  if (Creator()) return Creator()();
  return std::unique_ptr<CXRawfile>(new (std::nothrow) CXRawfile());
}

// The old creator is moved out before the new one is stored. Passing the returned value back in
// later restores the earlier state, including an empty one.
XRawfileCreator SetXRawfileCreator(XRawfileCreator creator) {
  XRawfileCreator previous = std::move(Creator());
  Creator() = std::move(creator);
  return previous;
}

}  // namespace dorax

// The new component, hits and final-results files of a run, written under temporary names beside
// the data file and put in place of the previous ones together once the run is complete; a marker
// file lists them while they are put in place, so that a run that dies then leaves the next run
// what it needs to finish.
#pragma once

#include <string>

class PendingResults {
 public:
  PendingResults() = default;
  ~PendingResults();  // removes the temporary files that are still there
  PendingResults(const PendingResults&) = delete;
  PendingResults& operator=(const PendingResults&) = delete;

  // Finishes putting in place the results of an earlier run of the result base name `base` that
  // died while doing so, removes what earlier runs left behind when they died, and creates this
  // run's three temporary files beside it: false when they cannot be created.
  bool create(const std::string& base);

  // The temporary files the run writes.
  const std::string& elu() const { return temporary_[kElu]; }
  const std::string& res() const { return temporary_[kRes]; }
  const std::string& fin() const { return temporary_[kFin]; }

  // Puts the new .ELU, and with `with_final_results` the new .FIN, in place of base.ELU and
  // base.FIN. False when that cannot be done, and then both previous files are as they were.
  bool put_in_place(bool with_final_results);

  // After a failed run: the hits the run wrote, if any, take the place of base.RES.
  void keep_hits();

 private:
  enum { kElu, kRes, kFin, kKinds };
  // The base name's file name, then the extension, the hash of the bytes and the temporary file
  // name of each result put in place (the final results with `fin` only), a line each.
  std::string marker_text(const std::string& elu, const std::string* fin) const;
  // Puts the temporary file of `kind`, which holds `bytes`, in place of its result, which it then
  // no longer is, or else writes `bytes` in place of the result: false when neither can be done,
  // and then the result is as it was.
  bool put_temporary_in_place(int kind, const std::string& bytes);
  std::string final_[kKinds];
  std::string temporary_[kKinds];
  std::string base_;
  std::string marker_;  // lists the new results while they are put in place
};

// The data-file library's process state: the read and write contexts, the format table and the
// library cache, with one operation per export.
#pragma once

#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "datafiles/core/file_context.h"
#include "datafiles/core/format_factory.h"
#include "datafiles/core/format_table.h"
#include "datafiles/core/library_cache.h"
#include "datafiles/core/records.h"

namespace dorax {

using FormatFactory = std::function<bool(std::int16_t id, FormatObjects& objects,
                                         bool saturn_xms_present, LibraryCache& libraries)>;

class DataFileLibrary {
 public:
  explicit DataFileLibrary(FormatFactory factory = CreateFormatObject);
  // Closes both contexts and frees the cached libraries.
  ~DataFileLibrary();
  DataFileLibrary(const DataFileLibrary&) = delete;
  DataFileLibrary& operator=(const DataFileLibrary&) = delete;

  std::int16_t GetSupportedFormatInfo(std::int16_t index, char* name, char* extension,
                                      std::int16_t* flags);
  std::int16_t GetFormatInfo(FormatInfo* info, std::int16_t id);
  std::int16_t FindFileType(const char* path, std::int32_t flag);

  std::int16_t ReadFileOpen(const char* path, std::int16_t id);
  std::int16_t ReadFileOpenWithPaths(const char* paths, std::int16_t id);
  std::int16_t ReadFileClose();
  std::int16_t WriteFileOpen(const char* path, std::int16_t id);
  std::int16_t WriteFileClose();

  std::int16_t ReadHeaderInfo(HeaderInfo* header, ReadRequest* request);
  std::int16_t ReadSignal(SignalPoint* point, ReadRequest* request);
  std::int16_t ReadRecord(ScanRecord* record, ReadRequest* request);
  std::int16_t ReadSEL(SignalPoint* point, ReadRequest* request);
  std::int16_t ReadSignalSequential(SignalPoint* point, ReadRequest* request);
  std::int16_t ReadQuantInfo(QuantInfo* info, ReadRequest* request);
  std::int16_t ReadPeakInfo(PeakInfo* info, ReadRequest* request);

  std::int16_t FillHeaderInfo(HeaderInfo* header);
  std::int16_t WriteRecord(ScanRecord* record);
  std::int16_t WriteSignal(SignalPoint* point);

  const ReadContext& read_context() const { return read_; }
  const WriteContext& write_context() const { return write_; }
  LibraryCache& libraries() { return libraries_; }

 private:
  // The format object of the read context when `id` is one of the ids for which the export talks
  // to the object directly; null when the export goes the stream way.
  TGenericFile* DirectReader(std::initializer_list<std::int16_t> direct_ids) const;
  TGenericFile* DirectWriter(std::initializer_list<std::int16_t> direct_ids) const;
  // Opens `path` as the main input of a stream format and stores the id: 0, or 1 with the read
  // context closed.
  std::int16_t OpenMainInput(const std::string& path, std::int16_t id);
  // The main input stream when it is open and usable.
  std::ifstream* MainInput() const;
  std::ofstream* MainOutput() const;
  // Closes the output of a run its format refused at the header, before any of it was written,
  // and removes the files opened for it.
  void DiscardOutput();

  // Resets an unknown time unit to milliseconds and records the operation.
  static void BeginRequest(ReadRequest& request, ReadOperation operation);
  // The stream way of every read but the header: bind, then one Get operation.
  template <typename Record>
  std::int16_t StreamRead(Record& record, ReadRequest& request,
                          Record& (TGenericFile::*get)(Record&));
  template <typename Record>
  std::int16_t StreamWrite(Record& record, Record& (TGenericFile::*set)(Record&));

  bool CreateObjects(std::int16_t id, FormatObjects& objects);

  FormatFactory factory_;
  FormatTable table_;
  LibraryCache libraries_;
  ReadContext read_;
  WriteContext write_;
};

}  // namespace dorax

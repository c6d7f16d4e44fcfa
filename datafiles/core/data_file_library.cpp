// The exports' work: opening, dispatching to the format objects, closing.
#include "datafiles/core/data_file_library.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "datafiles/core/companion_files.h"
#include "datafiles/core/creation_time.h"
#include "datafiles/core/data_file_codes.h"
#include "datafiles/core/data_set_names.h"
#include "datafiles/core/file_type_detection.h"
#include "datafiles/core/netcdf/cdf_gc_file.h"

namespace dorax {

namespace {

bool IsOneOf(std::int16_t id, std::initializer_list<std::int16_t> ids) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// Ids whose format object opens, reads and writes its file itself, per operation; every other id
// (and a direct id without an object) goes the stream way.
constexpr std::initializer_list<std::int16_t> kDirectReadIds = {
    kFormatNetCdfGc, kFormatNetCdfMs, kFormatSaturn2000, kFormatSaturnXms, kFormatXcalibur};
// The netCDF GC id is left out. Its object opened the file itself and stream slot 0 stayed empty,
// so ReadRecord falls through to StreamRead, finds no main input and answers kStatusReadFailure.
constexpr std::initializer_list<std::int16_t> kDirectRecordReadIds = {
    kFormatNetCdfMs, kFormatSaturn2000, kFormatSaturnXms, kFormatXcalibur};
// Without the Xcalibur id here, its quantitation and peak requests take the stream way and end in
// kStatusReadFailure for want of a main stream.
constexpr std::initializer_list<std::int16_t> kDirectPeakReadIds = {
    kFormatNetCdfGc, kFormatNetCdfMs, kFormatSaturn2000, kFormatSaturnXms};
// An id missing here gets a plain output stream from WriteFileOpen, so Xcalibur is direct for
// reading but not for writing.
constexpr std::initializer_list<std::int16_t> kDirectWriteIds = {
    kFormatNetCdfGc, kFormatNetCdfMs, kFormatSaturn2000, kFormatSaturnXms};
constexpr std::initializer_list<std::int16_t> kDirectRecordWriteIds = {
    kFormatNetCdfMs, kFormatSaturn2000, kFormatSaturnXms};
// For the two Saturn ids WriteSignal goes on to StreamWrite, which has no main output to use and
// answers kStatusWriteFailure.
constexpr std::initializer_list<std::int16_t> kDirectSignalWriteIds = {kFormatNetCdfGc,
                                                                       kFormatNetCdfMs};

// Format objects may hold plain pointers to these streams (see CompanionFiles), so callers follow
// this with ClearObjects and do not use an object in between.
template <typename Context>
void CloseStreams(Context& context) {
  for (auto& stream : context.streams) stream.reset();
}

template <typename Context>
void ClearObjects(Context& context) {
  for (auto& object : context.objects) object.reset();
  // 0 is also the id of kFormatAgilentMs, but that id is in none of the direct lists. An emptied
  // context therefore takes the stream way, where the null checks on stream and object turn each
  // request down.
  context.formatId = 0;
}

}  // namespace

DataFileLibrary::DataFileLibrary(FormatFactory factory) : factory_(std::move(factory)) {}

// Both contexts are emptied before the library cache gets its last call, because the format
// objects were created with access to libraries_. The status of WriteFileClose is dropped here, so
// a caller who wants to know whether the last output was completed calls it beforehand.
DataFileLibrary::~DataFileLibrary() {
  ReadFileClose();
  WriteFileClose();
  libraries_.LoadCachedLibrary(nullptr, true);
}

// The Saturn XMS flag is as old as the last table refresh, which only GetSupportedFormatInfo and
// ReadFileOpen perform.
bool DataFileLibrary::CreateObjects(std::int16_t id, FormatObjects& objects) {
  return factory_(id, objects, table_.saturn_xms_present(), libraries_);
}

// Answers 1 for a row and 0 for an index without one, not a DataFileStatus. Each output pointer
// may be null. The texts can fill their whole table field and get a NUL after it, so the caller's
// buffers need kFormatNameSize + 1 and kExtensionPatternSize + 1 characters.
std::int16_t DataFileLibrary::GetSupportedFormatInfo(std::int16_t index, char* name,
                                                     char* extension, std::int16_t* flags) {
  table_.Refresh(libraries_);
  const FormatTableEntry* row = table_.Row(index);
  if (row == nullptr) return 0;
  if (name != nullptr) {
    const std::size_t length = strnlen(row->name, kFormatNameSize);
    std::memcpy(name, row->name, length);
    name[length] = '\0';
  }
  if (extension != nullptr) {
    // "file pattern:second pattern" becomes the two patterns, each ended by NUL.
    const std::size_t length = strnlen(row->extensionPattern, kExtensionPatternSize);
    // "AB:CD" is stored as A, B, NUL, C, D, NUL. A row with a single pattern gets one NUL only, so
    // nothing after it may be read as a second pattern.
    for (std::size_t i = 0; i < length; ++i)
      extension[i] = row->extensionPattern[i] == ':' ? '\0' : row->extensionPattern[i];
    extension[length] = '\0';
  }
  if (flags != nullptr) *flags = static_cast<std::int16_t>(row->flags);
  return 1;
}

// While a file is open for reading, its own object answers and `id` is ignored. Otherwise an
// object is made in the read context just for the question and removed again, which leaves the
// context as empty as before.
std::int16_t DataFileLibrary::GetFormatInfo(FormatInfo* info, std::int16_t id) {
  if (info == nullptr) return kStatusReadFailure;
  if (read_.objects[0] != nullptr) return read_.objects[0]->GetFormatInfo(info);
  if (!CreateObjects(id, read_.objects)) {
    ClearObjects(read_);
    return kStatusNotImplemented;
  }
  const std::int16_t answer = read_.objects[0]->GetFormatInfo(info);
  ClearObjects(read_);
  return answer;
}

std::int16_t DataFileLibrary::FindFileType(const char* path, std::int32_t flag) {
  if (path == nullptr) return kNotADataFile;
  const std::int16_t detected = DetectFileType(path, flag != 0);
  if (detected != kFormatNetCdfMs) return detected;
  // A netCDF file holds chromatography or mass spectra; its description tells which.
  TCDFGCFile netcdf;
  std::int16_t answer = kNotADataFile;
  // The type is asked for only after the header was read. If the open or the header read fails,
  // the answer stays kNotADataFile.
  if (netcdf.OpenRead(ExistingPathNoCase(path).c_str()) == kStatusOk) {
    HeaderInfo header{};
    if (netcdf.ReadHeaderInfo(&header, nullptr) == kStatusOk) answer = netcdf.GetFileType();
  }
  netcdf.CloseRead();
  return answer;
}

std::int16_t DataFileLibrary::ReadFileOpen(const char* path, std::int16_t id) {
  table_.Refresh(libraries_);
  // A file still open is closed first, so that its streams and objects are not lost.
  ReadFileClose();
  // The objects must exist before the companions are opened, since those are handed to objects[0]
  // or objects[1]. As the path is checked later, an unknown id answers kStatusNoMemory even when
  // the path is null.
  if (!CreateObjects(id, read_.objects)) {
    ReadFileClose();
    return kStatusNoMemory;
  }
  if (path == nullptr) {
    ReadFileClose();
    return kStatusReadFailure;
  }
  // The companions may name another main file of the run; the caller's path stays as it is.
  std::string main_path = ExistingPathNoCase(path);
  if (!OpenReadCompanions(id, main_path, read_)) {
    ReadFileClose();
    return kStatusReadFailure;
  }
  // Stamped only after the companion search, which may have changed main_path: an INCOS run named
  // by its ".mx" file carries the creation time of the ".mi" file.
  StampCreationTime(*read_.objects[0], main_path.c_str());

  if (IsOneOf(id, kDirectReadIds)) {
    if (read_.objects[0]->OpenRead(main_path.c_str()) != kStatusOk) {
      ReadFileClose();
      return kStatusReadFailure;
    }
    // The id is recorded only once OpenRead has succeeded, so the ReadFileClose of a failed open
    // does not call CloseRead on the object.
    read_.formatId = id;
    return kStatusOk;
  }
  return OpenMainInput(main_path, id);
}

// `paths` is a block of 260-character slots: slot 0 is the main file, slot 1 starts at character
// 260, slot 2 at 520. For formats that take no named companions the block is passed on as one
// ordinary path, which must then end with a NUL.
std::int16_t DataFileLibrary::ReadFileOpenWithPaths(const char* paths, std::int16_t id) {
  if (paths == nullptr || !TakesNamedCompanions(id)) return ReadFileOpen(paths, id);
  ReadFileClose();
  if (!CreateObjects(id, read_.objects)) {
    ReadFileClose();
    return kStatusNoMemory;
  }
  // No format-table refresh, companion search or creation time on this road: the caller named
  // every file.
  const std::int16_t opened = OpenMainInput(PathSlot(paths, 0), id);
  // OpenMainInput has already closed everything when it fails.
  if (opened != kStatusOk) return opened;
  if (!OpenNamedCompanions(id, paths, read_)) {
    ReadFileClose();
    return kStatusReadFailure;
  }
  return kStatusOk;
}

// Expects the objects of `id` to be in place. On failure it empties the whole read context,
// companions included, so callers can simply return its status.
std::int16_t DataFileLibrary::OpenMainInput(const std::string& path, std::int16_t id) {
  std::unique_ptr<std::ifstream> input = OpenBinaryInput(ExistingPathNoCase(path));
  if (input == nullptr) {
    ReadFileClose();
    return kStatusReadFailure;
  }
  read_.streams[0] = std::move(input);
  read_.formatId = id;
  return kStatusOk;
}

std::int16_t DataFileLibrary::ReadFileClose() {
  // CloseRead has to come first, while formatId and the object are still there. With nothing open,
  // all steps here do nothing.
  if (IsOneOf(read_.formatId, kDirectReadIds) && read_.objects[0] != nullptr)
    read_.objects[0]->CloseRead();
  CloseStreams(read_);
  ClearObjects(read_);
  return kStatusOk;
}

std::int16_t DataFileLibrary::WriteFileOpen(const char* path, std::int16_t id) {
  // An output still open is closed first, so that it is flushed and its objects are not lost.
  WriteFileClose();
  if (!CreateObjects(id, write_.objects)) {
    WriteFileClose();
    return kStatusNoMemory;
  }
  // The null test must stay in front: OpenWriteCompanions takes a std::string, which cannot be
  // built from a null pointer.
  if (path == nullptr || !OpenWriteCompanions(id, path, write_)) {
    WriteFileClose();
    return kStatusWriteFailure;
  }
  if (IsOneOf(id, kDirectWriteIds)) {
    if (write_.objects[0]->OpenWrite(path) != kStatusOk) {
      WriteFileClose();
      return kStatusWriteFailure;
    }
    // Set only after a successful OpenWrite, so that closing after a failed one does not call
    // CloseWrite.
    write_.formatId = id;
    return kStatusOk;
  }
  // ASCII is a text file; on this system text and binary output are the same bytes.
  auto output = std::make_unique<std::ofstream>(path, std::ios::out | std::ios::binary);
  if (!output->is_open()) {
    WriteFileClose();
    return kStatusWriteFailure;
  }
  write_.streams[0] = std::move(output);
  // DiscardOutput deletes by this path. Direct formats leave it empty.
  write_.paths[0] = path;
  write_.formatId = id;
  return kStatusOk;
}

// A failure changes the answer but does not stop the rest of the closing. FinishWriting needs the
// main stream open, so it runs before the loop that closes the streams.
std::int16_t DataFileLibrary::WriteFileClose() {
  std::int16_t answer = kStatusOk;
  // A direct format completes its file when it closes it; a failure there is a failed write.
  if (IsOneOf(write_.formatId, kDirectWriteIds) && write_.objects[0] != nullptr &&
      write_.objects[0]->CloseWrite() != kStatusOk)
    answer = kStatusWriteFailure;
  // What the main output still buffers is written now; a failure is reported, not taken for done.
  if (write_.streams[0] != nullptr && write_.objects[0] != nullptr &&
      write_.objects[0]->FinishWriting(*write_.streams[0]) != kStatusOk)
    answer = kStatusWriteFailure;
  for (auto& output : write_.streams) {
    if (output == nullptr) continue;
    output->close();
    // close() sets the fail bit when the last flush fails and does not clear an earlier one, so an
    // error left in the stream by any previous write is reported here too.
    if (output->fail()) answer = kStatusWriteFailure;
  }
  CloseStreams(write_);
  // Forgetting the paths keeps a later DiscardOutput from deleting a finished file.
  write_.paths = {};
  ClearObjects(write_);
  return answer;
}

// Closes without FinishWriting, as the content is thrown away, and deletes the main output
// together with a Grams ".cgm" companion. Streams are closed before the removal because some
// systems refuse to delete an open file. Later writes answer kStatusWriteFailure until
// WriteFileOpen succeeds again.
void DataFileLibrary::DiscardOutput() {
  CloseStreams(write_);
  for (const std::string& path : write_.paths)
    if (!path.empty()) std::remove(path.c_str());
  write_.paths = {};
  ClearObjects(write_);
}

// Null sends the caller on to the stream way. The pointer is valid only until the context is
// cleared.
TGenericFile* DataFileLibrary::DirectReader(std::initializer_list<std::int16_t> direct_ids) const {
  return IsOneOf(read_.formatId, direct_ids) ? read_.objects[0].get() : nullptr;
}

TGenericFile* DataFileLibrary::DirectWriter(std::initializer_list<std::int16_t> direct_ids) const {
  return IsOneOf(write_.formatId, direct_ids) ? write_.objects[0].get() : nullptr;
}

// Only the bad bit rules a stream out. End of file or a failed read in one request does not block
// the next.
std::ifstream* DataFileLibrary::MainInput() const {
  std::ifstream* input = read_.streams[0].get();
  return (input != nullptr && read_.objects[0] != nullptr && !input->bad()) ? input : nullptr;
}

// A stream with only its fail bit set still passes here; WriteFileClose reports it at the end.
std::ofstream* DataFileLibrary::MainOutput() const {
  std::ofstream* output = write_.streams[0].get();
  return (output != nullptr && write_.objects[0] != nullptr && !output->bad()) ? output : nullptr;
}

// Changes the caller's request in place: a unit of 3 or more becomes 0, milliseconds.
void DataFileLibrary::BeginRequest(ReadRequest& request, ReadOperation operation) {
  if (request.timeUnit > kTimeUnitMinutes) request.timeUnit = kTimeUnitMilliseconds;
  request.operation = operation;
}

// The getter receives nothing but the record, so the request and the stream must be set on the
// object before it is called, and its result is read from the object's status.
template <typename Record>
std::int16_t DataFileLibrary::StreamRead(Record& record, ReadRequest& request,
                                         Record& (TGenericFile::*get)(Record&)) {
  std::ifstream* input = MainInput();
  if (input == nullptr) return kStatusReadFailure;
  TGenericFile& object = *read_.objects[0];
  object.ClearRequestFailure();
  object.request = &request;
  object.BindInputStream(*input);
  (object.*get)(record);
  return object.status;
}

// The setter gives the record to the object, WriteToStream then puts it out, and the status
// returned is the one after both steps.
template <typename Record>
std::int16_t DataFileLibrary::StreamWrite(Record& record, Record& (TGenericFile::*set)(Record&)) {
  std::ofstream* output = MainOutput();
  if (output == nullptr) return kStatusWriteFailure;
  TGenericFile& object = *write_.objects[0];
  (object.*set)(record);
  object.WriteToStream(*output);
  return object.status;
}

std::int16_t DataFileLibrary::ReadHeaderInfo(HeaderInfo* header, ReadRequest* request) {
  if (header == nullptr || request == nullptr) return kStatusReadFailure;
  BeginRequest(*request, kOperationHeader);
  if (TGenericFile* object = DirectReader(kDirectReadIds)) {
    object->ClearRequestFailure();
    return object->ReadHeaderInfo(header, request);
  }
  std::ifstream* input = MainInput();
  if (input == nullptr) return kStatusReadFailure;
  *header = HeaderInfo{};
  // The Shimadzu directory file fills the header first; the record file's values then win.
  TGenericFile* directory = read_.objects[1].get();
  // Slot 1 holds other companions in other formats, such as the Kratos statistics, hence the test
  // of the format id below.
  std::ifstream* directory_input = read_.streams[1].get();
  if (read_.formatId == kFormatShimadzu && directory != nullptr && directory_input != nullptr) {
    directory->ClearRequestFailure();
    directory->request = request;
    directory->BindInputStream(*directory_input);
    directory->GetHeaderInfo(*header);
  }
  TGenericFile& object = *read_.objects[0];
  object.ClearRequestFailure();
  object.request = request;
  object.BindInputStream(*input);
  object.GetHeaderInfo(*header);
  // Only the main object's status is returned; the directory's is not consulted.
  return object.status;
}

std::int16_t DataFileLibrary::ReadSignal(SignalPoint* point, ReadRequest* request) {
  if (point == nullptr || request == nullptr) return kStatusReadFailure;
  BeginRequest(*request, kOperationSignal);
  if (TGenericFile* object = DirectReader(kDirectReadIds)) {
    object->ClearRequestFailure();
    return object->ReadSignal(point, request);
  }
  return StreamRead(*point, *request, &TGenericFile::GetSignal);
}

std::int16_t DataFileLibrary::ReadRecord(ScanRecord* record, ReadRequest* request) {
  if (record == nullptr || request == nullptr) return kStatusReadFailure;
  BeginRequest(*request, kOperationRecord);
  if (TGenericFile* object = DirectReader(kDirectRecordReadIds)) {
    object->ClearRequestFailure();
    return object->ReadRecord(record, request);
  }
  return StreamRead(*record, *request, &TGenericFile::GetRecord);
}

std::int16_t DataFileLibrary::ReadSEL(SignalPoint* point, ReadRequest* request) {
  if (point == nullptr || request == nullptr) return kStatusReadFailure;
  BeginRequest(*request, kOperationSelectedIons);
  if (TGenericFile* object = DirectReader(kDirectReadIds)) {
    object->ClearRequestFailure();
    return object->ReadSEL(point, request);
  }
  // The getter is the same as in ReadSignal. What tells the object to work on selected ions is
  // request->operation, 4 here instead of 2.
  return StreamRead(*point, *request, &TGenericFile::GetSignal);
}

// Files of direct formats have no main stream and therefore answer kStatusReadFailure. The request
// then keeps its previous operation, though its time unit may already have been corrected.
std::int16_t DataFileLibrary::ReadSignalSequential(SignalPoint* point, ReadRequest* request) {
  if (point == nullptr || request == nullptr) return kStatusReadFailure;
  if (request->timeUnit > kTimeUnitMinutes) request->timeUnit = kTimeUnitMilliseconds;
  // Only the stream way exists; the operation is recorded once a stream is there to read.
  if (MainInput() == nullptr) return kStatusReadFailure;
  request->operation = kOperationSequentialSignal;
  return StreamRead(*point, *request, &TGenericFile::GetSignal);
}

std::int16_t DataFileLibrary::ReadQuantInfo(QuantInfo* info, ReadRequest* request) {
  if (info == nullptr || request == nullptr) return kStatusReadFailure;
  BeginRequest(*request, kOperationQuantitation);
  if (TGenericFile* object = DirectReader(kDirectPeakReadIds)) {
    object->ClearRequestFailure();
    return object->ReadQuantInfo(info, request);
  }
  const std::int16_t answer = StreamRead(*info, *request, &TGenericFile::GetQuantInfo);
  // The caller gets the outcome from `answer`, saved beforehand, while the object returns to
  // kStatusOk. The null test covers a call with no file open.
  if (read_.objects[0] != nullptr) read_.objects[0]->status = kStatusOk;
  return answer;
}

std::int16_t DataFileLibrary::ReadPeakInfo(PeakInfo* info, ReadRequest* request) {
  if (info == nullptr || request == nullptr) return kStatusReadFailure;
  BeginRequest(*request, kOperationPeak);
  if (TGenericFile* object = DirectReader(kDirectPeakReadIds)) {
    object->ClearRequestFailure();
    return object->ReadPeakInfo(info, request);
  }
  return StreamRead(*info, *request, &TGenericFile::GetPeakInfo);
}

std::int16_t DataFileLibrary::FillHeaderInfo(HeaderInfo* header) {
  if (header == nullptr) return kStatusWriteFailure;
  if (TGenericFile* object = DirectWriter(kDirectWriteIds)) return object->FillHeaderInfo(header);
  // The header is only kept here; the format writes it with the first record or point.
  if (MainOutput() == nullptr) return kStatusWriteFailure;
  TGenericFile& object = *write_.objects[0];
  object.SetHeaderInfo(*header);
  // Copied first, because DiscardOutput destroys the object.
  const std::int16_t answer = object.status;
  // Other statuses, such as kStatusNotImplemented, leave the output open for further writes.
  if (answer == kStatusWriteFailure) DiscardOutput();
  return answer;
}

std::int16_t DataFileLibrary::WriteRecord(ScanRecord* record) {
  if (record == nullptr) return kStatusWriteFailure;
  if (TGenericFile* object = DirectWriter(kDirectRecordWriteIds))
    return object->WriteRecord(record);
  return StreamWrite(*record, &TGenericFile::SetRecord);
}

std::int16_t DataFileLibrary::WriteSignal(SignalPoint* point) {
  if (point == nullptr) return kStatusWriteFailure;
  if (TGenericFile* object = DirectWriter(kDirectSignalWriteIds)) return object->WriteSignal(point);
  return StreamWrite(*point, &TGenericFile::SetSignal);
}

}  // namespace dorax

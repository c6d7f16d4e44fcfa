// The exports: the process's one library state, and no exception past the boundary.
#include "datafiles/core/exports.h"

#include <cstring>
#include <new>

#include "datafiles/core/data_file_library.h"

namespace {

constexpr char kRevision[] = "Ver. 4.4";

dorax::DataFileLibrary& Library() {
  // Built on the first export call and kept until the process ends, so an open file carries over
  // from one export to the next. The language synchronises the construction only, not the calls
  // that follow.
  static dorax::DataFileLibrary library;
  return library;
}

// Runs one export; an exception becomes the export's failure code (5 when memory ran out).
template <typename Call>
std::int16_t Guarded(std::int16_t failure, Call call) {
  try {
    // Library() is called inside the try, so an exception from building the state is turned into a
    // code as well.
    return call(Library());
  } catch (const std::bad_alloc&) {
    // This handler ignores `failure`: even an export whose failure code is kStatusOk or 0 returns
    // kStatusNoMemory here.
    return kStatusNoMemory;
  } catch (...) {
    // Callers come through a C interface and cannot handle a C++ exception, so whatever else is
    // thrown stops here.
    return failure;
  }
}

}  // namespace

char* GetRevisionString(char* buffer) {
  // sizeof counts the terminating zero, so the caller's buffer needs room for 9 bytes. A null
  // buffer is handed back untouched.
  if (buffer != nullptr) std::memcpy(buffer, kRevision, sizeof kRevision);
  return buffer;
}

std::int16_t GetSupportedFormatInfo(std::int16_t index, char* name, char* extension,
                                    std::int16_t* flags) {
  // Capturing by reference is sound in these exports because Guarded runs the lambda before it
  // returns and keeps no copy.
  return Guarded(0, [&](dorax::DataFileLibrary& library) {
    return library.GetSupportedFormatInfo(index, name, extension, flags);
  });
}

std::int16_t GetFormatInfo(FormatInfo* info, std::int16_t id) {
  // The failure code differs from that of the read exports: an exception here comes back as
  // kStatusNotImplemented.
  return Guarded(kStatusNotImplemented,
                 [&](dorax::DataFileLibrary& library) { return library.GetFormatInfo(info, id); });
}

std::int16_t FindFileType(const char* path, std::int32_t flag) {
  return Guarded(kNotADataFile,
                 [&](dorax::DataFileLibrary& library) { return library.FindFileType(path, flag); });
}

std::int16_t ReadFileOpen(const char* path, std::int16_t id) {
  return Guarded(kStatusReadFailure,
                 [&](dorax::DataFileLibrary& library) { return library.ReadFileOpen(path, id); });
}

std::int16_t ReadFileOpenWithPaths(const char* paths, std::int16_t id) {
  return Guarded(kStatusReadFailure, [&](dorax::DataFileLibrary& library) {
    return library.ReadFileOpenWithPaths(paths, id);
  });
}

std::int16_t ReadFileClose() {
  // An exception while closing the input is reported as success, unlike in WriteFileClose.
  return Guarded(kStatusOk,
                 [](dorax::DataFileLibrary& library) { return library.ReadFileClose(); });
}

std::int16_t ReadHeaderInfo(HeaderInfo* header, ReadRequest* request) {
  // The pointers are passed on as they came; this layer looks at none of them, here or in the
  // exports below.
  return Guarded(kStatusReadFailure, [&](dorax::DataFileLibrary& library) {
    return library.ReadHeaderInfo(header, request);
  });
}

std::int16_t ReadRecord(ScanRecord* record, ReadRequest* request) {
  return Guarded(kStatusReadFailure, [&](dorax::DataFileLibrary& library) {
    return library.ReadRecord(record, request);
  });
}

std::int16_t ReadSignal(SignalPoint* point, ReadRequest* request) {
  return Guarded(kStatusReadFailure, [&](dorax::DataFileLibrary& library) {
    return library.ReadSignal(point, request);
  });
}

std::int16_t ReadSEL(SignalPoint* point, ReadRequest* request) {
  return Guarded(kStatusReadFailure,
                 [&](dorax::DataFileLibrary& library) { return library.ReadSEL(point, request); });
}

std::int16_t ReadSignalSequential(SignalPoint* point, ReadRequest* request) {
  return Guarded(kStatusReadFailure, [&](dorax::DataFileLibrary& library) {
    return library.ReadSignalSequential(point, request);
  });
}

std::int16_t ReadQuantInfo(QuantInfo* info, ReadRequest* request) {
  return Guarded(kStatusReadFailure, [&](dorax::DataFileLibrary& library) {
    return library.ReadQuantInfo(info, request);
  });
}

std::int16_t ReadPeakInfo(PeakInfo* info, ReadRequest* request) {
  return Guarded(kStatusReadFailure, [&](dorax::DataFileLibrary& library) {
    return library.ReadPeakInfo(info, request);
  });
}

std::int16_t WriteFileOpen(const char* path, std::int16_t id) {
  return Guarded(kStatusWriteFailure,
                 [&](dorax::DataFileLibrary& library) { return library.WriteFileOpen(path, id); });
}

std::int16_t WriteFileClose() {
  // Closing can still write, as when the worksheet writer adds its EOF, so an exception here has
  // to reach the caller as a failure.
  return Guarded(kStatusWriteFailure,
                 [](dorax::DataFileLibrary& library) { return library.WriteFileClose(); });
}

std::int16_t FillHeaderInfo(HeaderInfo* header) {
  // Belongs between WriteFileOpen and the first point: for the worksheet format the header sets
  // the row count and resets the writer's position.
  return Guarded(kStatusWriteFailure,
                 [&](dorax::DataFileLibrary& library) { return library.FillHeaderInfo(header); });
}

std::int16_t WriteRecord(ScanRecord* record) {
  return Guarded(kStatusWriteFailure,
                 [&](dorax::DataFileLibrary& library) { return library.WriteRecord(record); });
}

std::int16_t WriteSignal(SignalPoint* point) {
  // A caller sees the same code for an exception as for a point the worksheet writer refuses, for
  // example one behind the sheet's end.
  return Guarded(kStatusWriteFailure,
                 [&](dorax::DataFileLibrary& library) { return library.WriteSignal(point); });
}

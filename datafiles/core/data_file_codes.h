// Status codes, operation codes, time units and format ids of the data-file interface.
#pragma once

#include <cstdint>

// 16-bit status of the exports and of the format objects.
enum DataFileStatus : std::int16_t {
  kStatusOk = 0,
  kStatusReadFailure = 1,     // the file cannot be read, or the format does not support the read
  kStatusNotImplemented = 2,  // operation not supported by this format, or no format object
  kStatusOutOfRange = 3,      // scan, point or peak number out of range
  kStatusBadMassWindow = 4,   // invalid selected-ion window
  kStatusNoMemory = 5,        // out of memory, or unknown format id
  kStatusNoChannel = 8,       // the requested signal channel does not exist
  kStatusWriteFailure = 10,   // the output cannot be written
};

// Written into ReadRequest::operation by the read exports before they dispatch.
enum ReadOperation : std::uint16_t {
  kOperationHeader = 1,
  kOperationSignal = 2,
  kOperationRecord = 3,
  kOperationSelectedIons = 4,
  kOperationSequentialSignal = 5,
  kOperationQuantitation = 6,
  kOperationPeak = 7,
};

// ReadRequest::timeUnit; times inside the library are milliseconds.
enum TimeUnit : std::uint16_t {
  kTimeUnitMilliseconds = 0,
  kTimeUnitSeconds = 1,
  kTimeUnitMinutes = 2,
};

// Divisor that turns milliseconds into the unit; any unit above minutes counts as milliseconds.
constexpr double time_unit_divisor(std::uint16_t unit) {
  switch (unit) {
    case kTimeUnitSeconds:
      return 1000.0;
    case kTimeUnitMinutes:
      return 60000.0;
    default:
      return 1.0;
  }
}

// ReaderFileType: the format ids 0..28 of the format table, and the answers of file-type detection.
constexpr std::int16_t kFormatCount = 29;
constexpr std::int16_t kNotADataFile = 100;

// Format ids the core dispatches on by number.
enum FormatId : std::int16_t {
  kFormatAgilentMs = 0,
  kFormatItds = 1,
  kFormatShimadzu = 2,
  kFormatGcq = 3,
  kFormatIncos = 4,
  kFormatAgilentGc = 5,
  kFormatEzChrom = 6,
  kFormatBeckmanGold = 7,
  kFormatAscii = 8,
  kFormatNetCdfGc = 9,
  kFormatNetCdfMs = 10,
  kFormatGalaxy = 11,
  kFormatJcampGc = 12,
  kFormatJcampMs = 13,
  kFormatFinniganQnt = 14,
  kFormatFinniganQd = 15,
  kFormatInficon = 16,
  kFormatShrader = 17,
  kFormatChromPerfect = 18,
  kFormatZezedIruz = 19,
  kFormatKratos = 20,
  kFormatSaturn2000 = 21,
  kFormatIcis = 22,
  kFormatGramsGc = 23,
  kFormatGramsMs = 24,
  kFormatVarianStar = 25,
  kFormatSaturnXms = 26,
  kFormatXcalibur = 27,
};

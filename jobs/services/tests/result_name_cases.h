// Data paths in and beside data-set folders with the result base that the engine and the job
// library must both give them, so that one's results are the files the other renames and deletes.
#pragma once

#include <string>

namespace testing_support {

// The first bytes of an Agilent GC/MS data file: enough for the data-set folder probe.
inline const std::string kAgilentDataBytes =
    std::string("\x01\x32\x00\x00", 4) + std::string(60, '\0');

struct ResultNameCase {
  const char* data;     // relative to one folder that holds the data file of every case
  bool agilent_bytes;   // the file starts as an Agilent data file, else it holds a few letters
  int engine_type;      // the data-file type the engine analyses the file as
  const char* base;     // the result base both give, relative to that folder
  const char* display;  // the job library's display name of the data file
};

inline const ResultNameCase kResultNameCases[] = {
    {"RUN1.D/DATA.MS", true, 0, "RUN1", "RUN1.D"},
    {"run2.d/data.ms", true, 0, "run2", "RUN2.D"},
    {"RUN3.D/MSD1.MS", true, 0, "RUN3", "RUN3.D"},
    {"RUN3.D/MSD1.MS", true, 10, "RUN3", "RUN3.D"},
    {"RUN1.D/DATA.MS", true, 10, "RUN1", "RUN1.D"},
    // Another file of an Agilent folder is no part of the data set.
    {"RUN1.D/other.cdf", false, 2, "RUN1.D/other", "OTHER.CDF"},
    {"RUN1.D/DATA.MS.cdf", false, 2, "RUN1.D/DATA.MS", "DATA.MS.CDF"},
    // A header folder not named .RAW is named by its folder, like a .RAW folder.
    {"HDR/_header.txt", false, 8, "HDR", "HDR"},
    {"MLX/_HEADER.INF", false, 9, "MLX", "MLX"},
    {"NT.PRO/_header.inf", false, 11, "NT", "NT.PRO"},
    {"HDR/run1.cdf", false, 2, "HDR/run1", "RUN1.CDF"},
    {"SAMPLE.RAW/_HEADER.TXT", false, 8, "SAMPLE", "SAMPLE.RAW"},
    {"SAMPLE.RAW/_FUNC001.DAT", false, 8, "SAMPLE", "SAMPLE.RAW"},
    {"SAMPLE.RAW/other.cdf", false, 2, "SAMPLE.RAW/other", "OTHER.CDF"},
    // A lone Agilent file, whichever of the two Agilent types the engine reads it as.
    {"lone.ms", true, 0, "lone", "LONE.MS"},
    {"engine.ms", true, 10, "engine", "ENGINE.MS"},
    {"run1.cdf", false, 2, "run1", "RUN1.CDF"},
};

}  // namespace testing_support

// The format classes whose readers and writers are not built yet.
//
// Each names itself as its finished class will and answers every operation with the "not supported"
// defaults of TGenericFile, so the format table, the factory and the exports work end to end; each
// class moves to its own files when its format is built.
#pragma once

#include <string>

#include "datafiles/core/companion_slots.h"
#include "datafiles/core/generic_file.h"

namespace dorax {

class UnbuiltFormat : public TGenericFile {
 protected:
  explicit UnbuiltFormat(const char* class_name) { SetClassName(class_name); }
};

// Instrument vendor formats.
struct TShRecordFile : UnbuiltFormat {
  TShRecordFile() : UnbuiltFormat("TShRecordFile") {}
};
// The second object of a Shimadzu run. Once it has read a directory file (BindInputStream),
// GetFileType tells a directory file (101) from a record file (102), and recordName holds the
// record file the directory names. The core stores both names when it finds the directory file
// beside a record file.
struct TShDirFile : UnbuiltFormat {
  TShDirFile() : UnbuiltFormat("TShDirFile") {}
  std::string directoryName;
  std::string recordName;
};
// Companion slot 1: the ".mx" index.
struct TIncFile : UnbuiltFormat, CompanionFiles {
  TIncFile() : UnbuiltFormat("TIncFile") {}
};
// Companion slot 1: the ".idx" index.
struct THapMSFile : UnbuiltFormat, CompanionFiles {
  THapMSFile() : UnbuiltFormat("THapFile") {}
};
struct TShraderMSFile : UnbuiltFormat {
  TShraderMSFile() : UnbuiltFormat("TShraderMSFile") {}
};
// Companion slots 1-3: the functions table, the index file and the data file of one function.
struct TLynxMSFile : UnbuiltFormat, CompanionFiles {
  TLynxMSFile() : UnbuiltFormat("TLynxMSFile") {}
};
// Companion slots 1-4: statistics, exact masses, nominal masses, total ion current.
struct TMach3MSFile : UnbuiltFormat, CompanionFiles {
  TMach3MSFile() : UnbuiltFormat("TMach3MSFile") {}
};
struct TIcisFile : UnbuiltFormat {
  TIcisFile() : UnbuiltFormat("TIcisFile") {}
};
struct TStarFile : UnbuiltFormat {
  TStarFile() : UnbuiltFormat("TStarFile") {}
};
struct TS2kMSFile : UnbuiltFormat {
  TS2kMSFile() : UnbuiltFormat("TS2kMSFile") {}
};
struct TS2kXMSFile : UnbuiltFormat {
  TS2kXMSFile() : UnbuiltFormat("TS2kXMSFile") {}
};
struct TXCalMSFile : UnbuiltFormat {
  TXCalMSFile() : UnbuiltFormat("TXCalMSFile") {}
};

}  // namespace dorax

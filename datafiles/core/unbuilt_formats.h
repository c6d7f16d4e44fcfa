// The format classes whose readers and writers are not built yet.
//
// Each names itself as its finished class will and answers every operation with the "not supported"
// defaults of TGenericFile, so the format table, the factory and the exports work end to end; each
// class moves to its own files when its format is built.
#pragma once

#include "datafiles/core/generic_file.h"

namespace dorax {

class UnbuiltFormat : public TGenericFile {
 protected:
  explicit UnbuiltFormat(const char* class_name) { SetClassName(class_name); }
};

// Interchange formats of the core.
struct TEzFile : UnbuiltFormat {
  TEzFile() : UnbuiltFormat("TEzFile") {}
};
struct TAsciiFile : UnbuiltFormat {
  TAsciiFile() : UnbuiltFormat("TAsciiFile") {}
};
struct TJCampGCFile : UnbuiltFormat {
  TJCampGCFile() : UnbuiltFormat("TJCampGCFile") {}
};
struct TJCampMSFile : UnbuiltFormat {
  TJCampMSFile() : UnbuiltFormat("TJCampMSFile") {}
};
struct TCPFile : UnbuiltFormat {
  TCPFile() : UnbuiltFormat("TChromPerfectFile") {}
};
struct TGramsGCFile : UnbuiltFormat {
  TGramsGCFile() : UnbuiltFormat("TGramsGCFile") {}
};
struct TGramsMSFile : UnbuiltFormat {
  TGramsMSFile() : UnbuiltFormat("TGramsMSFile") {}
};
struct TExcelFile : UnbuiltFormat {
  TExcelFile() : UnbuiltFormat("TExcelFile") {}
};

// Instrument vendor formats.
struct TItMSFile : UnbuiltFormat {
  TItMSFile() : UnbuiltFormat("TItMSFile") {}
};
struct TShRecordFile : UnbuiltFormat {
  TShRecordFile() : UnbuiltFormat("TShRecordFile") {}
};
struct TShDirFile : UnbuiltFormat {
  TShDirFile() : UnbuiltFormat("TShDirFile") {}
};
struct TGCQFile : UnbuiltFormat {
  TGCQFile() : UnbuiltFormat("TGCQFile") {}
};
struct TIncFile : UnbuiltFormat {
  TIncFile() : UnbuiltFormat("TIncFile") {}
};
struct TGoldFile : UnbuiltFormat {
  TGoldFile() : UnbuiltFormat("TGoldFile") {}
};
struct TItQntFile : UnbuiltFormat {
  TItQntFile() : UnbuiltFormat("TItQntFile") {}
};
struct TGCQQntFile : UnbuiltFormat {
  TGCQQntFile() : UnbuiltFormat("TIGCQQntFile") {}
};
struct THapMSFile : UnbuiltFormat {
  THapMSFile() : UnbuiltFormat("THapFile") {}
};
struct TShraderMSFile : UnbuiltFormat {
  TShraderMSFile() : UnbuiltFormat("TShraderMSFile") {}
};
struct TLynxMSFile : UnbuiltFormat {
  TLynxMSFile() : UnbuiltFormat("TLynxMSFile") {}
};
struct TMach3MSFile : UnbuiltFormat {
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

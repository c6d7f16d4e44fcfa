// The class of each format id.
#include "datafiles/core/format_factory.h"

#include <new>

#include "datafiles/core/ascii/ascii_file.h"
#include "datafiles/core/chemstation/hp_gc_file.h"
#include "datafiles/core/chemstation/hp_ms_file.h"
#include "datafiles/core/chromperfect/cp_file.h"
#include "datafiles/core/data_file_codes.h"
#include "datafiles/core/excel/excel_file.h"
#include "datafiles/core/ezchrom/ez_file.h"
#include "datafiles/core/grams/grams_gc_file.h"
#include "datafiles/core/grams/grams_ms_file.h"
#include "datafiles/core/jcamp/jcamp_gc_file.h"
#include "datafiles/core/jcamp/jcamp_ms_file.h"
#include "datafiles/core/netcdf/cdf_gc_file.h"
#include "datafiles/core/netcdf/cdf_ms_file.h"
#include "datafiles/vendors/beckman_gold/gold_file.h"
#include "datafiles/vendors/finnigan_gcq/gcq_file.h"
#include "datafiles/vendors/finnigan_gcq/gcq_qnt_file.h"
#include "datafiles/vendors/finnigan_icis/icis_file.h"
#include "datafiles/vendors/finnigan_incos/incos_file.h"
#include "datafiles/vendors/finnigan_itds/itds_file.h"
#include "datafiles/vendors/finnigan_itds/itds_qnt_file.h"
#include "datafiles/vendors/finnigan_xcalibur/xcal_file.h"
#include "datafiles/vendors/inficon/hap_file.h"
#include "datafiles/vendors/kratos_mach3/mach3_ms_file.h"
#include "datafiles/vendors/shimadzu/sh_dir_file.h"
#include "datafiles/vendors/shimadzu/sh_record_file.h"
#include "datafiles/vendors/shrader/shrader_file.h"
#include "datafiles/vendors/varian_saturn/s2k_ms_file.h"
#include "datafiles/vendors/varian_saturn/s2k_xms_file.h"
#include "datafiles/vendors/varian_star/star_file.h"
#include "datafiles/vendors/zezediruz_raw/lynx_file.h"

namespace dorax {

namespace {

// Turns a format id into a live format object and places it in a context's slots.
// CreateFormatObject gets the object from NewFormatObject, adds a companion for Shimadzu, and only
// then empties the slots and moves the new objects in. The slots own what they hold, so replacing
// an object destroys it. Failure looks the same to the caller whether the id has no class or
// memory ran out: false, with all slots empty. The library cache is passed only to the Saturn
// classes; the others are built without arguments.
std::unique_ptr<TGenericFile> NewFormatObject(std::int16_t id, bool saturn_xms_present,
                                              LibraryCache& libraries) {
  switch (id) {
    case 0:
      return std::make_unique<THpMSFile>();
    case 1:
      return std::make_unique<TItMSFile>();
    case 2:
      return std::make_unique<TShRecordFile>();
    case 3:
      return std::make_unique<TGCQFile>();
    case 4:
      return std::make_unique<TIncFile>();
    case 5:
      return std::make_unique<THpGCFile>();
    case 6:
      return std::make_unique<TEzFile>();
    case 7:
      return std::make_unique<TGoldFile>();
    case 8:
      return std::make_unique<TAsciiFile>();
    case 9:
      return std::make_unique<TCDFGCFile>();
    case 10:
      return std::make_unique<TCDFMSFile>();
    case 12:
      return std::make_unique<TJCampGCFile>();
    case 13:
      return std::make_unique<TJCampMSFile>();
    case 14:
      return std::make_unique<TItQntFile>();
    case 15:
      return std::make_unique<TGCQQntFile>();
    case 16:
      return std::make_unique<THapMSFile>();
    case 17:
      return std::make_unique<TShraderMSFile>();
    case 18:
      return std::make_unique<TCPFile>();
    case 19:
      return std::make_unique<TLynxMSFile>();
    case 20:
      return std::make_unique<TMach3MSFile>();
    case 21:
      // The flag must reflect a finished library search before this call: with it set, id 21 gets
      // the same class as id 26, otherwise the older Saturn class. Id 26 does not consult the
      // flag.
      if (saturn_xms_present) return std::make_unique<TS2kXMSFile>(libraries);
      return std::make_unique<TS2kMSFile>(libraries);
    case 22:
      return std::make_unique<TIcisFile>();
    case 23:
      return std::make_unique<TGramsGCFile>();
    case 24:
      return std::make_unique<TGramsMSFile>();
    case 25:
      return std::make_unique<TStarFile>();
    case 26:
      return std::make_unique<TS2kXMSFile>(libraries);
    case 27:
      return std::make_unique<TXCalMSFile>();
    case 28:
      return std::make_unique<TExcelFile>();
    default:
      // Null means "no class for this id" and nothing else; a lack of memory leaves as an
      // exception instead.
      return nullptr;
  }
}

}  // namespace

bool CreateFormatObject(std::int16_t id, FormatObjects& objects, bool saturn_xms_present,
                        LibraryCache& libraries) {
  try {
    // Both new objects are built in locals while the slots still hold the old ones, so if the
    // second allocation throws, the first object is freed on unwinding.
    std::unique_ptr<TGenericFile> main = NewFormatObject(id, saturn_xms_present, libraries);
    std::unique_ptr<TGenericFile> second;
    if (id == kFormatShimadzu) second = std::make_unique<TShDirFile>();
    // This runs before the null check, so an id without a class also drops the previous objects.
    // Slots 2 to 6 stay empty after a success too.
    for (auto& slot : objects) slot.reset();
    if (main == nullptr) return false;
    objects[0] = std::move(main);
    objects[1] = std::move(second);
    return true;
  } catch (const std::bad_alloc&) {
    // The exception may come before the reset above was reached, so the old objects can still be
    // here.
    for (auto& slot : objects) slot.reset();
    return false;
  }
}

}  // namespace dorax

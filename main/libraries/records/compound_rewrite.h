// Saving an edited compound of an MSL library: every spectrum of the compound (of its old or its
// new chemical ID) gets the compound's header lines, and the compound's CID record is replaced.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "main/libraries/cid/cid_record.h"

// What the compound editor is opened with.
struct CompoundEditorRequest {
  std::int32_t unused = -1;
  std::string library_path;
  std::string chemical_id;  // the compound's ID when the editor opened
};

// The library text with each record whose CAS value is the old ID or the record's ID given the
// record's header: "NAME:" with the first name (alone when there is none), "FORM:", "CASNO:" when
// set, "RI:" and "RW:" always, "RT:", "RSN:", "RC:", "RF:" when set, each with CR LF, in place of
// the record's first name line; its other header lines are dropped, every other line kept.
// Records without a CAS line and text before the first record stay as they are.
std::string rewrite_library_text(std::string_view library, const CidRecord& record,
                                 std::string_view old_id);

// Rewrites the library of the request for the record: 0, or -1 when it cannot be read, its path
// holds no ".MSL" or it cannot be replaced. The library is replaced whole or stays as it was.
int rewrite_library_for_compound(const CidRecord& record, const CompoundEditorRequest& request);

// Replaces the records of the old ID and of the record's ID in the library's CID file by the
// record (its names are consumed): 0, or -1 with the CID file as it was.
int replace_cid_compound(CidRecord& record, const CompoundEditorRequest& request);

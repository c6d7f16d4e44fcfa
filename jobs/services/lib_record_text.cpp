// One library or result record held as text: kinds, fields, names and conversion.
#include "jobs/services/lib_record_text.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/ascii_text.h"
#include "platform/c_locale.h"

namespace brenix {

namespace {

constexpr std::string_view kNameKeyword = "\nNAME:";  // the name line of the line form
constexpr std::string_view kNameTag = "|SC";          // the name of the tagged form
constexpr std::string_view kProfileTag = "\nRE\n";    // the line that opens a profile block
constexpr std::string_view kIdTextStart = "|C\n";     // a fresh identification text
constexpr std::string_view kComponentLineStart = "\nNAME: \n";  // a fresh kind-1 text
// Tags that kind 1 keeps on its "NAME:" line; a tag found inside this text goes there.
constexpr std::string_view kNameLineTags =
    "|SC|CN|MP|AM|PC|SN|WD|TA|TR|FR|RT|MN|RA|RI|MO|EW|FG|TN|OR";
// The result tags of a component record that a conversion to kind 1 carries, in writing order.
constexpr std::string_view kResultTags[] = {"|CN", "|MP", "|PC", "|MN", "|WD", "|RA", "|TA",
                                            "|MO", "|AM", "|TR", "|FR", "|EW", "|OR"};
constexpr int kProfileValuesPerLine = 5;

bool is_tagged_kind(int kind) {
  return kind == 1 || kind == 2;
}

// A kind outside 1 to 6 is neither tagged nor line: get_field then reads nothing and set_field
// returns -1 for a value that is not blank.
bool is_line_kind(int kind) {
  return kind >= 3 && kind <= 6;
}

// CR LF taken as one line end becomes LF; blanks cut at both ends; a line feed at both ends.
std::string normalised(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  for (std::size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
  // Only blanks are cut, not tabs or line feeds: "  A\r\n " becomes "A\n" here and "\nA\n" at the
  // end.
  std::size_t first = out.find_first_not_of(' ');
  if (first == std::string::npos)
    out.clear();
  else
    out = out.substr(first, out.find_last_not_of(' ') + 1 - first);
  // Keyword tags such as "\nNAME:" begin with a line feed, so without one in front the first line
  // could not be found. Empty input becomes a single "\n", which serves as both ends.
  if (out.empty() || out.front() != '\n') out.insert(out.begin(), '\n');
  if (out.back() != '\n') out += '\n';
  return out;
}

void strip_trailing_space(std::string& text) {
  while (!text.empty() &&
         (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n'))
    text.pop_back();
}

}  // namespace

// The values are cast to int as indexes into kFieldPlaces, so a field added or moved here needs
// its row at the same position there.
enum class CLibRecordText::Field {
  kComments,
  kCasNo,
  kRetentionIndex,
  kRW,
  kRetentionTime,
  kRC,
  kRF,
  kMM,
  kFormula,
  kSchedule,
  kSN,
  kRSN,
  kSource,
};

namespace {

// An empty entry means the form has no place for the field. An empty `id_text` means a write is
// not copied to the identification line.
struct FieldPlaces {
  std::string_view tagged;   // kinds 1 and 2
  std::string_view line;     // kinds 3 to 6
  std::string_view id_text;  // kind 3's identification line
};

// Places of the fields, in the order of CLibRecordText::Field.
constexpr FieldPlaces kFieldPlaces[] = {
    {"", "\nCOMMENTS:", ""}, {"", "\nCASNO:", "|C"},  {"|RI", "\nRI:", "|RI"},
    {"|RW", "\nRW:", "|RW"}, {"|RT", "\nRT:", "|RT"}, {"|RC", "\nRC:", "|RC"},
    {"|RF", "\nRF:", "|RF"}, {"|MM", "\nMM:", "|MM"}, {"", "\nFORM:", "|F"},
    {"", "", "|S"},          {"|SN", "", ""},         {"", "\nRSN:", "|RSN"},
    {"", "\nSOURCE:", ""},
};

}  // namespace

int CLibRecordText::SetText(int kind, std::string_view text) {
  kind_ = kind;
  text_ = normalised(text);
  // Converting to the kind just set rebuilds the text from its own names, fields and peaks in a
  // fixed order, so the length returned is that of the rebuilt text, not of the input.
  ConvertToKind(kind_);
  return static_cast<int>(text_.size());
}

int CLibRecordText::SetTextN(int kind, const char* buffer, int size) {
  if (buffer == nullptr || size < 1) return 0;
  // The last byte is never taken as text: a buffer of 5 without a zero byte gives 4 characters,
  // and a size of 1 gives an empty text that still resets the record.
  const void* end = std::memchr(buffer, 0, static_cast<std::size_t>(size - 1));
  std::size_t length = end == nullptr
                           ? static_cast<std::size_t>(size - 1)
                           : static_cast<std::size_t>(static_cast<const char*>(end) - buffer);
  return SetText(kind, std::string_view(buffer, length));
}

int CLibRecordText::GetText(int kind, std::string& out) {
  // This changes the record itself, not just the copy handed out: what the new kind cannot hold is
  // lost, and asking for the former kind again does not bring it back.
  if (kind != kind_) ConvertToKind(kind);
  out = text_;
  return static_cast<int>(out.size());
}

int CLibRecordText::GetCurrentText(std::string& out) const {
  out = text_;
  return static_cast<int>(out.size());
}

int CLibRecordText::GetIdText(std::string& out) {
  out.clear();
  if (kind_ != kLibraryRecordKind) return 0;
  if (id_text_.empty()) ConvertToKind(kLibraryRecordKind);
  out = platform::trim_blanks_and_line_ends(id_text_);
  return static_cast<int>(out.size());
}

int CLibRecordText::SetIdText(std::string_view text) {
  id_text_ = normalised(text);
  int length = static_cast<int>(id_text_.size());
  // The conversion rebuilds the identification text, so `length` was taken before it. For a line
  // kind without identification text, fields missing from the record text are first filled from
  // the given one, which is then emptied.
  ConvertToKind(kind_);
  return length;
}

int CLibRecordText::ReadPeaks(PeakList* list) const {
  return ReadPeakList(text_, list);
}

int CLibRecordText::WritePeaks(PeakList* list, bool write_notes, bool keep_annotated) {
  return WritePeakBlock(text_, list, write_notes, keep_annotated);
}

int CLibRecordText::GetField(std::string& out, std::string_view tag) const {
  out.clear();
  if (!text_.empty()) out = ExtractTaggedValue(text_, tag);
  // A tag that is present but has a blank value also falls through to here. "\nCASNO:" is looked
  // up as "|C", the form the identification line uses.
  if (out.empty() && !id_text_.empty()) out = ExtractTaggedValue(id_text_, TranslateTag(tag));
  return static_cast<int>(out.size());
}

int CLibRecordText::WriteField(std::string_view tag, std::string_view value) {
  if (tag.empty()) return -1;
  std::size_t at = text_.find(tag);
  if (at != std::string::npos) {
    std::size_t begin = at + tag.size();
    char end_char = tag.front() == '|' ? '|' : '\n';
    // A bar tag shares its line, so its value stops at the next bar: writing "950" to "|RI" turns
    // "|RI900|RT5" into "|RI950|RT5". text_.size() bounds the case where neither stop is found.
    std::size_t end =
        std::min({text_.find('\n', begin), text_.find(end_char, begin), text_.size()});
    text_.replace(begin, end - begin, value);
    return static_cast<int>(text_.size());
  }
  // Kind 1 splits its new tags: "|RI" is in the list and joins the "NAME:" line, while "|RW" is
  // not and gets a line of its own.
  bool on_name_line = kind_ == kComponentRecordKind &&
                      (kNameLineTags.find(tag) != std::string_view::npos || tag == "\nNAME: |SC");
  std::string field = std::string(tag).append(value);
  if (on_name_line) {
    // Line 0 is the "NAME:" line behind the text's leading line feed; it grows to the right.
    std::size_t feed = text_.find('\n', !text_.empty() && text_.front() == '\n' ? 1 : 0);
    if (feed != std::string::npos) {
      text_.insert(feed, field);
    } else {
      // Reached when no line feed follows the leading one. For a text of just "\n" the pop removes
      // it, and the field becomes the first line.
      if (!text_.empty()) text_.pop_back();
      text_ += field + '\n';
    }
    return static_cast<int>(text_.size());
  }
  std::ptrdiff_t block = FindPeakBlock(text_);
  if (block >= 0) {
    // The new line goes right before the "NUM PEAKS" line; the line end in front of that line
    // stands for a leading line feed of the tag, so no empty line (a record separator in library
    // files) comes into the record.
    if (field.front() == '\n') field.erase(0, 1);
    if (field.back() != '\n') field += '\n';
    text_.insert(static_cast<std::size_t>(block), field);
    return static_cast<int>(text_.size());
  }
  // Trailing blanks and line ends go first, so that exactly one line feed separates the new line
  // from the last one: the tag's own, or the one added for a bar tag.
  strip_trailing_space(text_);
  if (tag.front() != '\n') text_ += '\n';
  text_ += field;
  if (text_.back() != '\n') text_ += '\n';
  return static_cast<int>(text_.size());
}

int CLibRecordText::WriteIdField(std::string_view tag, std::string_view value) {
  if (platform::iequals(tag, kNameKeyword)) {
    std::string_view name = platform::trim_blanks_and_line_ends(value);
    if (id_text_.empty() || id_text_.back() != '\n') id_text_ += '\n';
    // The line feeds on both sides make this a whole-line comparison: "Hexane" is still added when
    // only "Hexanes" is there. A duplicate leaves the text as it is, yet its length is returned.
    if (!name.empty() && id_text_.find("\n" + std::string(name) + "\n") == std::string::npos)
      id_text_.append(name).append("\n");
    return static_cast<int>(id_text_.size());
  }
  // The search starts at 1 because a text from SetIdText has a leading line feed, which must not
  // pass for the end of the tag line. Without a complete first line nothing is written.
  std::size_t feed = id_text_.empty() ? std::string::npos : id_text_.find('\n', 1);
  if (feed == std::string::npos) return -1;
  std::string line = id_text_.substr(0, feed + 1);
  if (platform::iequals(tag, "|RI") || platform::iequals(tag, "|RW")) {
    std::vector<std::string> items = SplitCommaList(value);
    auto item = [&](std::size_t i) { return i < items.size() ? std::string_view(items[i]) : ""; };
    SetTagInLine(line, tag, item(0));
    char letter = platform::iequals(tag, "|RI") ? 'I' : 'W';
    // "900,905,910" becomes "|RI900|R0I905|R1I910". The loop runs through all ten numbered tags
    // because an empty item removes its tag; stopping at the last item would leave numbers from a
    // longer, older list.
    for (int n = 0; n < kMaxListItems - 1; ++n)
      SetTagInLine(line, platform::format_c("|R%d%c", n, letter), item(n + 1));
  } else {
    SetTagInLine(line, tag, value);
  }
  id_text_.replace(0, feed + 1, line);
  return static_cast<int>(id_text_.size());
}

int CLibRecordText::get_field(Field field, std::string& out) const {
  out.clear();
  const FieldPlaces& places = kFieldPlaces[static_cast<int>(field)];
  // The schedule exists only on the identification line, so it bypasses GetField, which would
  // search the record text first.
  if (field == Field::kSchedule) {
    if (kind_ == kLibraryRecordKind) out = ExtractTaggedValue(id_text_, places.id_text);
    return static_cast<int>(out.size());
  }
  std::string_view tag = is_tagged_kind(kind_) ? places.tagged
                         : is_line_kind(kind_) ? places.line
                                               : std::string_view();
  if (tag.empty()) return 0;
  return GetField(out, tag);
}

int CLibRecordText::set_field(Field field, std::string_view value) {
  // A blank value keeps the old one, so these setters cannot clear a field. ConvertToKind relies
  // on this to pass over fields the record did not have.
  if (platform::trim_blanks_and_line_ends(value).empty()) return 0;
  const FieldPlaces& places = kFieldPlaces[static_cast<int>(field)];
  if (field == Field::kSchedule)
    return kind_ == kLibraryRecordKind ? WriteIdField(places.id_text, value) : -1;
  std::string_view tag = is_tagged_kind(kind_) ? places.tagged
                         : is_line_kind(kind_) ? places.line
                                               : std::string_view();
  if (tag.empty()) return -1;
  int result = WriteField(tag, value);
  // The library kind holds such a field twice, and both copies are written here so that they
  // agree. The result is then the length of the identification text instead of the record text.
  if (kind_ == kLibraryRecordKind && result >= 0 && !places.id_text.empty())
    result = WriteIdField(places.id_text, value);
  return result;
}

int CLibRecordText::GetNames(std::vector<std::string>& names) const {
  names.clear();
  if (kind_ == kLibraryRecordKind) {
    for (std::size_t pos = 0; pos < id_text_.size();) {
      std::size_t end = std::min(id_text_.find('\n', pos), id_text_.size());
      std::string_view line =
          platform::trim_blanks_and_line_ends(std::string_view(id_text_).substr(pos, end - pos));
      // Lines that begin with a bar carry tags, not names: "|C50-00-0\nA\nB\n" gives "A" and "B".
      if (!line.empty() && line.front() != '|') names.emplace_back(line);
      pos = end + 1;
    }
    // A record given without identification text keeps the name of its "NAME:" line.
    if (!names.empty()) return static_cast<int>(names.size());
  }
  std::string name;
  if (is_tagged_kind(kind_)) name = ExtractTaggedValue(text_, kNameTag);
  if (is_line_kind(kind_)) name = ExtractTaggedValue(text_, kNameKeyword);
  if (!name.empty()) names.push_back(name);
  return static_cast<int>(names.size());
}

int CLibRecordText::SetNames(const std::vector<std::string>& names) {
  // The first name decides: if it is blank nothing is written, even when later ones are usable. It
  // is also the one name that the kinds without identification text keep.
  if (names.empty() || platform::trim_blanks_and_line_ends(names.front()).empty()) return 0;
  std::string_view first = platform::trim_blanks_and_line_ends(names.front());
  if (is_tagged_kind(kind_)) {
    WriteField(kNameTag, first);
    return 1;
  }
  if (!is_line_kind(kind_)) return 0;
  WriteField(kNameKeyword, first);
  if (kind_ != kLibraryRecordKind) return 1;
  int written = 0;
  for (const std::string& name : names) {
    if (platform::trim_blanks_and_line_ends(name).empty()) continue;
    WriteIdField(kNameKeyword, name);
    // Counts the names that are not blank, including a duplicate that WriteIdField did not add
    // again.
    ++written;
  }
  return written;
}

int CLibRecordText::AddName(std::string_view name, bool replace) {
  std::string_view trimmed = platform::trim_blanks_and_line_ends(name);
  if (trimmed.empty()) return 0;
  if (id_text_.empty()) {
    id_text_ = kIdTextStart;
  } else {
    // The duplicate search below looks for a name between two line feeds, so both ends must have
    // one before it runs.
    if (id_text_.front() != '\n') id_text_.insert(id_text_.begin(), '\n');
    if (id_text_.back() != '\n') id_text_ += '\n';
  }
  std::string line = std::string(trimmed) + '\n';
  int written = 0;
  if (replace) {
    std::size_t feed = id_text_.find('\n', 1);
    if (feed == std::string::npos) return 0;
    // Everything behind the first line goes, so the tags stay and the new name is the only one
    // left.
    id_text_.replace(feed + 1, std::string::npos, line);
    written = 1;
  } else if (id_text_.find('\n' + line) == std::string::npos) {
    id_text_ += line;
    written = 1;
  }
  // The "NAME:" line takes the latest name, even when that name was already listed and 0 is
  // returned.
  if (is_line_kind(kind_)) WriteField(kNameKeyword, trimmed);
  return written;
}

// Works in two halves: everything is read while `kind_` and both texts are still the old ones,
// then the texts are reset and written under the new kind. A read moved behind the reset would
// find nothing.
int CLibRecordText::ConvertToKind(int kind) {
  std::vector<std::string> names;
  GetNames(names);
  // A field not listed here is dropped by a conversion, comments among them, because the old text
  // is discarded.
  constexpr Field kCarried[] = {Field::kCasNo,    Field::kRetentionIndex,
                                Field::kRW,       Field::kRetentionTime,
                                Field::kRC,       Field::kRF,
                                Field::kMM,       Field::kFormula,
                                Field::kSchedule, Field::kSN,
                                Field::kRSN,      Field::kSource};
  std::string values[std::size(kCarried)];
  for (std::size_t i = 0; i < std::size(kCarried); ++i) get_field(kCarried[i], values[i]);
  // Held on the heap for its size: 2000 pairs at 2 + 8 + 1 + 8 bytes come to about 38 KB.
  auto peaks = std::make_unique<PeakList>();
  ReadPeaks(peaks.get());
  std::string results[std::size(kResultTags)];
  ProfileValues profile;
  if (kind == kComponentRecordKind) {
    for (std::size_t i = 0; i < std::size(kResultTags); ++i) GetField(results[i], kResultTags[i]);
    if (kind_ == kComponentRecordKind) ReadReBlock(&profile);
  }

  kind_ = kind;
  // Kind 1 needs its "NAME:" line before the first write, since WriteField puts the name and most
  // result tags on the text's first line.
  text_ = kind == kComponentRecordKind ? kComponentLineStart : "\n";
  id_text_ = kind == kLibraryRecordKind ? kIdTextStart : "";

  SetNames(names);
  for (std::size_t i = 0; i < std::size(kCarried); ++i) set_field(kCarried[i], values[i]);
  if (kind == kComponentRecordKind) {
    // An empty result tag carries nothing, so it is not written.
    for (std::size_t i = 0; i < std::size(kResultTags); ++i)
      if (!results[i].empty()) WriteField(kResultTags[i], results[i]);
    WriteReBlock(&profile);
  }
  // The peaks come last because WritePeakBlock cuts the text at an existing block and appends.
  // Even an empty list leaves a "NUM PEAKS:0" line. Notes are not written for the library kind.
  WritePeaks(peaks.get(), kind != kLibraryRecordKind, keep_annotated_);
  return kind;
}

int CLibRecordText::ReadReBlock(ProfileValues* values) const {
  if (values == nullptr) return 0;
  values->count = 0;
  if (kind_ != kComponentRecordKind) return 0;
  std::size_t at = text_.find(kProfileTag);
  if (at == std::string::npos) return 0;
  std::size_t begin = at + kProfileTag.size();
  // The view starts at the tag, so an earlier peak line is ignored and `block` counts from `at`.
  // Without a peak line the values run to the end of the text.
  std::ptrdiff_t block = FindPeakBlock(std::string_view(text_).substr(at));
  std::size_t end = block >= 0 ? at + static_cast<std::size_t>(block) : text_.size();
  constexpr std::string_view kSeparators = " \n\r\t;,";
  std::string_view stretch = std::string_view(text_).substr(begin, end > begin ? end - begin : 0);
  for (std::size_t pos = stretch.find_first_not_of(kSeparators);
       pos != std::string_view::npos && values->count < kMaxProfileValues;
       pos = stretch.find_first_not_of(kSeparators, pos)) {
    std::size_t token_end = std::min(stretch.find_first_of(kSeparators, pos), stretch.size());
    std::string token(stretch.substr(pos, token_end - pos));
    values->value[values->count++] = platform::atof_c(token.c_str());
    pos = token_end;
  }
  return values->count;
}

int CLibRecordText::WriteReBlock(const ProfileValues* values) {
  if (values == nullptr || kind_ != kComponentRecordKind) return 0;
  int count = std::clamp<int>(values->count, 0, kMaxProfileValues);
  // Returns before the old block is touched, so an empty list does not remove values already in
  // the text.
  if (count == 0) return 0;
  std::string block;
  for (int i = 0; i < count; ++i) {
    // Twelve values give lines of 5, 5 and 2. "%.0f" rounds to whole numbers, so 12.7 is stored as
    // 13 and the fraction is lost.
    if (i > 0 && i % kProfileValuesPerLine == 0) block += '\n';
    block += platform::format_c("%.0f ", values->value[i]);
  }
  block += '\n';
  // An old block is taken out whole first: replacing the tag's value would replace its first
  // line only and leave the old values behind it.
  std::size_t at = text_.find(kProfileTag);
  if (at != std::string::npos) {
    std::ptrdiff_t peaks = FindPeakBlock(std::string_view(text_).substr(at));
    // The line feed at `at` stays, as it ends the line before. In "\nRE\n1 2 \nNUM PEAKS" the peak
    // line is at offset 9, so 8 characters go and "\nNUM PEAKS" remains.
    text_.erase(at + 1, peaks >= 0 ? static_cast<std::size_t>(peaks) - 1 : std::string::npos);
  }
  WriteField(kProfileTag, block);
  return count;
}

int CLibRecordText::GetComments(std::string& out) const {
  return get_field(Field::kComments, out);
}
int CLibRecordText::SetComments(std::string_view value) {
  return set_field(Field::kComments, value);
}
int CLibRecordText::GetRetentionTime(std::string& out) const {
  return get_field(Field::kRetentionTime, out);
}
int CLibRecordText::SetRetentionTime(std::string_view value) {
  return set_field(Field::kRetentionTime, value);
}
int CLibRecordText::GetCasNo(std::string& out) const {
  return get_field(Field::kCasNo, out);
}
int CLibRecordText::SetCasNo(std::string_view value) {
  return set_field(Field::kCasNo, value);
}
int CLibRecordText::GetRC(std::string& out) const {
  return get_field(Field::kRC, out);
}
int CLibRecordText::SetRC(std::string_view value) {
  return set_field(Field::kRC, value);
}
int CLibRecordText::GetRF(std::string& out) const {
  return get_field(Field::kRF, out);
}
int CLibRecordText::SetRF(std::string_view value) {
  return set_field(Field::kRF, value);
}
int CLibRecordText::GetMM(std::string& out) const {
  return get_field(Field::kMM, out);
}
int CLibRecordText::SetMM(std::string_view value) {
  return set_field(Field::kMM, value);
}
int CLibRecordText::GetRetentionIndex(std::string& out) const {
  return get_field(Field::kRetentionIndex, out);
}
// Takes a comma list. In the library kind the "RI:" line keeps the list as given, while the
// identification line spreads it over the numbered tags.
int CLibRecordText::SetRetentionIndex(std::string_view value) {
  return set_field(Field::kRetentionIndex, value);
}
int CLibRecordText::GetRW(std::string& out) const {
  return get_field(Field::kRW, out);
}
int CLibRecordText::SetRW(std::string_view value) {
  return set_field(Field::kRW, value);
}
int CLibRecordText::GetFormula(std::string& out) const {
  return get_field(Field::kFormula, out);
}
int CLibRecordText::SetFormula(std::string_view value) {
  return set_field(Field::kFormula, value);
}
int CLibRecordText::GetSchedule(std::string& out) const {
  return get_field(Field::kSchedule, out);
}
int CLibRecordText::SetSchedule(std::string_view value) {
  return set_field(Field::kSchedule, value);
}
// Only the tagged kinds have a place for this field, so converting to a line kind loses it.
int CLibRecordText::GetSN(std::string& out) const {
  return get_field(Field::kSN, out);
}
int CLibRecordText::SetSN(std::string_view value) {
  return set_field(Field::kSN, value);
}
int CLibRecordText::GetRSN(std::string& out) const {
  return get_field(Field::kRSN, out);
}
int CLibRecordText::SetRSN(std::string_view value) {
  return set_field(Field::kRSN, value);
}
// Has a place in the line kinds only and, unlike the CAS number or formula, no copy on the
// identification line.
int CLibRecordText::GetSource(std::string& out) const {
  return get_field(Field::kSource, out);
}
int CLibRecordText::SetSource(std::string_view value) {
  return set_field(Field::kSource, value);
}

// "%f" gives six decimals, so 5.25 is stored as "5.250000".
int CLibRecordText::SetRetentionTimeValue(float minutes) {
  std::string text = platform::format_c("%f", static_cast<double>(minutes));
  return SetRetentionTime(platform::trim_blanks_and_line_ends(text));
}

}  // namespace brenix

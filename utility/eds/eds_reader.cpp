/*
 * Reads EDS or DCF text into a DeviceDescription and turns every problem into one error message
 * with its line. splitSections first cuts the text into case-insensitive sections of key=value
 * lines, enforcing length, count and character limits. Reader then works in a fixed order:
 * identity and node id, the object lists, each object with its sub-object and auxiliary sections,
 * and last the DataType and DefaultValue checks, which need every object and the node id known.
 * fail throws ReadError, and readEds turns it into ReadResult.error.
 */
#include "eds/eds_reader.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <set>
#include <vector>

#include "canopen/cob_ids.h"
#include "canopen/data_types.h"
#include "canopen/objects.h"
#include "eds/data_types.h"
#include "eds/eds_numbers.h"

namespace hvx::eds {

namespace {

// Carries a finished message from fail to readEds, the only place that catches it.
struct ReadError {
  std::string message;
};

[[noreturn]] void fail(int line, const std::string &message) {
  throw ReadError{line > 0 ? "line " + std::to_string(line) + ": " + message : message};
}

// Outside text inside a message: cut short, anything but printable ASCII as \xNN.
std::string shown(std::string_view text) {
  // At most 40 characters are shown, with "..." after them when cut, and a tab in "a\tb" appears
  // as 'a\x09b'.
  constexpr std::size_t kShown = 40;
  std::string out = "'";
  for (std::size_t i = 0; i < text.size() && i < kShown; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  if (text.size() > kShown) out += "...";
  return out + "'";
}

std::string hex4(unsigned value) {
  char text[8];
  // Masked to 16 bits so the result is always four upper-case digits: 0x1A gives "001A".
  std::snprintf(text, sizeof text, "%04X", value & 0xFFFF);
  return text;
}

std::string upper(std::string_view s) {
  std::string out(s);
  for (char &c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
    s.remove_suffix(1);
  return s;
}

bool isHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

struct Key {
  std::string name;
  std::string value;
  int line = 0;
};

struct Section {
  std::string name;
  int line = 0;
  std::map<std::string, Key> keys;  // by upper-case name

  // Expects the name already in upper case, since keys are stored that way.
  const Key *find(const char *upperName) const {
    auto it = keys.find(upperName);
    return it == keys.end() ? nullptr : &it->second;
  }
};

using Sections = std::map<std::string, Section>;  // by upper-case name

// Splits the text into sections of key=value lines.
Sections splitSections(std::string_view text) {
  Sections sections;
  Section *current = nullptr;
  std::size_t pos = 0;
  std::size_t keyCount = 0;
  int lineNo = 0;
  while (pos < text.size()) {
    // A final line without '\n' is still read, and text ending in '\n' produces no extra empty
    // line.
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    ++lineNo;
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    // Dropping one trailing CR lets CRLF files through; a CR anywhere else is refused as a control
    // character below.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.size() > kMaxLineLength) {
      fail(lineNo, "longer than " + std::to_string(kMaxLineLength) + " characters");
    }
    for (char ch : line) {
      const auto c = static_cast<unsigned char>(ch);
      if ((c < 0x20 && c != '\t') || c == 0x7F) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "0x%02X", c);
        fail(lineNo, std::string("control character ") + hex);
      }
    }
    line = trim(line);
    // Blank lines and ';' comment lines are skipped but still advance lineNo, so later messages
    // keep the true line.
    if (line.empty() || line.front() == ';') continue;

    if (line.front() == '[') {
      if (line.back() != ']') fail(lineNo, "section name " + shown(line) + " has no closing ']'");
      const std::string_view name = trim(line.substr(1, line.size() - 2));
      if (name.empty()) fail(lineNo, "empty section name");
      const std::string key = upper(name);
      // Section names compare in upper case, so [fileinfo] after [FileInfo] is reported as a
      // duplicate.
      if (auto it = sections.find(key); it != sections.end()) {
        fail(lineNo, "section [" + std::string(name) + "] appears twice (first on line " +
                         std::to_string(it->second.line) + ")");
      }
      if (sections.size() >= kMaxSections) {
        fail(lineNo, "more than " + std::to_string(kMaxSections) + " sections");
      }
      // The pointer stays valid through later insertions because std::map never moves its
      // elements.
      current = &sections[key];
      current->name = std::string(name);
      current->line = lineNo;
      continue;
    }

    // The split is at the first '=', so a value may itself contain '='.
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) {
      fail(lineNo, shown(line) + " is neither a [section] nor a key=value line");
    }
    if (current == nullptr) fail(lineNo, "key=value before the first [section]");
    const std::string_view name = trim(line.substr(0, eq));
    if (name.empty()) fail(lineNo, "no key before '='");
    const std::string key = upper(name);
    if (current->keys.count(key)) {
      fail(lineNo, "key " + shown(name) + " appears twice in [" + current->name + "]");
    }
    // The key limit counts lines across the whole file, not per section.
    if (++keyCount > kMaxKeys)
      fail(lineNo, "more than " + std::to_string(kMaxKeys) + " key=value lines");
    // The written spelling is kept for messages and for FileInfo/DeviceInfo, while the upper-case
    // form is the map key.
    current->keys[key] = Key{std::string(name), std::string(trim(line.substr(eq + 1))), lineNo};
  }
  return sections;
}

std::uint64_t numberOf(const Key &key, std::uint64_t max) {
  // Accepts decimal, 0x hexadecimal or leading-0 octal, so "010" reads as 8.
  const std::optional<std::uint64_t> n = parseUnsigned(key.value);
  if (!n || *n > max) {
    fail(key.line,
         key.name + " " + shown(key.value) + " is not a number from 0 to " + std::to_string(max));
  }
  return *n;
}

std::optional<std::uint64_t> optionalNumber(const Section &s, const char *upperKey,
                                            std::uint64_t max) {
  const Key *k = s.find(upperKey);
  if (k == nullptr) return std::nullopt;
  return numberOf(*k, max);
}

const Key &required(const Section &s, const char *upperKey, const char *shownKey) {
  const Key *k = s.find(upperKey);
  if (k == nullptr) fail(s.line, "[" + s.name + "] has no " + shownKey);
  return *k;
}

// The numbered entries 1..count of a list section ("1=0x1000", ...), with
// the key that gives the count.
std::vector<const Key *> numberedEntries(const Section &s, const char *upperCount,
                                         const char *shownCount, std::uint64_t maxCount) {
  // Example: SupportedObjects=2 with keys 1 and 2 gives their two pointers in order. A key 3, a
  // non-decimal key or a missing 2 each fail.
  const std::uint64_t count = numberOf(required(s, upperCount, shownCount), maxCount);
  std::vector<const Key *> entries(count, nullptr);
  for (const auto &[name, key] : s.keys) {
    if (name == upperCount) continue;
    const std::optional<std::uint64_t> n = parseDecimal(name);
    if (!n || *n < 1 || *n > count) {
      fail(key.line, "key " + shown(key.name) + " of [" + s.name + "] is not a number from 1 to " +
                         std::to_string(count));
    }
    entries[*n - 1] = &key;
  }
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (entries[i] == nullptr) {
      fail(s.line, "[" + s.name + "] says " + shownCount + "=" + std::to_string(count) +
                       " but has no entry " + std::to_string(i + 1));
    }
  }
  return entries;
}

AccessType accessOf(const Key &key) {
  static const std::pair<const char *, AccessType> kNames[] = {
      {"ro", AccessType::ReadOnly},         {"wo", AccessType::WriteOnly},
      {"rw", AccessType::ReadWrite},        {"rwr", AccessType::ReadWriteInput},
      {"rww", AccessType::ReadWriteOutput}, {"const", AccessType::Const}};
  // Lower-cased first so RW, Rw and rw are all accepted.
  std::string lower = key.value;
  for (char &c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  for (const auto &[name, access] : kNames) {
    if (lower == name) return access;
  }
  // fail never returns, so this function and objectTypeOf end on a fail call without a return.
  fail(key.line, "AccessType " + shown(key.value) + " is not ro, wo, rw, rwr, rww or const");
}

ObjectCode objectTypeOf(const Section &s) {
  const Key *k = s.find("OBJECTTYPE");
  // A section without ObjectType is a VAR.
  if (k == nullptr) return ObjectCode::Var;
  const std::optional<std::uint64_t> n = parseUnsigned(k->value);
  if (n) {
    switch (*n) {
      case canopen::kObjectNull:
      case canopen::kObjectDomain:
      case canopen::kObjectDefType:
      case canopen::kObjectDefStruct:
      case canopen::kObjectVar:
      case canopen::kObjectArray:
      case canopen::kObjectRecord:
        return static_cast<ObjectCode>(*n);
      default:
        break;
    }
  }
  fail(k->line, "ObjectType " + shown(k->value) + " is not 0x0, 0x2, 0x5, 0x6, 0x7, 0x8 or 0x9");
}

// Where an entry came from, for the checks after every object is known.
struct EntrySource {
  std::uint16_t index;
  std::uint8_t subIndex;
  int dataTypeLine;
  int defaultLine;
};

class Reader {
 public:
  // Keeps references to both arguments, so they must outlive the Reader.
  Reader(const Sections &sections, const ReadOptions &options)
      : sections_(sections), options_(options) {}

  // The order matters: readInfo sets the node id and readObjectSections fills every object before
  // checkEntries resolves DataTypes and $NODEID defaults. read moves d_ out, so call it once per
  // Reader.
  DeviceDescription read() {
    readInfo();
    readObjectLists();
    readObjectSections();
    checkEntries();
    return std::move(d_);
  }

 private:
  const Section *section(const std::string &upperName) const {
    auto it = sections_.find(upperName);
    return it == sections_.end() ? nullptr : &it->second;
  }

  void readInfo() {
    const Section *file = section("FILEINFO");
    if (file == nullptr) fail(0, "no [FileInfo] section");
    const Section *device = section("DEVICEINFO");
    if (device == nullptr) fail(0, "no [DeviceInfo] section");
    // Every key is copied as written; the typed fields below only pick known ones out.
    for (const auto &[name, key] : file->keys)
      d_.fileInfo[key.name] = key.value;
    for (const auto &[name, key] : device->keys)
      d_.deviceInfo[key.name] = key.value;
    constexpr std::uint64_t kMax32 = 0xFFFFFFFFu;
    // Each number is optional, but when present it must fit 32 bits or the read fails.
    if (auto n = optionalNumber(*device, "VENDORNUMBER", kMax32))
      d_.vendorNumber = std::uint32_t(*n);
    if (auto n = optionalNumber(*device, "PRODUCTNUMBER", kMax32))
      d_.productNumber = std::uint32_t(*n);
    if (auto n = optionalNumber(*device, "REVISIONNUMBER", kMax32))
      d_.revisionNumber = std::uint32_t(*n);
    if (const Key *k = device->find("VENDORNAME")) d_.vendorName = k->value;
    if (const Key *k = device->find("PRODUCTNAME")) d_.productName = k->value;

    // A node id given in options wins, and NodeID in the commissioning section is read only when
    // none was given.
    d_.nodeId = options_.nodeId;
    if (const Section *commissioning = section("DEVICECOMISSIONING"); commissioning && !d_.nodeId) {
      if (const Key *k = commissioning->find("NODEID")) {
        const std::optional<std::uint64_t> n = parseUnsigned(k->value);
        if (!n || *n < 1 || *n > canopen::kMaxNodeId)
          fail(k->line, "NodeID " + shown(k->value) + " is not 1 to 127");
        d_.nodeId = static_cast<std::uint8_t>(*n);
      }
    }
  }

  void readObjectLists() {
    bool any = false;
    // Objects may be spread over any of the three lists, but an index may appear only once across
    // all of them.
    for (const char *list : {"MANDATORYOBJECTS", "OPTIONALOBJECTS", "MANUFACTUREROBJECTS"}) {
      const Section *s = section(list);
      if (s == nullptr) continue;
      any = true;
      for (const Key *key : numberedEntries(*s, "SUPPORTEDOBJECTS", "SupportedObjects", 0xFFFF)) {
        const std::uint16_t index = static_cast<std::uint16_t>(numberOf(*key, 0xFFFF));
        // listed_ keeps each list entry's line so a missing object section can be reported there.
        if (!listed_.emplace(index, key->line).second) {
          fail(key->line, "object " + hex4(index) + " is listed twice");
        }
      }
    }
    if (!any)
      fail(0, "no object list ([MandatoryObjects], [OptionalObjects], [ManufacturerObjects])");
  }

  // Object, sub-object and auxiliary sections by index.
  struct ObjectSections {
    const Section *object = nullptr;
    std::map<std::uint8_t, const Section *> subs;
    const Section *names = nullptr;
    const Section *values = nullptr;
    const Section *links = nullptr;
    const Section *denotation = nullptr;
  };

  void readObjectSections() {
    std::map<std::uint16_t, ObjectSections> byIndex;
    for (const auto &[name, s] : sections_) {
      std::size_t digits = 0;
      // Counts leading hex digits of the upper-case name: "1018SUB1" gives 4, while "FILEINFO"
      // gives 1 and is skipped.
      while (digits < name.size() && isHexDigit(name[digits]))
        ++digits;
      if (digits < 4 && digits != name.size()) continue;  // another kind of section
      // An all-hex name of another length, such as "ABC" or "10000", is taken as a malformed
      // object section.
      if (digits < 4 || (digits > 4 && digits == name.size())) {
        fail(s.line, "object section [" + s.name + "] needs exactly four hex digits");
      }
      // Cannot be nullopt, since the first four characters were just counted as hex digits.
      const auto index = static_cast<std::uint16_t>(*parseHex(std::string_view(name).substr(0, 4)));
      ObjectSections &o = byIndex[index];
      const std::string_view rest = std::string_view(name).substr(4);
      if (rest.empty()) {
        o.object = &s;
      } else if (rest.substr(0, 3) == "SUB") {
        const std::optional<std::uint64_t> sub = parseHex(rest.substr(3));
        if (!sub) fail(s.line, "[" + s.name + "] has no hexadecimal sub-index");
        if (*sub > canopen::kMaxSubIndex)
          fail(s.line, "sub-index of [" + s.name + "] is above 0xFE");
        o.subs[static_cast<std::uint8_t>(*sub)] = &s;
      } else if (rest == "NAME") {
        o.names = &s;
      } else if (rest == "VALUE") {
        o.values = &s;
      } else if (rest == "OBJECTLINKS") {
        o.links = &s;
      } else if (rest == "DENOTATION") {
        o.denotation = &s;
      } else {
        fail(s.line,
             "[" + s.name +
                 "] is not an object, sub-object, Name, Value, ObjectLinks or Denotation section");
      }
    }
    // Three cross-checks follow: each listed index has an object section, each group of sections
    // has its object section, and each object section is listed.
    for (const auto &[index, listLine] : listed_) {
      auto it = byIndex.find(index);
      if (it == byIndex.end() || it->second.object == nullptr) {
        fail(listLine,
             "object " + hex4(index) + " is listed but has no [" + hex4(index) + "] section");
      }
    }
    for (const auto &[index, o] : byIndex) {
      if (o.object == nullptr) {
        // Picks the first section present, sub-objects first, so the error points at a real line.
        const Section *orphan = !o.subs.empty() ? o.subs.begin()->second
                                : o.names       ? o.names
                                : o.values      ? o.values
                                : o.links       ? o.links
                                                : o.denotation;
        fail(orphan->line, "[" + orphan->name + "] has no object section [" + hex4(index) + "]");
      }
      if (!listed_.count(index))
        fail(o.object->line, "object [" + o.object->name + "] is in no object list");
      // byIndex is ordered, so objects are read in ascending index order.
      readObject(index, o);
    }
  }

  void readObject(std::uint16_t index, const ObjectSections &sections) {
    const Section &s = *sections.object;
    Object o;
    o.name = required(s, "PARAMETERNAME", "ParameterName").value;
    o.objectType = objectTypeOf(s);
    // SubNumber and CompactSubObj count as 0 when absent.
    const std::uint64_t subNumber = optionalNumber(s, "SUBNUMBER", 0xFF).value_or(0);
    o.compactSubObj = static_cast<unsigned>(
        optionalNumber(s, "COMPACTSUBOBJ", canopen::kMaxSubIndex).value_or(0));
    const bool structured = o.objectType == ObjectCode::Array ||
                            o.objectType == ObjectCode::Record ||
                            o.objectType == ObjectCode::DefStruct;

    if (!structured) {
      if (!sections.subs.empty()) {
        const Section &sub = *sections.subs.begin()->second;
        fail(sub.line, "[" + sub.name + "] belongs to an object without sub-objects");
      }
      if (subNumber != 0 || o.compactSubObj != 0) {
        fail(s.line, "[" + s.name + "] has sub-objects but is not an ARRAY or RECORD");
      }
      // A NULL object gets no entry at all; the other kinds answer at sub-index 0 from their own
      // section.
      if (o.objectType != ObjectCode::Null) addEntry(o, index, 0, s, o.name);
    } else if (o.compactSubObj != 0) {
      // The compact form stands in for both SubNumber and separate sub-object sections, so mixing
      // them is refused.
      if (!sections.subs.empty() || subNumber != 0) {
        fail(s.line,
             "[" + s.name + "] has CompactSubObj and also SubNumber or sub-object sections");
      }
      readCompact(o, index, s, sections);
    } else {
      if (!s.find("SUBNUMBER")) fail(s.line, "[" + s.name + "] has no SubNumber");
      // Only the count is compared; the sections' sub-indices need not be contiguous.
      if (sections.subs.size() != subNumber) {
        fail(s.line, "[" + s.name + "] says SubNumber=" + std::to_string(subNumber) + " but has " +
                         std::to_string(sections.subs.size()) + " sub-object sections");
      }
      for (const auto &[sub, subSection] : sections.subs) {
        // A sub-object section without ObjectType counts as a VAR.
        const ObjectCode type = objectTypeOf(*subSection);
        if (type != ObjectCode::Var && type != ObjectCode::Domain) {
          fail(subSection->line, "[" + subSection->name + "] must be a VAR or DOMAIN");
        }
        addEntry(o, index, sub, *subSection,
                 required(*subSection, "PARAMETERNAME", "ParameterName").value);
      }
    }
    if (sections.links) {
      // The ObjectLinks key gives the count, and each numbered key holds an index up to 0xFFFF.
      for (const Key *k : numberedEntries(*sections.links, "OBJECTLINKS", "ObjectLinks", 0xFFFF))
        o.objectLinks.push_back(static_cast<std::uint16_t>(numberOf(*k, 0xFFFF)));
    }
    d_.objects[index] = std::move(o);
  }

  // An ARRAY written as one section: sub-index 0 holds the count, the others
  // share the object's type, access and default; names come from [xxxxName].
  void readCompact(Object &o, std::uint16_t index, const Section &s,
                   const ObjectSections &sections) {
    std::map<std::uint8_t, std::string> names;
    std::map<std::uint8_t, std::string> values;
    // Names and values are keyed by sub-index, counted by NrOfEntries.
    auto keyed = [&](const Section *aux, std::map<std::uint8_t, std::string> &into) {
      if (!aux) return;
      const std::uint64_t count =
          numberOf(required(*aux, "NROFENTRIES", "NrOfEntries"), canopen::kMaxSubIndex);
      for (const auto &[name, key] : aux->keys) {
        if (name == "NROFENTRIES") continue;
        const std::optional<std::uint64_t> sub = parseDecimal(name);
        if (!sub || *sub < 1 || *sub > o.compactSubObj) {
          fail(key.line, "key " + shown(key.name) + " of [" + aux->name +
                             "] is not a sub-index from 1 to " + std::to_string(o.compactSubObj));
        }
        into[static_cast<std::uint8_t>(*sub)] = key.value;
      }
      // A mismatch also catches two keys for the same sub-index, such as "2" and "02", since the
      // map keeps one.
      if (into.size() != count) {
        fail(aux->line, "[" + aux->name + "] says NrOfEntries=" + std::to_string(count) +
                            " but has " + std::to_string(into.size()));
      }
    };
    keyed(sections.names, names);
    keyed(sections.values, values);

    Entry count;
    count.name = "NrOfObjects";
    count.dataType = canopen::kUnsigned8;
    count.access = AccessType::ReadOnly;
    count.defaultValue = std::to_string(o.compactSubObj);
    count.defaultNumber = o.compactSubObj;
    // Sub-index 0 is built here, not by addEntry, so it counts toward the entry limit but has no
    // EntrySource and its default is never checked.
    countEntry(s.line);
    o.entries[0] = count;
    for (unsigned sub = 1; sub <= o.compactSubObj; ++sub) {
      const auto si = static_cast<std::uint8_t>(sub);
      auto name = names.find(si);
      // Every sub-object is read from the object's own section, so all of them share its DataType,
      // AccessType and DefaultValue.
      addEntry(o, index, si, s, name != names.end() ? name->second : o.name + std::to_string(sub));
      // A [xxxxValue] entry replaces any ParameterValue taken from the shared section.
      if (auto v = values.find(si); v != values.end()) o.entries[si].parameterValue = v->second;
    }
  }

  void countEntry(int line) {
    if (++entryCount_ > kMaxEntries)
      fail(line, "more than " + std::to_string(kMaxEntries) + " object entries");
  }

  void addEntry(Object &o, std::uint16_t index, std::uint8_t sub, const Section &s,
                const std::string &name) {
    countEntry(s.line);
    Entry e;
    e.name = name;
    const Key *type = s.find("DATATYPE");
    // DataType may be left out only when the object is a DOMAIN, and the entry then gets
    // canopen::kDomain.
    if (type == nullptr && o.objectType != ObjectCode::Domain)
      fail(s.line, "[" + s.name + "] has no DataType");
    e.dataType = type ? static_cast<std::uint16_t>(numberOf(*type, 0xFFFF)) : canopen::kDomain;
    e.access = accessOf(required(s, "ACCESSTYPE", "AccessType"));
    // PDOMapping accepts only 0 or 1.
    if (const Key *k = s.find("PDOMAPPING")) e.pdoMapping = numberOf(*k, 1) == 1;
    const Key *def = s.find("DEFAULTVALUE");
    // Kept as text here; checkEntries checks it once the node id and all defined types are known.
    if (def) e.defaultValue = def->value;
    if (const Key *k = s.find("PARAMETERVALUE")) e.parameterValue = k->value;
    o.entries[sub] = std::move(e);
    // The section's line stands in when there is no DataType key. defaultLine 0 never reaches a
    // message, since checkEntries skips empty defaults.
    sources_.push_back({index, sub, type ? type->line : s.line, def ? def->line : 0});
  }

  // DataTypes name a basic type or a type this file defines; numeric
  // defaults fit their type.
  void checkEntries() {
    for (const EntrySource &src : sources_) {
      Entry &e = d_.objects[src.index].entries[src.subIndex];
      // A DataType that is not a basic type must name a DEFTYPE or DEFSTRUCT object of this
      // description, and such entries get no default check.
      const DataTypeInfo *info = basicType(e.dataType);
      if (info == nullptr) {
        const Object *defined = d_.object(e.dataType);
        if (defined == nullptr || (defined->objectType != ObjectCode::DefType &&
                                   defined->objectType != ObjectCode::DefStruct)) {
          fail(src.dataTypeLine, "unknown DataType 0x" + hex4(e.dataType));
        }
        continue;
      }
      // Absent and empty DefaultValues are both skipped.
      if (e.defaultValue.empty()) continue;
      const DefaultCheck check = checkDefault(e.defaultValue, *info, d_.nodeId);
      if (!check.ok) {
        fail(src.defaultLine,
             "DefaultValue " + shown(e.defaultValue) + " does not fit " + info->name);
      }
      // Stays empty for non-numeric types and for $NODEID defaults without a known node id.
      e.defaultNumber = check.number;
    }
  }

  const Sections &sections_;
  const ReadOptions &options_;
  DeviceDescription d_;
  std::map<std::uint16_t, int> listed_;  // listed object -> line of its list entry
  // One record per entry made by addEntry, in reading order.
  std::vector<EntrySource> sources_;
  // Counts every entry, compact sub-index 0 included, against kMaxEntries.
  std::size_t entryCount_ = 0;
};

}  // namespace

ReadResult readEds(std::string_view text, const ReadOptions &options) {
  ReadResult r;
  try {
    // The size is checked before splitting, so oversized text is refused without being scanned.
    if (text.size() > kMaxFileSize)
      fail(0, "larger than " + std::to_string(kMaxFileSize >> 20) + " MiB");
    const Sections sections = splitSections(text);
    r.description = Reader(sections, options).read();
    r.ok = true;
  } catch (const ReadError &e) {
    r.error = e.message;
  }
  return r;
}

ReadResult readEdsFile(const std::string &path, const ReadOptions &options) {
  ReadResult r;
  std::error_code ec;
  // The error_code overload returns false for a missing path or a directory instead of throwing.
  if (!std::filesystem::is_regular_file(path, ec)) {
    r.error = shown(path) + " is not a readable file";
    return r;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    r.error = "cannot open " + shown(path);
    return r;
  }
  std::string text;
  char buffer[65536];
  // On the last short chunk read fails, but gcount still holds its bytes, so the condition appends
  // them. The next call reads 0 bytes and ends the loop.
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    text.append(buffer, static_cast<std::size_t>(in.gcount()));
    // Stops as soon as the limit is passed, so at most one chunk beyond it is buffered.
    if (text.size() > kMaxFileSize) {
      r.error = "larger than " + std::to_string(kMaxFileSize >> 20) + " MiB";
      return r;
    }
  }
  // bad() separates a read error from the end of file that normally ends the loop.
  if (in.bad()) {
    r.error = "cannot read " + shown(path);
    return r;
  }
  return readEds(text, options);
}

}  // namespace hvx::eds

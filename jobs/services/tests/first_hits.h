// The first hit of each component block of a final or search result text, by a number of the
// block's component line (its component number |CN, or its scan |SC).
#pragma once

#include <map>
#include <sstream>
#include <string>

namespace result_hits {

// The number behind `key_tag` in a component line, or 0 when the line is none.
inline int component_key(const std::string& line, const std::string& key_tag) {
  if (!line.starts_with("|SC")) return 0;
  const std::size_t key = line.find(key_tag);
  return key == std::string::npos ? 0 : std::stoi(line.substr(key + key_tag.size()));
}

// Walks the component blocks of the text: for each block, the first line of its first hit that
// begins with `prefix` is handed to `take` (key, line) once.
template <typename Take>
void each_first_hit_line(const std::string& text, const std::string& key_tag,
                         const std::string& prefix, Take take) {
  std::istringstream lines(text);
  std::string line;
  int component = 0;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (const int key = component_key(line, key_tag); key != 0) {
      component = key;
    } else if (line.starts_with(prefix) && component != 0) {
      take(component, line);
      component = 0;
    }
  }
}

// The name of each component block's first hit, by the number behind `key_tag` in the block's
// component line; `name_tag` is what stands before the name in the hit's line.
inline std::map<int, std::string> first_hits(const std::string& text, const std::string& name_tag,
                                             const std::string& key_tag = "|CN") {
  std::map<int, std::string> hits;
  each_first_hit_line(text, key_tag, "|CA", [&](int component, const std::string& line) {
    const std::size_t name = line.find(name_tag);
    if (name != std::string::npos) hits[component] = line.substr(name + name_tag.size());
  });
  return hits;
}

// The match factor (|FM) of each component block's first hit, keyed as first_hits does.
inline std::map<int, int> first_hit_match_factors(const std::string& text,
                                                  const std::string& key_tag = "|CN") {
  std::map<int, int> factors;
  each_first_hit_line(text, key_tag, "|CO", [&](int component, const std::string& line) {
    const std::size_t factor = line.find("|FM");
    if (factor != std::string::npos) factors[component] = std::stoi(line.substr(factor + 3));
  });
  return factors;
}

// The library named on the library spectrum of each component block's first hit ("NAME: Library
// Entry #1 <MainLib>" names MainLib), keyed as first_hits does.
inline std::map<int, std::string> first_hit_libraries(const std::string& text,
                                                      const std::string& key_tag = "|CN") {
  std::map<int, std::string> libraries;
  each_first_hit_line(text, key_tag, "NAME: Library Entry #",
                      [&](int component, const std::string& line) {
                        const std::size_t open = line.find('<');
                        if (open != std::string::npos && line.back() == '>')
                          libraries[component] = line.substr(open + 1, line.size() - open - 2);
                      });
  return libraries;
}

}  // namespace result_hits

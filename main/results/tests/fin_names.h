// The names a .FIN text identifies, for tests that look for them in printed output.
#pragma once

#include <string>
#include <vector>

namespace testing_support {

// The name of each identified compound's first hit, in the order of the text.
inline std::vector<std::string> identified_names(const std::string& fin) {
  std::vector<std::string> names;
  for (std::size_t at = fin.find("\n************************"); at != std::string::npos;
       at = fin.find("\n************************", at + 1)) {
    const std::size_t name = fin.find("|NA", at);
    if (name == std::string::npos) break;
    names.push_back(fin.substr(name + 3, fin.find_first_of("\r\n|", name + 3) - name - 3));
  }
  return names;
}

}  // namespace testing_support

// Recognises mzXML and mzData files by their name and, when asked, by their root element.
#pragma once

#include <string_view>

// True when the name ends in ".mzXML", ".mzData" or ".mzData.xml" in any case and, unless
// `name_only`, the root element found in the file's first 4 KB is mzXML or mzData.
bool is_mz_run_file(std::string_view path, bool name_only);

// The name of the first element in `head` (the start of an XML document), or empty when the head
// holds none.
std::string_view root_element_name(std::string_view head);

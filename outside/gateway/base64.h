// Base64 text of the binary peak arrays, decoded to bytes.
#pragma once

#include <string>
#include <string_view>

// Decodes `text` into `bytes`. White space is passed over and "=" padding may end the text; any
// other character outside the alphabet, or a length no bytes can give, is an error (false).
bool decode_base64(std::string_view text, std::string& bytes);

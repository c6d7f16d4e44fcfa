// The entries of a library store, one after the other: a large array, made of large pages.
#pragma once

#include "platform/large_memory.h"

struct LibraryEntry;

using LibraryEntries = platform::LargeVector<LibraryEntry>;

// A stand-in of a workstation library that the Saturn classes only need to find.
#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

FAKE_EXPORT int FakeLibraryPresent() {
  return 1;
}

// A tiny loadable library for the tests of library loading.
extern "C" __attribute__((visibility("default"))) int kelvo_test_module_answer() { return 42; }

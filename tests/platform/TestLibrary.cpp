// A library for the loader tests to find by its bare name.
extern "C" __attribute__((visibility("default"))) int VtlTestLibraryAnswer() { return 42; }

// A library that is there for its resources (resources.rc).
extern "C" int testdll_resources_answer() { return 7; }

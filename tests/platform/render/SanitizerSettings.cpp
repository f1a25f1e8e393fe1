// Leak checking for the GL tests. Two things outside the game show up as leaks:
// - the GL driver's memory is reachable from the driver's own globals, but the GL
//   dispatcher unloads the driver at exit, before LeakSanitizer looks, so it reads as lost.
//   Keeping every library loaded in the test binary leaves the driver's memory traceable.
// - SDL's D-Bus connection keeps a buffer D-Bus never frees.

extern "C" int dlclose(void*) {
    return 0;
}

extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}

// Sanitizer settings built into the sanitizer build, so that every start, by a test or by hand,
// behaves the same without environment variables. Options given in the environment still win.

extern "C" {

// The desktop stack's libraries keep caches for the whole process and free them at no point;
// those are not our leaks. Everything allocated from our own code is still reported.
__attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
  return "leak:libgtk-3.so\n"
         "leak:libgdk-3.so\n"
         "leak:libglib-2.0.so\n"
         "leak:libgobject-2.0.so\n"
         "leak:libgio-2.0.so\n"
         "leak:libfontconfig.so\n"
         "leak:libpango\n"
         "leak:libcairo.so\n"
         "leak:libharfbuzz.so\n"
         "leak:libwebkit2gtk-4.1.so\n"
         "leak:libjavascriptcoregtk-4.1.so\n"
         "leak:libX11.so\n"
         "leak:libatk\n"
         "leak:libepoxy.so\n"
         "leak:libgdk_pixbuf\n"
         "leak:libsoup-3.0.so\n";
}

// The list of suppressions used is noise at every exit; reports of real leaks still print.
__attribute__((visibility("default"), used)) const char* __lsan_default_options() {
  return "print_suppressions=0";
}

__attribute__((visibility("default"), used)) const char* __asan_default_options() {
  return "detect_leaks=1";
}

// A fault report names where it happened, not just the line of the check.
__attribute__((visibility("default"), used)) const char* __ubsan_default_options() {
  return "print_stacktrace=1";
}
}

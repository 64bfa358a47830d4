// Keeps libc++'s locales out of the WebAssembly, which would otherwise be
// two thirds of it (about 90 KB): constructing any std::streambuf builds the
// global locale, and with it every facet of every character type. The bridge
// reads from a string through a streambuf whose locale nothing ever asks for
// (the modes read characters, never formatted values), so the link sends
// std::locale's constructor and destructor here (see --wrap in
// CMakeLists.txt). A locale made here is empty; getloc() or imbue() on the
// bridge's streambuf would be a mistake.
#include <cstring>

extern "C" {

// The names are the linker's for std::locale::locale() and
// std::locale::~locale() with --wrap. The WebAssembly C++ ABI: constructors
// and destructors return `this`.
// NOLINTNEXTLINE(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)
void* __wrap__ZNSt3__26localeC1Ev(void* self) {
  std::memset(self, 0, sizeof(void*));
  return self;
}

// NOLINTNEXTLINE(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)
void* __wrap__ZNSt3__26localeD1Ev(void* self) { return self; }

}  // extern "C"

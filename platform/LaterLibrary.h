#pragma once
// A library of the system that only one feature needs (printing, speech, the microphone,
// listening, EPUB), opened at that feature's first call instead of at every program's start.
// Its header still declares the calls, so each pointer has the type the header gives it.
//
//   #define ZIP_CALLS(X) X(zip_open) X(zip_close)
//   TOVALEEN_LATER_LIBRARY(ZipCalls, Zip, TOVALEEN_ZIP_SONAME, ZIP_CALLS)
//   if (const ZipCalls* zip = Zip()) zip->zip_open(...);
//
// Zip() opens the library at its first use and finds every call of the list; null when the
// system lacks the library or one of the calls (LaterLibraryProblem says which).

#include <dlfcn.h>
#include <string>

namespace platform {

// Opens `soname` (once; later calls give the same handle); null when it can't be opened.
inline void* OpenLaterLibrary(const char* soname) {
    return ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
}

// Why a library opened later gives no calls: the loader's last word about it.
inline std::string LaterLibraryProblem(const char* soname) {
    const char* why = ::dlerror();
    return std::string("can't load ") + soname + (why ? std::string(": ") + why : std::string());
}

template <class Pointer> bool FindLaterCall(void* library, const char* name, Pointer& call) {
    call = reinterpret_cast<Pointer>(::dlsym(library, name));
    return call != nullptr;
}

} // namespace platform

#define TOVALEEN_LATER_CALL(name) decltype(&::name) name = nullptr;
#define TOVALEEN_LATER_FIND(name) &&platform::FindLaterCall(library, #name, calls.name)

// Defines the struct `Type` of one pointer per call in LIST, and `const Type* Function()`.
#define TOVALEEN_LATER_LIBRARY(Type, Function, soname, LIST)                                       \
    struct Type {                                                                                  \
        LIST(TOVALEEN_LATER_CALL)                                                                  \
    };                                                                                             \
    [[maybe_unused]] const Type* Function() {                                                      \
        static const Type* const found = []() -> const Type* {                                     \
            static Type calls;                                                                     \
            void* library = platform::OpenLaterLibrary(soname);                                    \
            return library LIST(TOVALEEN_LATER_FIND) ? &calls : nullptr;                           \
        }();                                                                                       \
        return found;                                                                              \
    }

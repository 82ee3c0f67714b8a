// A system library opened at its first use rather than with the program:
// one a program may never use (the printing system, file transfers), with
// the TLS and Kerberos libraries it brings, then costs its start nothing.
#pragma once
#include <dlfcn.h>

#include "platform/diaglog.h"

namespace plat::lazy {

// One function of the library into `f`; false when it has none by that name.
template <class F>
bool symbol(void* library, const char* name, F& f) {
    f = reinterpret_cast<F>(dlsym(library, name));
    return f != nullptr;
}

// The library's functions, bound once by `bind` (symbol() for each); null,
// with a line in the diagnostic log, when the library or one of them is
// missing.
template <class Api>
const Api* load(const char* soname, bool (*bind)(void* library, Api& api)) {
    static const Api* api = [&]() -> const Api* {
        void* library = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
        static Api bound{};
        if (library && bind(library, bound)) return &bound;
        plat::diag::log("%s cannot be loaded: %s", soname, library ? "a function is missing" : dlerror());
        return nullptr;
    }();
    return api;
}

}  // namespace plat::lazy

// A shared library loaded at run time, kept for the life of the process, with its entry points resolved by name.
#pragma once

#include <string>

namespace engine {

class RuntimeLibrary {
public:
    // pWhat names the library in errors ("the SVG library").
    RuntimeLibrary(const char* pFile, const char* pWhat);

    // pFunction set to the entry point pName; null, and the error noted if it is the first, when there is none.
    template <typename F> void Resolve(F*& pFunction, const char* pName) {
        pFunction = reinterpret_cast<F*>(Find(pName));
    }
    // Why the library is not usable (not loaded, or an entry point missing); empty when it is.
    const std::string& Error() const { return mError; }

private:
    void* Find(const char* pName);

    void* mHandle = nullptr;
    std::string mFile, mWhat, mError;
};

} // namespace engine

// Plain-object singleton created on demand; lives for the process.
#pragma once

#include <memory>

template <class T> class NormalSingleton {
public:
    static T* Instance() {
        if (!Slot()) Slot() = std::make_unique<T>();
        return Slot().get();
    }
    // Drops the instance; the next access makes a new one (a fresh process, for tests).
    static void ResetInstance() { Slot().reset(); }

protected:
    NormalSingleton() = default;

private:
    static std::unique_ptr<T>& Slot() {
        static std::unique_ptr<T> sInstance;
        return sInstance;
    }
};

// The reward module's data tables, loaded on first use from "MMOTable/" + the class's simple name.
#pragma once

#include <string>

#include "foundation/TableBase.h"

namespace MMO {

// T the table class, U its row class, V the type of a row's id.
template <class T, class U, class V> class MMOTableBase : public ::detail::TableRows<T, U> {
public:
    static std::string ResourcePath() { return "MMOTable/" + std::string(::detail::SimpleTypeName(T::kTypeName)); }
    // The loaded table, or nullptr when it is missing (the next access tries again).
    static T* Instance() { return Slot().Get(ResourcePath()); }

    // The row with that id, or nullptr.
    virtual const U* GetData(V pID) const = 0;

private:
    static ::detail::AssetSlot<T>& Slot() {
        static ::detail::AssetSlot<T> sSlot;
        return sSlot;
    }
};

} // namespace MMO

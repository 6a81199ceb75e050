// The products the game sells: the removal of advertisements.
#pragma once

#include <map>
#include <string>

#include "engine/store/StoreService.h"

struct IAPProducts {
    static constexpr const char* NoAds = "quenbrollet_removeads";
    static const std::map<std::string, engine::ProductType>& ProductDic() {
        static const std::map<std::string, engine::ProductType> sDic{{NoAds, engine::ProductType::NonConsumable}};
        return sDic;
    }
};

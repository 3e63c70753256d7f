/*
 * Registers the NetworkType names for reflection and tells which raw numbers are valid values.
 */
#include "ads/network_type.h"

#include "scene/reflection.h"

namespace rr {

RR_ENUM(NetworkType, {{"None", NetworkType::None}, {"Admob", NetworkType::Admob}, {"Applovin", NetworkType::Applovin}});

bool isNetworkTypeValue(long long value) { return value >= 0 && value <= 2; }

}  // namespace rr

#pragma once
// Which provider serves an ad format. The numbers are what the remote configuration sends
// for "banner", "rectBanner", "interstitial", "reward" and "appOpen".
namespace rr {

enum class NetworkType { None = 0, Admob = 1, Applovin = 2 };

// True for 0, 1 and 2: the only numbers a remote value may switch a format to.
bool isNetworkTypeValue(long long value);

}  // namespace rr

/*
 * Registers the prompt operation by name and leaves its body empty.
 */
#include "ads/att_consent.h"

#include "scene/reflection.h"

namespace rr {

RR_REFLECT(ATTConsent) { t.operation("ShowIOSNativeConsent", &ATTConsent::ShowIOSNativeConsent); }

void ATTConsent::ShowIOSNativeConsent() {}

}  // namespace rr

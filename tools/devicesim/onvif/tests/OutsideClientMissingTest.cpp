// Built in place of the outside-client test when libonvif (its header or library) or libxml2 was
// not found: the check against a client nobody here wrote is then missing, which CI must not
// take quietly.

#include <gtest/gtest.h>

#include "KestoTestEnvironment.h"

TEST(COutsideClientTest, OutsideClientLibraryIsInstalled) {
  KESTO_NEEDS(false, "libonvif-dev and libxml2-dev (the ONVIF client library behind onvif-tools)");
}

// The IM composed-app tests sign in as account 1001, the account the IM parts
// of the test peer serve. Each fixture installs its own IM parts of the peer.
#pragma once

#include "support/composed_app_test.h"

#include <gtest/gtest.h>

namespace zk::test {

class ImSignInTest : public ComposedAppTest {
protected:
    using ComposedAppTest::signIn;
    void signIn() { signIn(QStringLiteral("1001")); }
};

}  // namespace zk::test

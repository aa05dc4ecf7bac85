/*
 * Checks how a failed load's server key is found and turned into the text of a lock screen. The
 * same key is offered as a failed Result, as an error implementing FailKeyed, and as a
 * LoadFailError built from a Result, and the lookups must agree. Failures without a key give an
 * empty key and no text.
 */
#include "core/util/load_fail.h"

#include <gtest/gtest.h>

namespace zk {
namespace {

struct ApiError : FailKeyed {
    QString k;
    explicit ApiError(QString key) : k(std::move(key)) {}
    QString key() const override { return k; }
};

// State 0 makes the Result a failure, whatever the key says.
Result failureWithKey(const char* key) { return Result::fromMap(Json{{"state", 0}, {"key", key}}); }

TEST(LoadFailTest, LockTextByServerKey) {
    // Two server keys share one text, while an unmapped or empty key gives no text at all.
    const std::pair<const char*, std::optional<QString>> cases[] = {
        {"system.permission_denied", QStringLiteral("msg_perm_denied")},
        {"flow.not_found", QStringLiteral("msg_flow_not_found")},
        {"ugc.not_allowed", QStringLiteral("msg_perm_denied")},
        {"system.busy", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [key, want] : cases) {
        EXPECT_EQ(loadFailLockText(failureWithKey(key)), want) << key;
        EXPECT_EQ(loadFailLockText(ApiError(QString::fromLatin1(key))), want) << key;
    }
    EXPECT_TRUE(loadFailPermDenied(failureWithKey("system.permission_denied")));
    // This key shows the permission text, yet it does not count as permission denied.
    EXPECT_FALSE(loadFailPermDenied(failureWithKey("ugc.not_allowed")));
    // Without a translator the key stands for itself.
    EXPECT_EQ(loadFailLockMessage(failureWithKey("flow.not_found")), QStringLiteral("msg_flow_not_found"));
}

TEST(LoadFailTest, LoadFailErrorCarriesItsResultAndOffersItsKey) {
    const LoadFailError error(failureWithKey("system.permission_denied"));
    EXPECT_STREQ(error.what(), "LoadFailError(system.permission_denied)");
    EXPECT_EQ(loadFailKey(error), QStringLiteral("system.permission_denied"));
    EXPECT_TRUE(loadFailPermDenied(error));
    // Caught as a plain exception it still offers the key.
    try {
        throw LoadFailError(failureWithKey("flow.not_found"));
    } catch (const std::exception& e) {
        // The static type here is only std::exception, so the key has to be found through the
        // object's dynamic type.
        EXPECT_EQ(loadFailLockText(e), QStringLiteral("msg_flow_not_found"));
        EXPECT_EQ(loadFailKey(std::current_exception()), QStringLiteral("flow.not_found"));
    }
}

TEST(LoadFailTest, PlainFailuresHaveNoKeyAndNoLockText) {
    const std::runtime_error plain("boom");
    EXPECT_EQ(loadFailKey(plain), QString());
    EXPECT_EQ(loadFailLockText(plain), std::nullopt);
    EXPECT_EQ(loadFailKey(std::make_exception_ptr(plain)), QString());
    // Rethrowing a null exception_ptr is undefined, so this input needs its own path to the empty
    // key.
    EXPECT_EQ(loadFailKey(std::exception_ptr()), QString());
    EXPECT_EQ(loadFailKey(42), QString());
}

}  // namespace
}  // namespace zk

// The QR kind page's controller against a scripted client: a kind the server
// knows loads its attributes, one it does not cannot be saved; errors show
// after the first save attempt and nothing is sent; a save closes with true;
// leaving with changes asks and closes with false, without changes at once.
#include "features/staff/balance_admin/qr_kind_attr_controller.h"

#include "support/test_util.h"

#include <gtest/gtest.h>

namespace zk::test {

namespace qr_kind_attr_controller_test_detail {

// The lambdas handed out by deps() capture this, so a QrServer has to outlive the controller built
// from it. The tests declare it first, which destroys it last.
struct QrServer {
    QList<Json> saves;
    bool accept = true;
    BalanceAdminDeps deps() {
        BalanceAdminDeps d;
        d.api = [this] {
            // Path and body are ignored: the answer holds the attributes of item 2 and nothing
            // else. That makes 2 a known kind and 7, used further down, an unknown one.
            auto post = [](QString, Json, bool) -> QCoro::Task<Result> {
                co_return Result::fromMap(Json{
                    {"state", 1},
                    {"value",
                     {{"items", Json::array({{{"itemid", 2}, {"currencies", {"CNY"}}, {"prefixes", {"https://qr.example.com/", "000201"}}, {"pattern", "[0-9A-Za-z:/.]+"}}})}}}});
            };
            auto stepUp = [this](QString, Json body) -> QCoro::Task<WriteOutcome<Json>> {
                // The body is recorded before the outcome is chosen, so an empty list proves that
                // no save was sent at all.
                saves << body;
                co_return accept
                    ? WriteOutcome<Json>::done(Json::object())
                    : WriteOutcome<Json>::refused(Result::fromMap(Json{{"state", -1}, {"key", "balance.refused"}}));
            };
            return AdminBalanceApi(post, stepUp);
        };
        return d;
    }
};

}  // namespace qr_kind_attr_controller_test_detail

TEST(QrKindAttrControllerTest, LoadsSavesAndRefusesBadAttributes) {
    namespace d = qr_kind_attr_controller_test_detail;
    d::QrServer server;
    // Two layers are needed: the outer optional tells whether onDone ran, the inner one holds its
    // result, which may itself be nullopt.
    std::optional<std::optional<bool>> closed;
    QrKindAttrController c(server.deps(), 2, QStringLiteral("Alipay"));
    c.onDone = [&](std::optional<bool> r) { closed = r; };
    c.onInit();
    ASSERT_TRUE(spinUntil([&] { return !c.loading().get(); }));
    EXPECT_TRUE(c.found().get());
    // The two prefixes of the answer become one text with a line for each, and loading them does
    // not count as a change.
    EXPECT_EQ(c.prefixText().get(), QStringLiteral("https://qr.example.com/\n000201"));
    EXPECT_FALSE(c.dirty().get());

    // A bad https prefix: the error shows only after a save attempt, and nothing is sent.
    c.setPrefixText(QStringLiteral("https://qr.example.com/pay\n000201"));
    EXPECT_TRUE(c.dirty().get());
    EXPECT_EQ(c.prefixError(), std::nullopt);
    c.save();
    ASSERT_TRUE(spinUntil([&] { return c.tried().get(); }));
    EXPECT_TRUE(c.prefixError().has_value());
    EXPECT_TRUE(server.saves.isEmpty());

    // Now the https prefix ends in a slash and passes. The spaces around it and the blank line are
    // dropped on save, so the body below holds exactly two prefixes.
    c.setPrefixText(QStringLiteral(" https://qr.example.com/pay/ \n\n000201"));
    // With the prefixes valid, a pattern of 257 characters is the one thing left to hold the save
    // back.
    c.setPatternText(QString(257, QLatin1Char('a')));
    c.save();
    // A save that must not happen gives no condition to wait for, so pending events are run once
    // before the list is checked.
    QCoreApplication::processEvents();
    EXPECT_TRUE(c.patternError().has_value());
    EXPECT_TRUE(server.saves.isEmpty());

    c.setPatternText(QStringLiteral("[0-9]+"));
    c.save();
    ASSERT_TRUE(spinUntil([&] { return closed.has_value(); }));
    EXPECT_EQ(*closed, std::optional<bool>(true));
    ASSERT_EQ(server.saves.size(), 1);
    // The currencies were never edited, yet they are sent too: the save carries the whole set of
    // attributes as loaded, with the edits on top.
    EXPECT_EQ(server.saves[0], Json({{"itemid", 2}, {"currencies", {"CNY"}}, {"prefixes", {"https://qr.example.com/pay/", "000201"}}, {"pattern", "[0-9]+"}}));
    EXPECT_FALSE(c.dirty().get());
}

TEST(QrKindAttrControllerTest, UnknownKindCannotSaveAndLeavingAsksWithChanges) {
    namespace d = qr_kind_attr_controller_test_detail;
    d::QrServer server;
    int asked = 0;
    bool discard = false;
    BalanceAdminDeps deps = server.deps();
    deps.confirmDiscard = [&]() -> QCoro::Task<bool> {
        ++asked;
        co_return discard;
    };
    std::optional<std::optional<bool>> closed;
    QrKindAttrController c(std::move(deps), 7, QStringLiteral("Other"));
    c.onDone = [&](std::optional<bool> r) { closed = r; };
    c.onInit();
    ASSERT_TRUE(spinUntil([&] { return !c.loading().get(); }));
    EXPECT_FALSE(c.found().get());
    // The text is valid, so only the unknown kind blocks the save. The edit also leaves unsaved
    // changes, which is why leave() asks below.
    c.setPrefixText(QStringLiteral("000201"));
    c.save();
    QCoreApplication::processEvents();
    EXPECT_TRUE(server.saves.isEmpty());

    // The question is answered with discard still false, so the page stays open. The second
    // leave() gets true and closes with false.
    c.leave();
    ASSERT_TRUE(spinUntil([&] { return asked == 1; }));
    EXPECT_FALSE(closed.has_value());
    discard = true;
    c.leave();
    ASSERT_TRUE(spinUntil([&] { return closed.has_value(); }));
    EXPECT_EQ(*closed, std::optional<bool>(false));

    // Seventeen currencies show their error at once and block the save.
    QStringList codes;
    for (int i = 0; i < 17; ++i) codes << QStringLiteral("C%1").arg(i);
    c.setCurrencies(codes);
    EXPECT_TRUE(c.currencyError().has_value());
    // An empty list is valid and clears the error without a save attempt.
    c.setCurrencies({});
    EXPECT_FALSE(c.currencyError().has_value());
}

TEST(QrKindAttrControllerTest, LeavingWithoutChangesClosesAtOnce) {
    namespace d = qr_kind_attr_controller_test_detail;
    d::QrServer server;
    std::optional<std::optional<bool>> closed;
    QrKindAttrController c(server.deps(), 2, QStringLiteral("Alipay"));
    c.onDone = [&](std::optional<bool> r) { closed = r; };
    c.onInit();
    ASSERT_TRUE(spinUntil([&] { return !c.loading().get(); }));
    c.leave();
    ASSERT_TRUE(spinUntil([&] { return closed.has_value(); }));
    // Nothing was changed, so the result is nullopt, distinct from the false that follows
    // discarded changes.
    EXPECT_EQ(*closed, std::nullopt);
}

}  // namespace zk::test

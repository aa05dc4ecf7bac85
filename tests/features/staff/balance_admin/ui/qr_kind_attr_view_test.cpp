// The QR kind page drawn offscreen, as the dictionary editor will open it:
// the loaded attributes in their fields, and a bad prefix's error under the
// prefixes after a save attempt, with nothing sent.
#include "features/staff/balance_admin/qr_kind_attr_controller.h"
#include "features/staff/balance_admin/ui/balance_admin_views.h"

#include "core/translator.h"
#include "support/test_util.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace zk::test {

TEST(QrKindAttrViewTest, FieldsAndThePrefixErrorAfterASaveAttempt) {
    // Counts the writes that reach the API. The stepUp lambda holds it by reference, so it is
    // declared ahead of the controller and outlives it.
    int saves = 0;
    BalanceAdminDeps deps;
    deps.api = [&saves] {
        auto post = [](QString, Json, bool) -> QCoro::Task<Result> {
            // Whatever the path or body, a read gets this one-item list. Its itemid 2 is the id
            // the controller is built with below, so the page has a record to show.
            co_return Result::fromMap(Json{
                {"state", 1},
                {"value",
                 {{"items", Json::array({{{"itemid", 2}, {"currencies", {"CNY", "MYR"}}, {"prefixes", {"https://qr.example.com/"}}, {"pattern", "[0-9A-Za-z:/.]+"}}})}}}});
        };
        // Any write would pass through here and be answered as done, so an attempt that got past
        // the prefix check would show up in the count.
        auto stepUp = [&saves](QString, Json) -> QCoro::Task<WriteOutcome<Json>> {
            ++saves;
            co_return WriteOutcome<Json>::done(Json::object());
        };
        return AdminBalanceApi(post, stepUp);
    };
    QrKindAttrController c(std::move(deps), 2, QStringLiteral("Alipay"));
    c.onInit();
    QrKindAttrView view(c);
    view.resize(420, 760);
    view.show();
    // The view is polled until the prefixes field exists; the lookups after it are dereferenced
    // without a null check.
    ASSERT_TRUE(spinUntil([&] { return view.findChild<QPlainTextEdit*>(QStringLiteral("bal_qr_prefixes")) != nullptr; }));
    auto* prefixes = view.findChild<QPlainTextEdit*>(QStringLiteral("bal_qr_prefixes"));
    EXPECT_EQ(prefixes->toPlainText(), QStringLiteral("https://qr.example.com/"));
    EXPECT_EQ(view.findChild<QPlainTextEdit*>(QStringLiteral("bal_qr_pattern"))->toPlainText(),
              QStringLiteral("[0-9A-Za-z:/.]+"));
    EXPECT_EQ(view.findChild<QLabel*>(QStringLiteral("bal_qr_not_found")), nullptr);

    prefixes->setPlainText(QStringLiteral("https://qr.example.com/pay\n000201"));
    auto* error = view.findChild<QLabel*>(QStringLiteral("bal_qr_prefix_error"));
    ASSERT_NE(error, nullptr);
    // The label is already there but hidden before the save, so the same pointer can be watched
    // for it to appear.
    EXPECT_FALSE(error->isVisible());
    view.findChild<QPushButton*>(QStringLiteral("bal_qr_save"))->click();
    ASSERT_TRUE(spinUntil([&] { return error->isVisible(); }));
    EXPECT_EQ(error->text(), zk::tr(QStringLiteral("bal_admin_qr_prefix_invalid"), {{QStringLiteral("n"), QStringLiteral("1")}}));
    // Read only after the error shows, when the click has been dealt with.
    EXPECT_EQ(saves, 0);
}

}  // namespace zk::test

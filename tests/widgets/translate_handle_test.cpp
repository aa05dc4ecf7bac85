// The translation handle: loading once, showing and hiding, remembering the
// choice and restoring it on the next visit.
#include "support/kit_fakes.h"
#include "support/test_util.h"
#include "widgets/translate_handle.h"

#include <gtest/gtest.h>

namespace zk {
namespace {

const QString kBody = QStringLiteral("body");
const QString kTitle = QStringLiteral("title");

TEST(TranslateHandleTest, TranslatedTextsOnlyWhileShowing) {
    test::FakeTranslateService service;
    // The title is present but empty, and "tags" below is not in the map at all. Both must fall
    // back to the source text, or the page would show a blank.
    service.answer = QMap<QString, QString>{{kBody, QStringLiteral("Hello")}, {kTitle, QString()}};
    TranslateHandle h(TranslateHandle::news, QStringLiteral("42"), &service);
    EXPECT_EQ(h.t(kBody, QStringLiteral("你好")), QStringLiteral("你好"));

    test::await(h.toggle());
    EXPECT_TRUE(h.showing().get());
    EXPECT_EQ(h.t(kBody, QStringLiteral("你好")), QStringLiteral("Hello"));
    EXPECT_EQ(h.t(kTitle, QStringLiteral("标题")), QStringLiteral("标题"));  // translated to ""
    EXPECT_EQ(h.t(QStringLiteral("tags"), QStringLiteral("标签")), QStringLiteral("标签"));  // missing
    // Choices are filed under the kind's number, so the plain 1 ties TranslateHandle::news to that
    // value.
    EXPECT_TRUE(service.chosen.contains(test::FakeTranslateService::key(1, QStringLiteral("42"))));

    // Handles for the same item share the remembered choice but not the showing state; a new one
    // stays on the source text until it is toggled or restored.
    TranslateHandle twin(TranslateHandle::news, QStringLiteral("42"), &service);
    EXPECT_FALSE(twin.showing().get());

    test::await(h.toggle());
    EXPECT_FALSE(h.showing().get());
    EXPECT_EQ(h.t(kBody, QStringLiteral("你好")), QStringLiteral("你好"));
    // Hiding also forgets the choice, so the next visit opens untranslated.
    EXPECT_TRUE(service.chosen.isEmpty());
    test::await(h.toggle());  // shown again from the held texts
    EXPECT_EQ(service.fetches, 1);
}

TEST(TranslateHandleTest, TwoQuickTapsFetchOnce) {
    test::FakeTranslateService service;
    service.answer = QMap<QString, QString>{{kBody, QStringLiteral("Hello")}};
    // The held gate keeps the first fetch waiting, so the second tap surely lands while the handle
    // is busy.
    service.gate.held = true;
    TranslateHandle h(TranslateHandle::product, QStringLiteral("p"), &service);
    auto first = h.toggle();
    EXPECT_TRUE(h.busy().get());
    // A tap while busy neither fetches nor counts as a wish to hide: the text is showing once both
    // have finished.
    auto second = h.toggle();
    service.gate.release();
    test::await(std::move(first));
    test::await(std::move(second));
    EXPECT_EQ(service.fetches, 1);
    EXPECT_TRUE(h.showing().get());
    EXPECT_FALSE(h.busy().get());
}

TEST(TranslateHandleTest, FailuresLeaveTheSourceText) {
    test::FakeTranslateService service;  // the fetch gives nothing
    TranslateHandle h(TranslateHandle::store, QStringLiteral("s"), &service);
    test::await(h.toggle());
    EXPECT_FALSE(h.showing().get());
    EXPECT_FALSE(h.busy().get());
    EXPECT_TRUE(service.chosen.isEmpty());

    // The same handle tries again, so an empty fetch is not held against it. Failing to remember
    // the choice does not reach the caller, and the text still shows.
    service.answer = QMap<QString, QString>{{kBody, QStringLiteral("Hi")}};
    service.failRemember = true;
    EXPECT_NO_THROW(test::await(h.toggle()));
    EXPECT_TRUE(h.showing().get());

    TranslateHandle orphan(TranslateHandle::store, QStringLiteral("s"));  // no service registered
    test::await(orphan.toggle());
    EXPECT_FALSE(orphan.showing().get());
}

TEST(TranslateHandleTest, RestoresARememberedChoiceOnce) {
    test::FakeTranslateService service;
    service.answer = QMap<QString, QString>{{kBody, QStringLiteral("Hi")}};
    // The choice is put straight into the service, as an earlier visit would have left it.
    service.chosen.insert(test::FakeTranslateService::key(TranslateHandle::notice, QStringLiteral("n")));
    TranslateHandle h(TranslateHandle::notice, QStringLiteral("n"), &service);
    test::await(h.restore());
    EXPECT_TRUE(h.showing().get());
    // The second restore does nothing, which keeps the count at one fetch.
    test::await(h.restore());
    EXPECT_EQ(service.fetches, 1);
    EXPECT_TRUE(h.restoreTried());

    // A remembered item whose fetch now fails opens untranslated and is forgotten.
    service.answer.reset();
    // A new handle is needed, since the first has already tried its restore.
    TranslateHandle stale(TranslateHandle::notice, QStringLiteral("n"), &service);
    test::await(stale.restore());
    EXPECT_FALSE(stale.showing().get());
    EXPECT_TRUE(service.chosen.isEmpty());

    TranslateHandle unchosen(TranslateHandle::notice, QStringLiteral("other"), &service);
    test::await(unchosen.restore());
    // One fetch for the first handle and one for the stale one; an item nobody chose asks for
    // none.
    EXPECT_EQ(service.fetches, 2);
}

}  // namespace
}  // namespace zk

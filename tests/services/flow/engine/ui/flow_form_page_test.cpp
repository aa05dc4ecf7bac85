/*
 * Tests the form page from opening to its final answer, then the card that lists flow fields. The
 * fixture opens a page through openFlowForm on a fake navigator, with a scripted editor inside it
 * and a submit that hangs until answerSubmit is called. That gap lets the tests look at the page
 * while it is busy. The detached opener writes the form's bool into a shared flag, which stays
 * empty for as long as the page is open.
 */
#include "core/keep_captures.h"
#include "core/registry.h"
#include "routing/root_navigator.h"
#include "services/flow/engine/ui/flow_fields_card.h"
#include "services/flow/engine/ui/flow_form_editor.h"
#include "services/flow/engine/ui/flow_form_page.h"
#include "support/kit_fakes.h"
#include "support/test_util.h"
#include "themes/themes.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/elided_label.h"
#include "widgets/ui/text_scale.h"

#include <QApplication>
#include <QFontInfo>
#include <QFuture>
#include <QKeyEvent>
#include <QLabel>
#include <QPromise>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include <qcoro/qcorofuture.h>

#include <memory>

namespace zk::test {

namespace flow_form_page_test_detail {

// An editor whose collect answers what the test set, and that records each
// busy change it is told.
class ScriptedEditor : public FlowFormEditor {
public:
    // Holds pointers into the fixture, so a test can change the next answer after the page has
    // built the editor, and the busy record can still be read when the editor is gone.
    ScriptedEditor(const QString& key, const Json& initial, bool busy, std::optional<Json>* answer,
                   QList<bool>* told)
        : FlowFormEditor(key, initial, busy), m_answer(answer), m_told(told) {}
    std::optional<Json> collect() override {
        ++collects;
        return *m_answer;
    }
    int collects = 0;

protected:
    void busyChanged() override { *m_told << busy(); }

private:
    std::optional<Json>* m_answer;
    QList<bool>* m_told;
};

// Counts the back presses that get past the page, as the window's own
// application filter would see them.
class BackCounter : public QObject {
public:
    // Returns false so that the key is counted but not swallowed. Qt runs application filters
    // latest first, so a press goes uncounted when a filter installed after this one has taken it.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) ++backs;
        return false;
    }
    int backs = 0;
};

}  // namespace flow_form_page_test_detail

using namespace flow_form_page_test_detail;

class FlowFormPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        Registry::instance().bind<RootNavigator>(&nav);
        // Installed before a page exists, so that filters added to the application later run ahead
        // of it.
        qApp->installEventFilter(&counter);
        spec.build = [this](const QString& key, const Json& initial, bool busy, QWidget* parent) -> FlowFormEditor* {
            keys << key;
            initials << initial;
            auto* e = new ScriptedEditor(key, initial, busy, &answer, &busyTold);
            // The parent takes ownership, so the fixture keeps the editor just as a QPointer,
            // which turns null when the widget is destroyed.
            e->setParent(parent);
            editor = e;
            return e;
        };
    }
    void TearDown() override { qApp->removeEventFilter(&counter); }

    // Each submit waits until the test answers it.
    FlowFormSubmit pendingSubmit() {
        return keepCaptures([this](Json data) -> QCoro::Task<bool> {
            sent << data;
            auto promise = std::make_shared<QPromise<bool>>();
            promise->start();
            pending = promise;
            const QFuture<bool> future = promise->future();
            const bool ok = co_await future;
            co_return ok;
        });
    }
    void answerSubmit(bool ok) {
        // Takes the promise out of pending before finishing it, leaving the slot free for a later
        // submit. Call this only while a submit is waiting, since p is dereferenced unchecked.
        auto p = pending;
        pending.reset();
        p->addResult(ok);
        p->finish();
    }

    // Opens the form and answers the flag it completes with into *out.
    void open(std::shared_ptr<std::optional<bool>> out, Json initial = Json::object()) {
        // Captures nothing and takes all it needs as parameters, because parameters are kept in
        // the coroutine frame while captures would die with the lambda when this function returns.
        auto run = [](std::shared_ptr<std::optional<bool>> out, Json initial, FlowFormSubmit submit,
                      FlowFormSpec spec) -> QCoro::Task<> {
            QCoro::Task<bool> opened = openFlowForm(nullptr, std::move(initial), std::move(submit), std::move(spec),
                                                    QStringLiteral("Unfreeze a shop"));
            *out = co_await opened;
        };
        runDetached(run(out, std::move(initial), pendingSubmit(), spec), QStringLiteral("test form"));
        ASSERT_TRUE(spinUntil([&] { return nav.top() != nullptr; }));
        page = qobject_cast<FlowFormPage*>(nav.top());
        ASSERT_NE(page, nullptr);
    }

    void pressEscape() {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        // Sent straight to the button, so the test depends on neither keyboard focus nor an active
        // window, while the event still passes the application's filters.
        QApplication::sendEvent(page->submitButton(), &press);
    }

    FakeNavigator nav;
    BackCounter counter;
    FlowFormSpec spec;
    std::optional<Json> answer;
    QPointer<ScriptedEditor> editor;
    QPointer<FlowFormPage> page;
    QStringList keys;
    QList<Json> initials;
    QList<Json> sent;
    QList<bool> busyTold;
    std::shared_ptr<QPromise<bool>> pending;
};

TEST_F(FlowFormPageTest, ASubmitHoldsThePageUntilTheServerTookItThenClosesWithTrue) {
    auto result = std::make_shared<std::optional<bool>>();
    ASSERT_NO_FATAL_FAILURE(open(result, Json{{"shop", 7}}));
    // ASSERT_NO_FATAL_FAILURE looks at fatal failures alone; this also stops on a plain EXPECT
    // that failed while opening.
    ASSERT_FALSE(HasFailure());
    EXPECT_EQ(keys, QStringList{FlowFormPage::kEditorKey});
    EXPECT_EQ(editor->objectName(), FlowFormPage::kEditorKey);
    EXPECT_EQ(initials.value(0).dump(), R"({"shop":7})");
    EXPECT_EQ(page->submitButton()->objectName(), QStringLiteral("flow_form_submit"));

    answer = Json{{"shop", 7}, {"reason", "fixed"}};
    page->submitButton()->click();
    ASSERT_EQ(sent.size(), 1);
    // The editor's collected data reaches submit unchanged, with its keys in the order they were
    // set.
    EXPECT_EQ(sent[0].dump(), R"({"shop":7,"reason":"fixed"})");
    EXPECT_TRUE(page->busy());
    EXPECT_FALSE(page->submitButton()->isEnabled());
    EXPECT_TRUE(page->submitButton()->text().isEmpty());
    // isVisibleTo asks whether the spinner would show if the page were shown, so it works for a
    // page that is not on screen.
    EXPECT_TRUE(page->findChild<AppInlineSpinner*>()->isVisibleTo(page));
    EXPECT_EQ(busyTold, QList<bool>{true});

    // Held: neither a second submit nor the back key nor the bar's back get through.
    page->submit();
    EXPECT_EQ(sent.size(), 1);
    pressEscape();
    // The counter saw nothing, so the page took the key before the filter installed in SetUp could
    // run.
    EXPECT_EQ(counter.backs, 0);
    page->findChild<QToolButton*>(QStringLiteral("flow_form_back"))->click();
    page->back();
    EXPECT_EQ(nav.open.size(), 1u);
    EXPECT_FALSE(result->has_value());

    answerSubmit(true);
    // The page closes by itself on true: the flag is set, the navigator is empty, and the editor
    // was told busy twice, on and then off.
    ASSERT_TRUE(spinUntil([&] { return result->has_value(); }));
    EXPECT_TRUE(**result);
    EXPECT_TRUE(nav.open.empty());
    EXPECT_EQ(busyTold, (QList<bool>{true, false}));
}

TEST_F(FlowFormPageTest, AnInvalidFormOrARefusedSubmitLeavesThePageOpenAndIdle) {
    auto result = std::make_shared<std::optional<bool>>();
    ASSERT_NO_FATAL_FAILURE(open(result));
    ASSERT_FALSE(HasFailure());

    // An empty answer stands for invalid input: collect runs once, nothing is sent and the page
    // never turns busy.
    answer.reset();  // the editor shows its errors
    page->submitButton()->click();
    EXPECT_EQ(editor->collects, 1);
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_FALSE(page->busy());

    answer = Json{{"a", 1}};
    page->submitButton()->click();
    ASSERT_EQ(sent.size(), 1);
    // A refused submit frees the page but neither closes it nor answers the opener, so the user
    // can send again.
    answerSubmit(false);
    ASSERT_TRUE(spinUntil([&] { return !page->busy(); }));
    EXPECT_TRUE(page->submitButton()->isEnabled());
    EXPECT_FALSE(page->findChild<AppInlineSpinner*>()->isVisibleTo(page));
    EXPECT_EQ(nav.open.size(), 1u);
    EXPECT_FALSE(result->has_value());

    // Idle again: back gets through and the form answers false.
    pressEscape();
    // Greater than zero rather than exactly one, because an unaccepted key travels up the parent
    // widgets and the filter sees it at each of them.
    EXPECT_GT(counter.backs, 0);
    page->findChild<QToolButton*>(QStringLiteral("flow_form_back"))->click();
    ASSERT_TRUE(spinUntil([&] { return result->has_value(); }));
    EXPECT_FALSE(**result);
}

TEST_F(FlowFormPageTest, ALongTitleIsCutToOneLine) {
    auto result = std::make_shared<std::optional<bool>>();
    ASSERT_NO_FATAL_FAILURE(open(result));
    ASSERT_FALSE(HasFailure());
    page->title()->setFullText(QString(200, QLatin1Char('W')));
    page->resize(360, 640);
    // Waits for the layout to apply the new page width; the title must end up narrower than the
    // page, and its text is cut to fit.
    ASSERT_TRUE(spinUntil([&] { return page->title()->width() < 360; }));
    EXPECT_TRUE(page->title()->shownText().endsWith(QChar(0x2026)));
    EXPECT_LT(page->title()->shownText().size(), 200);
    // A pop without a value, not made by the page itself, still completes the form, and it counts
    // as false.
    nav.pop({});
    ASSERT_TRUE(spinUntil([&] { return result->has_value(); }));
    EXPECT_FALSE(**result);
}

TEST(FlowFieldsCardTest, GenericFieldsKeepTheDataOrderAsText) {
    const QList<FlowField> fields =
        genericFields(Json{{"zeta", "text"}, {"alpha", 12}, {"flag", true}, {"none", nullptr}, {"list", {1, 2}}});
    ASSERT_EQ(fields.size(), 5);
    const QStringList labels{fields[0].label, fields[1].label, fields[2].label, fields[3].label, fields[4].label};
    EXPECT_EQ(labels, (QStringList{"zeta", "alpha", "flag", "none", "list"}));
    const QStringList values{fields[0].value, fields[1].value, fields[2].value, fields[3].value, fields[4].value};
    EXPECT_EQ(values, (QStringList{"text", "12", "true", "", "[1,2]"}));
    for (const FlowField& f : fields) EXPECT_FALSE(f.selectable || f.mono);
    // Data that is not an object has no labels to show and yields no rows.
    EXPECT_TRUE(genericFields(Json::array({1})).isEmpty());
}

TEST(FlowFieldsCardTest, RowsShowLabelAboveValueDashForEmptyAndTheirKinds) {
    QList<FlowField> fields;
    fields << FlowField{QStringLiteral("Name"), QStringLiteral("Ada"), false, false};
    fields << FlowField{QStringLiteral("Note"), QString(), false, false};
    fields << FlowField{QStringLiteral("Address"), QStringLiteral("0xabc"), true, true};
    // A field with a child builder shows that widget in place of its value, so the text "unused"
    // must not appear and value(3) finds nothing.
    FlowField custom{QStringLiteral("Custom"), QStringLiteral("unused"), false, false};
    custom.child = [](QWidget* parent) {
        auto* w = new QLabel(QStringLiteral("mine"), parent);
        w->setObjectName(QStringLiteral("custom_child"));
        return w;
    };
    fields << custom;
    FlowFieldsCard card(fields);
    card.resize(320, 400);
    // Shown so that the layout runs, as the geometry checks below need real positions.
    card.show();

    auto value = [&](int i) { return card.findChild<QLabel*>(QStringLiteral("flow_field_value_%1").arg(i)); };
    EXPECT_EQ(card.findChild<ElidedLabel*>(QStringLiteral("flow_field_label_0"))->fullText(), QStringLiteral("Name"));
    ASSERT_NE(value(0), nullptr);
    EXPECT_NE(qobject_cast<ElidedLabel*>(value(0)), nullptr);  // one line, cut
    EXPECT_EQ(value(1)->text(), QStringLiteral("-"));
    EXPECT_TRUE(value(2)->wordWrap());
    EXPECT_TRUE(value(2)->textInteractionFlags() & Qt::TextSelectableByMouse);
    // families() lists what was requested, not what is installed, so this holds on a machine
    // without either font.
    EXPECT_TRUE(value(2)->font().families().contains(QStringLiteral("Menlo")));
    EXPECT_TRUE(value(2)->font().families().contains(QStringLiteral("Roboto Mono")));
    EXPECT_FALSE(value(0)->font().families().contains(QStringLiteral("Menlo")));
    EXPECT_EQ(value(3), nullptr);
    auto* child = card.findChild<QLabel*>(QStringLiteral("custom_child"));
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->parentWidget()->objectName(), QStringLiteral("flow_field_3"));
    // The label stands above its value, a small caption in the soft colour;
    // the values, plain or monospace, are the kit's body text.
    auto* label0 = card.findChild<QWidget*>(QStringLiteral("flow_field_label_0"));
    EXPECT_LT(label0->geometry().bottom(), value(0)->geometry().top());
    // QFontInfo gives the size actually used, while a font set in points would report -1 as its
    // own pixel size.
    const int labelPx = QFontInfo(label0->font()).pixelSize();
    EXPECT_LT(labelPx, QFontInfo(value(0)->font()).pixelSize());
    EXPECT_EQ(QFontInfo(value(2)->font()).pixelSize(), QFontInfo(value(0)->font()).pixelSize());
    EXPECT_EQ(QFontInfo(value(0)->font()).pixelSize(), QFontInfo(KitTextScale::sized(card.font(), 14)).pixelSize());
    EXPECT_EQ(label0->palette().color(QPalette::WindowText), presentThemeColor().soft());
    EXPECT_NE(value(0)->palette().color(QPalette::WindowText), presentThemeColor().soft());
}

}  // namespace zk::test

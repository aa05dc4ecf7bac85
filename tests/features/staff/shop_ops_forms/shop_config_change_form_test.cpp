// The configuration change form: what it opens with, the check on every edit
// with its colour before and after the first submit, the exact data it sends,
// the notices of its special sections, a long text's check on the worker where
// only the newest edit's finding is shown; the keyed diff and the rows an
// approver reads.
#include "features/staff/shop_ops_forms/ui/shop_config_change_form.h"

#include "core/translator.h"
#include "models/staff/shop_ops/admin_shop_config.h"
#include "themes/themes.h"
#include "widgets/ui/app_text_field.h"

#include <QCoreApplication>
#include <QLabel>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <memory>

namespace zk {

namespace shop_config_change_form_test_detail {

QString shownText(QWidget& root, const QString& name) {
    auto* l = root.findChild<QLabel*>(name);
    return l ? l->text() : QStringLiteral("<none>");
}

// Reads the colour from the label's own palette. With no such label the result is an invalid
// QColor, which compares unequal to any valid colour.
QColor colourOf(QWidget& root, const QString& name) {
    auto* l = root.findChild<QLabel*>(name);
    return l ? l->palette().color(QPalette::WindowText) : QColor();
}

// The form gets no QObject parent here, so the unique_ptr is its one owner. Every label, field or
// pool found inside it dies with it and must not be used after the form goes out of scope.
std::unique_ptr<ShopConfigChangeEditor> editor(Json initial) {
    return std::make_unique<ShopConfigChangeEditor>(QStringLiteral("flow_form_editor"), initial, false);
}

TEST(ShopConfigChangeEditor, OpensWithTheRenderedValueChecksEachEditAndSendsNameAndTrimmedText) {
    // Written compact on purpose: before() has to return this text character for character, while
    // text() shows the same document indented by two spaces, with "port" still ahead of "retry".
    const QString before = QStringLiteral(R"({"port":8443,"retry":{"max":3}})");
    auto e = editor(Json{{"name", "ShopOrderConfig"}, {"before", toStd(before)}, {"after", toStd(before)}});
    EXPECT_EQ(e->before(), before);
    EXPECT_EQ(e->text(), QStringLiteral("{\n  \"port\": 8443,\n  \"retry\": {\n    \"max\": 3\n  }\n}"));
    // Unchanged: refused, amber until the first submit, the danger colour after it.
    const ThemeColor& theme = presentThemeColor();
    EXPECT_EQ(shownText(*e, QStringLiteral("shopcfg_json_state")), zk::tr(QStringLiteral("admin_shopcfg_err_same")));
    // This has to be read before the first collect(), because a refused collect() also marks the
    // form as submitted and so changes the colour.
    EXPECT_EQ(colourOf(*e, QStringLiteral("shopcfg_json_state")), theme.warnText());
    EXPECT_EQ(e->collect(), std::nullopt);
    EXPECT_TRUE(e->submitted());
    // The text and its finding are the same as before collect(); the submitted state alone turned
    // amber into the danger colour.
    EXPECT_EQ(colourOf(*e, QStringLiteral("shopcfg_json_state")), theme.dangerAction());
    // Each edit is checked at once: a repeated key names itself, then a valid change reads as valid.
    e->field()->controller().setText(QStringLiteral("{\"port\":1,\"port\":2}"));
    // Counting from 1, the second "port" opens its quote at column 11, so column 12 is its first
    // letter. The finding points at the repeated key and not at the first one.
    EXPECT_EQ(shownText(*e, QStringLiteral("shopcfg_json_state")),
              zk::tr(QStringLiteral("sys_json_error"),
                     {{QStringLiteral("line"), QStringLiteral("1")}, {QStringLiteral("col"), QStringLiteral("12")},
                      {QStringLiteral("msg"), zk::tr(QStringLiteral("sys_json_e_dup"), {{QStringLiteral("k"), QStringLiteral("port")}})}}));
    // The refused submit above still counts: a new edit does not take the form back to amber.
    EXPECT_EQ(colourOf(*e, QStringLiteral("shopcfg_json_state")), theme.dangerAction());
    // Moves the keys around and changes 8443 to 9443, with blank space on both ends, so that the
    // data sent can show what is trimmed and what is kept.
    e->field()->controller().setText(QStringLiteral("\n  {\"retry\":{\"max\":3},\"port\":9443}\n\n"));
    EXPECT_EQ(shownText(*e, QStringLiteral("shopcfg_json_state")), zk::tr(QStringLiteral("admin_shopcfg_json_ok")));
    EXPECT_EQ(colourOf(*e, QStringLiteral("shopcfg_json_state")), theme.successText());
    const std::optional<Json> sent = e->collect();
    ASSERT_TRUE(sent.has_value());
    // Only the outer whitespace is gone. The inner text goes out as typed, "retry" first and
    // without the indentation used on opening, and "before" is not part of the data. Comparing the
    // dump fixes the order of the keys as well.
    EXPECT_EQ(sent->dump(), R"({"name":"ShopOrderConfig","after":"{\"retry\":{\"max\":3},\"port\":9443}"})");
}

TEST(ShopConfigChangeEditor, WhatEachSectionOpensWith) {
    const struct {
        const char* name;
        Json initial;
        QString text;
        const char* tip;         // "" when the form is blocked
        bool restartWarning;
        // nullopt skips the check of the status line for that row; it does not mean that the line
        // is expected to be missing.
        std::optional<QString> state;  // the status line
    } cases[] = {
        {"after_falls_back_to_before", Json{{"name", "ShopPointsConfig"}, {"before", "[1,2]"}, {"after", ""}},
         QStringLiteral("[\n  1,\n  2\n]"), "admin_shopcfg_edit_tip_array", false, zk::tr(QStringLiteral("admin_shopcfg_err_same"))},
        {"balance_server", Json{{"name", "BalanceServerConfig"}, {"before", "{}"}, {"after", "{\"a\":1}"}},
         QStringLiteral("{\n  \"a\": 1\n}"), "admin_shopcfg_edit_tip_object", true, zk::tr(QStringLiteral("admin_shopcfg_json_ok"))},
        // A current value that is not JSON lets any document of the right kind through.
        {"before_not_json", Json{{"name", "ShopOpsConfig"}, {"before", "max=5"}, {"after", "max=5"}},
         QStringLiteral("max=5"), "admin_shopcfg_edit_tip_object", false, std::nullopt},
        {"no_name", Json{{"before", "{}"}}, QStringLiteral("{}"), "", false, std::nullopt},
    };
    for (const auto& c : cases) {
        auto e = editor(c.initial);
        EXPECT_EQ(e->text(), c.text) << c.name;
        const bool blocked = !*c.tip;
        EXPECT_EQ(e->findChild<QWidget*>(QStringLiteral("shopcfg_no_name")) != nullptr, blocked) << c.name;
        // A blocked form has no text field at all, so field() is null there and must be tested
        // before use.
        EXPECT_EQ(e->field() != nullptr, !blocked) << c.name;
        EXPECT_EQ(e->findChild<QWidget*>(QStringLiteral("shopcfg_restart_pay")) != nullptr, c.restartWarning) << c.name;
        if (blocked) {
            EXPECT_EQ(e->collect(), std::nullopt) << c.name;
            // The checks further down look for the tip and read c.initial["name"], and the blocked
            // row has neither.
            continue;
        }
        // The tip's text is the notice's one label.
        auto* tip = e->findChild<QWidget*>(QStringLiteral("shopcfg_edit_tip"));
        // ASSERT and not EXPECT, since the next lines dereference the pointer. A failure here ends
        // the whole test, and later rows do not run.
        ASSERT_NE(tip, nullptr) << c.name;
        QStringList tipTexts;
        for (QLabel* l : tip->findChildren<QLabel*>()) tipTexts << l->text();
        EXPECT_TRUE(tipTexts.contains(zk::tr(QString::fromLatin1(c.tip)))) << c.name;
        EXPECT_EQ(shownText(*e, QStringLiteral("shopcfg_edit_name")), adminShopConfigLabel(QString::fromStdString(c.initial["name"])))
            << c.name;
        if (c.state) EXPECT_EQ(shownText(*e, QStringLiteral("shopcfg_json_state")), *c.state) << c.name;
    }
    // The raw current value: a JSON object of any content is accepted.
    auto raw = editor(Json{{"name", "ShopOpsConfig"}, {"before", "max=5"}, {"after", "max=5"}});
    raw->field()->controller().setText(QStringLiteral(R"({"max":5})"));
    EXPECT_EQ(raw->error(), std::nullopt);
}

// An object past the length checked in place; broken: its first key repeated at the end.
QString longSection(int value, bool broken = false) {
    QString out = QStringLiteral("{");
    // The loop stops once the limit is reached and the tail is added after that, so the result is
    // longer than the limit. One-digit values give the same keys and length: longSection(0) and
    // longSection(2) differ only in their values.
    for (int i = 0; out.size() < ShopConfigChangeEditor::kInlineCheckChars; ++i)
        out += QStringLiteral("\"k%1\":%2,").arg(i).arg(value);
    // The broken tail repeats "k0" from the first round of the loop. The braces still match, so
    // the repeated key is the only thing wrong with the text.
    return out + (broken ? QStringLiteral("\"k0\":1}") : QStringLiteral("\"end\":0}"));
}

// The form's worker done and the finding it posted delivered.
void deliverCheck(ShopConfigChangeEditor& e) {
    // The order matters: the worker must be done before the events are sent, or its finding may
    // not be in the queue yet. The pool is found as a child of the form.
    e.findChild<QThreadPool*>()->waitForDone();
    QCoreApplication::sendPostedEvents();
}

TEST(ShopConfigChangeEditor, ALongTextIsCheckedOnTheWorkerAndOnlyTheNewestEditsFindingIsShown) {
    const QString same = zk::tr(QStringLiteral("admin_shopcfg_err_same"));
    const QString ok = zk::tr(QStringLiteral("admin_shopcfg_json_ok"));
    const QString notObject = zk::tr(QStringLiteral("admin_shopcfg_err_object"));
    const QString broken = longSection(1, true);
    // The second texts end in three ways: longSection(2) differs from the current value and is
    // valid, "[1]" is valid JSON but an array where the current value is an object, and
    // longSection(0) is the current value again.
    const struct {
        const char* name;
        QString second;       // typed over the broken long text before its check is back
        bool secondOnWorker;  // long too: checked once the first check is back
        QString shown;        // the state in the end
    } cases[] = {
        {"long_over_long", longSection(2), true, ok},
        {"short_over_long", QStringLiteral("[1]"), false, notObject},
        {"back_to_the_current_value", longSection(0), true, same},
    };
    for (const auto& c : cases) {
        auto e = editor(Json{{"name", "ShopOrderConfig"}, {"before", toStd(longSection(0))}});
        // The current value is long too, yet its state is there right after construction, with no
        // worker finding delivered first.
        ASSERT_EQ(shownText(*e, QStringLiteral("shopcfg_json_state")), same) << c.name;
        e->field()->controller().setText(broken);
        EXPECT_TRUE(e->checking()) << c.name;
        e->field()->controller().setText(c.second);
        // A short text is settled inside setText(), so checking() turns false even though the
        // finding for the broken text has not been delivered yet.
        EXPECT_EQ(e->checking(), c.secondOnWorker) << c.name;
        if (!c.secondOnWorker) EXPECT_EQ(shownText(*e, QStringLiteral("shopcfg_json_state")), c.shown) << c.name;
        // The broken text's finding lands after it was typed over: never shown.
        const QString before = shownText(*e, QStringLiteral("shopcfg_json_state"));
        deliverCheck(*e);
        EXPECT_EQ(shownText(*e, QStringLiteral("shopcfg_json_state")), before) << c.name;
        // For a long second text the form is still checking: the first delivery only dropped the
        // outdated finding, and the newest text still waits for its own.
        EXPECT_EQ(e->checking(), c.secondOnWorker) << c.name;
        // The second delivery brings the finding for the long second text. In the short row
        // nothing is left to come, and the state has to stay as it was.
        deliverCheck(*e);
        EXPECT_FALSE(e->checking()) << c.name;
        EXPECT_EQ(shownText(*e, QStringLiteral("shopcfg_json_state")), c.shown) << c.name;
        EXPECT_EQ(e->error().has_value(), c.shown != ok) << c.name;
    }
}

TEST(ShopConfigChangeEditor, ASubmitBeforeTheWorkersFindingSendsWhatWasTyped) {
    const QString typed = longSection(3);
    // One valid and one broken text, both long, so neither has a finding when the submit comes.
    for (const QString& text : {typed, longSection(4, true)}) {
        auto e = editor(Json{{"name", "ShopOrderConfig"}, {"before", toStd(longSection(0))}});
        e->field()->controller().setText(text);
        ASSERT_TRUE(e->checking());
        // No events are sent between the edit and this call, so collect() has to reach its verdict
        // without a delivered finding: it returns data for the valid text and nullopt for the one
        // with the repeated key.
        const std::optional<Json> sent = e->collect();
        const bool valid = text == typed;
        EXPECT_EQ(sent.has_value(), valid);
        if (sent) EXPECT_EQ(toQString(sent->at("after").get<std::string>()), typed);
        const QString shown = shownText(*e, QStringLiteral("shopcfg_json_state"));
        EXPECT_EQ(shown == zk::tr(QStringLiteral("admin_shopcfg_json_ok")), valid);
        // The finding that arrives after the submit must not change the state that collect() left,
        // and the form must not stay in checking.
        deliverCheck(*e);
        EXPECT_EQ(shownText(*e, QStringLiteral("shopcfg_json_state")), shown);
        EXPECT_FALSE(e->checking());
    }
}

TEST(ShopConfigDiffView, RowsInPathOrderOrBothSidesRaw) {
    // "a" turns from an object into an array, which gives two rows: the new array added whole at
    // ["a"] and the old leaf removed at ["a","x"]. "b" is equal and gives none, "c" is added, so
    // the count is 3.
    ShopConfigDiffView rows(QStringLiteral(R"({"a":{"x":1},"b":2})"), QStringLiteral(R"({"a":[1],"b":2,"c":"new"})"));
    EXPECT_EQ(rows.objectName(), QStringLiteral("shopcfg_diff"));
    EXPECT_EQ(shownText(rows, QStringLiteral("shopcfg_diff_n")),
              zk::tr(QStringLiteral("admin_shopcfg_diff_n"), {{QStringLiteral("n"), QStringLiteral("3")}}));
    QStringList order;
    // Only direct children are taken, in the order in which the view holds them. Each row's object
    // name carries its path as a JSON array, so the names show the order of the rows.
    for (QWidget* w : rows.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w->objectName().startsWith(QLatin1String("shopcfg_diff_row_"))) order << w->objectName();
    // The extra parentheses keep the commas inside the braces from being read as separate macro
    // arguments.
    EXPECT_EQ(order, (QStringList{R"(shopcfg_diff_row_["a"])", R"(shopcfg_diff_row_["a","x"])", R"(shopcfg_diff_row_["c"])"}));
    auto* added = rows.findChild<QWidget*>(QStringLiteral(R"(shopcfg_diff_row_["a"])"));
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(shownText(*added, QStringLiteral("shopcfg_diff_before")), zk::tr(QStringLiteral("admin_shopcfg_diff_absent")));
    // Strike-out marks a value that was really there and is gone. The text standing in for an
    // absent value is not struck out, unlike the removed 1 below.
    EXPECT_FALSE(added->findChild<QLabel*>(QStringLiteral("shopcfg_diff_before"))->font().strikeOut());
    EXPECT_EQ(shownText(*added, QStringLiteral("shopcfg_diff_after")), QStringLiteral("[1]"));
    auto* removed = rows.findChild<QWidget*>(QStringLiteral(R"(shopcfg_diff_row_["a","x"])"));
    ASSERT_NE(removed, nullptr);
    EXPECT_EQ(shownText(*removed, QStringLiteral("shopcfg_diff_path")), QStringLiteral(u"a › x"));
    EXPECT_EQ(shownText(*removed, QStringLiteral("shopcfg_diff_before")), QStringLiteral("1"));
    EXPECT_TRUE(removed->findChild<QLabel*>(QStringLiteral("shopcfg_diff_before"))->font().strikeOut());
    EXPECT_EQ(shownText(*removed, QStringLiteral("shopcfg_diff_after")), zk::tr(QStringLiteral("admin_shopcfg_diff_removed")));

    ShopConfigDiffView raw(QString(), QStringLiteral(R"({"a":1})"));
    EXPECT_EQ(raw.objectName(), QStringLiteral("shopcfg_diff_raw"));
    EXPECT_EQ(shownText(raw, QStringLiteral("shopcfg_diff_raw_before")), QString());
    EXPECT_EQ(raw.findChild<QLabel*>(QStringLiteral("shopcfg_diff_raw_after")), nullptr);
}

TEST(ShopConfigChangeFields, TheApproversRows) {
    const QList<FlowField> pay = shopConfigChangeFields(
        Json{{"name", "BalanceServerConfig"}, {"after", "{\"port\":1}"}, {"before", "{\"port\":2}"}});
    // Guards the indexing below; the rows are checked by position: name, restart notice, diff,
    // stale hint.
    ASSERT_EQ(pay.size(), 4);
    EXPECT_EQ(pay[0].label, zk::tr(QStringLiteral("admin_shopcfg_f_name")));
    EXPECT_EQ(pay[0].value, adminShopConfigLabel(QStringLiteral("BalanceServerConfig")) + QStringLiteral(u" · BalanceServerConfig"));
    EXPECT_EQ(pay[1].value, zk::tr(QStringLiteral("admin_shopcfg_restart_pay")));
    EXPECT_TRUE(pay[1].selectable);
    EXPECT_EQ(pay[2].label, zk::tr(QStringLiteral("admin_shopcfg_f_diff")));
    ASSERT_TRUE(bool(pay[2].child));
    // child is called to build the widget. With a null parent nobody else owns the result, so the
    // unique_ptr has to delete it.
    std::unique_ptr<QWidget> diff(pay[2].child(nullptr));
    EXPECT_EQ(diff->objectName(), QStringLiteral("shopcfg_diff"));
    EXPECT_EQ(pay[3].value, zk::tr(QStringLiteral("admin_shopcfg_stale_hint")));

    // No name, no "before" kept: a dash and the raw view.
    const QList<FlowField> bare = shopConfigChangeFields(Json{{"after", "[1]"}});
    // Without the restart notice there is one row fewer, so the diff moves up from index 2 to
    // index 1.
    ASSERT_EQ(bare.size(), 3);
    EXPECT_EQ(bare[0].value, QStringLiteral(u"\u2014"));
    std::unique_ptr<QWidget> raw(bare[1].child(nullptr));
    EXPECT_EQ(raw->objectName(), QStringLiteral("shopcfg_diff_raw"));
}

}  // namespace shop_config_change_form_test_detail

}  // namespace zk

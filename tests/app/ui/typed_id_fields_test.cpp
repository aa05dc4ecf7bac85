// The identifier fields and the first password keep what is typed or pasted:
// a text a field cannot take stays as it was entered, shows the field's error
// and is never sent, instead of being filtered or cut into another value
// ("1001,2" into 10012, "12345-6789" into 1234567890, 33 characters into 32).
#include "features/shop/manage/shop_transfer_controller.h"
#include "features/shop/manage/ui/shop_oplog_view.h"
#include "features/shop/manage/ui/shop_transfer_sheet.h"
#include "features/shop/order/ui/shop_pay_sheets.h"
#include "features/staff/sysadmin/initial_password.h"
#include "features/staff/sysadmin/ui/initial_password_field.h"
#include "page_parts/shop/ship/ui/shop_region_editor.h"
#include "services/shop/morder/ui/shop_morder_sheets.h"
#include "services/shop/order/shop_pay_rules.h"
#include "support/test_util.h"
#include "widgets/ui/app_form_sheet.h"
#include "widgets/ui/overlay/overlay_host.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace zk::typed_id_fields_test {

// One field on screen: where the keys go, what its submit does, and whether anything left.
struct Shown {
    std::shared_ptr<QObject> keep;  // what the field needs alive
    QLineEdit* input = nullptr;
    std::function<void()> submit;
    std::function<bool()> sent;
    QString errorName = QStringLiteral("app_text_field_error");
};

class TypedIdFieldsTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.resize(420, 800);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    // A form sheet on the window's overlay; sent once it closed with an answer.
    Shown sheet(AppFormSheet* s, const QString& input, const QString& ok) {
        OverlayEntry* entry = AppFormSheet::present(s, &host);
        QPointer<OverlayEntry> e(entry);
        Shown out;
        out.input = s->findChild<QLineEdit*>(input);
        out.submit = [s = QPointer<AppFormSheet>(s), ok] {
            if (s)
                if (auto* b = s->findChild<QPushButton*>(ok)) b->click();
        };
        out.sent = [e] { return !e || e->isFinished(); };
        return out;
    }
    // The field that has the focus: a sheet that draws its fields anew hands it on.
    static QLineEdit* focused() { return qobject_cast<QLineEdit*>(QApplication::focusWidget()); }
    QLabel* errorOf(const Shown& f) {
        for (QWidget* w = focused(); w; w = w->parentWidget())
            if (auto* l = w->findChild<QLabel*>(f.errorName)) return l;
        return nullptr;
    }

    QWidget window;
    OverlayHost host{&window};
};

TEST_F(TypedIdFieldsTest, WhatAFieldCannotTakeStaysAsTypedShowsItsErrorAndIsNotSent) {
    const QString password40 = QStringLiteral("Abcdefg1!") + QString(31, QLatin1Char('x'));
    struct Field {
        const char* name;
        std::function<Shown()> open;
        QStringList refused;
    };
    auto starts = std::make_shared<int>(0);
    const QList<Field> fields = {
        {"store transfer recipient",
         [&] {
             *starts = 0;
             ShopTransferDeps d;
             d.start = [starts](QString, QString, bool) -> QCoro::Task<std::optional<Result>> {
                 ++*starts;
                 co_return Result::fromMap(Json::object());
             };
             ShopManage store;
             store.merchantid = QStringLiteral("7");
             auto* c = new ShopTransferController(std::move(d), store);
             auto* s = new ShopTransferSheet(*c, &window);
             c->setParent(s);
             s->show();
             Shown out;
             out.keep = std::shared_ptr<QObject>(s);
             out.input = s->findChild<QLineEdit*>(QStringLiteral("shop_transfer_sn"));
             out.submit = [s] { s->findChild<QPushButton*>(QStringLiteral("shop_transfer_start"))->click(); };
             out.sent = [starts] { return *starts > 0; };
             return out;
         },
         {"1001,2", "+5", "12345678901234567890", "9223372036854775808", QStringLiteral("5") + QChar(0) + "abc"}},
        {"operations log actor",
         [&] {
             auto picked = std::make_shared<std::optional<std::optional<ShopOplogFilter>>>();
             auto run = [](QWidget* at, std::shared_ptr<std::optional<std::optional<ShopOplogFilter>>> out) -> QCoro::Task<> {
                 *out = co_await ShopOplogView::filterSheet(at, ShopOplogFilter{});
             };
             QCoro::connect(run(&window, picked), &window, [] {});
             Shown out;
             Q_UNUSED(test::spinUntil([&] { return window.findChild<QLineEdit*>(QStringLiteral("shop_oplog_actor")); }));
             out.input = window.findChild<QLineEdit*>(QStringLiteral("shop_oplog_actor"));
             out.submit = [this] {
                 if (auto* b = window.findChild<QPushButton*>(QStringLiteral("shop_oplog_filter_confirm"))) b->click();
             };
             out.sent = [picked] { return picked->has_value() && picked->value().has_value(); };
             return out;
         },
         {"1001,2", "+5", "12345678901234567890"}},
        {"postcode range",
         [&] { return sheet(shopZipSheet(QStringLiteral("MY")), QStringLiteral("shopship_zip_from_input"),
                            QStringLiteral("shopship_zip_ok")); },
         {"12345-6789", "+5", "12345678901", QStringLiteral("5") + QChar(0) + "abc"}},
        {"pickup code",
         [&] {
             AppFormSheet* s = shopMPickupSheet([](QString) -> QCoro::Task<> { co_return; }, 6, 0, TimeSource::system());
             Shown out = sheet(s, QString(), QStringLiteral("shopm_pickup_ok"));
             if (QWidget* code = s->findChild<QWidget*>(QStringLiteral("shopm_pickup_code")))
                 out.input = code->findChild<QLineEdit*>();
             return out;
         },
         {"12a456", "1234567", "+12345"}},
        {"payment hash",
         [&] { return sheet(shopPayHashSheet(&shopTxHashOk), QStringLiteral("shop_pay_hash"),
                            QStringLiteral("shop_pay_hash_ok")); },
         {QStringLiteral("0x") + QString(30, QLatin1Char('a')) + QStringLiteral("-") + QString(33, QLatin1Char('b')),
          QString(129, QLatin1Char('c'))}},
        {"first password",
         [&] {
             auto pwd = std::make_shared<InitialPassword>([] { return QStringLiteral("Ab3$Ab3$Ab3$Ab3$"); });
             auto* field = new InitialPasswordField(*pwd, [] { return false; }, &window);
             field->show();
             field->findChild<QPushButton*>(QStringLiteral("pwd-mode"))->click();
             Shown out;
             out.keep = std::shared_ptr<QObject>(field, [pwd](QObject* f) { delete f; });
             out.input = field->findChild<QLineEdit*>(QStringLiteral("custom-pwd"));
             out.submit = [] {};
             out.sent = [pwd] { return pwd->valid(); };
             out.errorName = QStringLiteral("pwd-error");
             return out;
         },
         {password40, password40.left(33)}},
    };
    for (const Field& f : fields) {
        for (const QString& text : f.refused) {
            for (const bool paste : {false, true}) {
                SCOPED_TRACE(std::string(f.name) + (paste ? " pasted " : " typed ") + text.toStdString());
                Shown shown = f.open();
                if (!paste && text.contains(QChar(0))) continue;  // no key types U+0000
                ASSERT_NE(shown.input, nullptr);
                shown.input->setFocus();
                ASSERT_EQ(focused(), shown.input);
                if (paste) {
                    QApplication::clipboard()->setText(text);
                    QTest::keyClick(focused(), Qt::Key_V, Qt::ControlModifier);
                } else {
                    for (QChar c : text) QTest::keyClicks(focused(), QString(c));
                }
                ASSERT_NE(focused(), nullptr);
                EXPECT_EQ(focused()->text(), text);
                shown.submit();
                QCoreApplication::processEvents();
                EXPECT_FALSE(shown.sent());
                ASSERT_NE(focused(), nullptr);
                EXPECT_EQ(focused()->text(), text) << "nothing was dropped or cut to make it fit";
                QLabel* error = errorOf(shown);
                ASSERT_NE(error, nullptr);
                EXPECT_TRUE(error->isVisibleTo(&window));
                EXPECT_FALSE(error->text().isEmpty());
                // The next case starts on an empty window: every sheet closed and gone.
                while (host.closeTop()) {
                }
                ASSERT_TRUE(test::spinUntil([&] {
                    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                    return !host.hasOverlay() && !window.findChild<QLineEdit*>(QStringLiteral("shop_oplog_actor"));
                }));
            }
        }
    }
}

}  // namespace zk::typed_id_fields_test

// The document page's view over its controller, offscreen: what a refused save
// shows, and which controls a missing country or a running save closes.
#include "core/translator.h"
#include "features/account/kyc/kyc_doc_controller.h"
#include "features/account/kyc/ui/kyc_doc_view.h"
#include "support/test_util.h"
#include "widgets/ui/app_pick_field.h"
#include "widgets/ui/app_text_field.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLabel>

#include <gtest/gtest.h>

namespace zk::test {

namespace kyc_doc_view_test_detail {

// Runs the real document controller and its view together, with toasts kept in a list in place of
// the screen. The test acts through a click or a controller call, lets the event loop deliver the
// change, then reads the visible widgets by object name. It walks the form's gates in order: no
// country, then a country without a type, then both.
struct Page {
    KycDeps deps() {
        KycDeps d;
        d.say = [this](const QString& text, MessageType) { toasts << text; };
        return d;
    }
    // Members are built in this order and destroyed in reverse: the toast list is there before the
    // controller that reports to it, and the view goes before the controller it refers to.
    QStringList toasts;
    KycDocController controller{deps()};
    KycDocView view{controller};

    Page() {
        controller.onInit();
        view.resize(480, 1000);
        view.show();
    }
    ~Page() { controller.onClose(); }

    // Hidden widgets are passed over, so nullptr means absent or not visible. The page has to be
    // shown before this finds anything.
    template <typename T>
    T* child(const QString& name) const {
        for (T* w : view.findChildren<T*>(name))
            if (w->isVisible()) return w;
        return nullptr;
    }
    QString noticeText() const {
        QWidget* n = child<QWidget>(QStringLiteral("kyc_doc_error"));
        if (!n) return {};
        QStringList texts;
        for (QLabel* l : n->findChildren<QLabel*>())
            if (!l->text().isEmpty()) texts << l->text();
        return texts.join(QLatin1Char('\n'));
    }
};

}  // namespace kyc_doc_view_test_detail

using kyc_doc_view_test_detail::Page;

TEST(KycDocView, ARefusedSaveShowsItsNoticeAndKeepsEveryFieldMessage) {
    Page page;
    ASSERT_NE(page.child<AppPickField>(QStringLiteral("kyc_doctype_field")), nullptr);
    EXPECT_FALSE(page.child<AppPickField>(QStringLiteral("kyc_doctype_field"))->tappable());
    ASSERT_NE(page.child<QLabel>(QStringLiteral("kyc_doctype_hint")), nullptr);

    page.child<QAbstractButton>(QStringLiteral("kyc_doc_save"))->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(page.noticeText(), zk::tr(QStringLiteral("kyc_pick_country_first")));
    // The notice came without rebuilding the form: the fields still show why they failed.
    for (const char* field : {"kyc_doc_name", "kyc_doc_idno", "kyc_doc_birthday", "kyc_doc_expire"}) {
        auto* f = page.child<AppTextField>(QString::fromLatin1(field));
        ASSERT_NE(f, nullptr) << field;
        EXPECT_EQ(f->shownError().value_or(QString()), zk::tr(QStringLiteral("required"))) << field;
    }

    // A country opens the type; the photos still wait for it.
    page.controller.onPickCountry(QStringLiteral("MY"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(page.child<AppPickField>(QStringLiteral("kyc_doctype_field"))->tappable());
    EXPECT_EQ(page.child<QLabel>(QStringLiteral("kyc_doctype_hint")), nullptr);
    auto* front = page.child<KycPhotoTile>(QStringLiteral("kyc_photo_front"));
    ASSERT_NE(front, nullptr);
    EXPECT_FALSE(front->state().enabled);
    // Called on the controller because the tile is disabled. The country is set by now, but a
    // missing type gives the same message. It is the only toast, so the refused save above spoke
    // through its notice alone.
    page.controller.onCapture(true);
    EXPECT_EQ(page.toasts, QStringList{zk::tr(QStringLiteral("kyc_pick_country_first"))});
    page.controller.onPickDocType(4);
    QCoreApplication::processEvents();
    // Looked up again so that the check does not rely on the earlier tile having survived the
    // change of type.
    front = page.child<KycPhotoTile>(QStringLiteral("kyc_photo_front"));
    ASSERT_NE(front, nullptr);
    EXPECT_TRUE(front->state().enabled);
    EXPECT_TRUE(front->state().tappable);
}

}  // namespace zk::test

// The entity verification pages as a signed-in user reaches them in the
// composed app against the test peer: a new application whose second upload
// fails and whose next save resumes there, a correction that keeps its files,
// a renewal, a re-certification refused at the limit, a cancel through the real
// step-up dialog, a discard back to the line, and the switched-off feature.
// Reviews run on the peer's clock, which the test moves by hand.
#include "app/startup/step_up_answer.h"
#include "app/startup/app_extensions.h"
#include "app/startup/ui/app_composition.h"

#include "core/registry.h"
#include "core/feature_gate/feature_gate.h"
#include "crypto/crypto_util.h"
#include "features/account/entity/entity_controller.h"
#include "features/account/entity/entity_doc_controller.h"
#include "features/account/entity/entity_list_controller.h"
#include "layout/main_layout_controller.h"
#include "peer/app_peer.h"
#include "peer/auth_peer.h"
#include "peer/entity_peer.h"
#include "peer/file_peer.h"
#include "peer/object_store.h"
#include "platform/image/file_picker.h"
#include "platform/platform_pc.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "services/push/push_service.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace zk {
namespace entity_wiring_test_detail {

constexpr const char* kMe = "10001";

// Hands out the picture the test put in place, every time.
class Pictures : public FilePickerHost {
public:
    QString path;
    int picks = 0;
    QCoro::Task<QList<PickedFile>> pick(PickFileType, QStringList, bool) override {
        ++picks;
        PickedFile f;
        f.name = QFileInfo(path).fileName();
        f.path = path;
        f.size = QFileInfo(path).size();
        co_return QList<PickedFile>{f};
    }
    QCoro::Task<QByteArray> readBytes(PickedFile file) override {
        QFile in(file.path);
        if (!in.open(QIODevice::ReadOnly)) co_return QByteArray();
        co_return in.readAll();
    }
};

class EntityWiringTest : public test::ComposedAppTest {
protected:
    void installPeer() override {
        kex.setSessionSn(me());
        if (entityOn) features.featuresValue = Json{{"rev", 8}, {"features", {{"entity", true}}}, {"units", Json::object()}};
        features.install(peer);
        entity.install(peer);
        ASSERT_TRUE(store.listen(0));
    }

    static QString me() { return QString::fromLatin1(kMe); }

    void start() {
        composeSignedIn(me());
        if (::testing::Test::HasFatalFailure()) return;
        // The server's snapshot switches the feature on after start-up.
        if (entityOn) ASSERT_TRUE(test::spinUntil([] { return FeatureGate::isOn(QStringLiteral("entity")); }, 10000));
        QImage img(800, 560, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        p.setPen(Qt::darkGray);
        p.drawRect(20, 20, 760, 520);
        p.drawText(img.rect(), Qt::AlignCenter, QStringLiteral("CERTIFICATE OF INCORPORATION - SPECIMEN"));
        p.end();
        pictures->path = dir.filePath(QStringLiteral("certificate.png"));
        ASSERT_TRUE(img.save(pictures->path, "PNG"));
        find<PlatformPC>().setFilePickerHooks(pictures, [](const QString& k, const QMap<QString, QString>&) { return k; },
                                               [](const QString&) {});
    }

    // With bottom the page is scrolled to its end first.
    void shot(const QString& name, bool bottom = false) {
        if (qEnvironmentVariable("ZK_TEST_SHOTS").isEmpty()) return;
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
        for (QWidget* toast : window->findChildren<QWidget*>(QStringLiteral("snackbar_frame"))) toast->hide();
        if (bottom)
            for (QScrollArea* area : window->findChildren<QScrollArea*>())
                if (area->isVisible()) area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        window->grab().save(test::shotPath(name));
    }

    void click(const QString& name) {
        QWidget* w = nullptr;
        ASSERT_TRUE(test::spinUntil([&] { return (w = enabled<QWidget>(name, 200)) != nullptr; }, 10000)) << name.toStdString();
        if (auto* b = qobject_cast<QAbstractButton*>(w)) b->click();
        else QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(12, w->height() / 2));
    }

    void confirmDialog() { click(QStringLiteral("confirm_dialog_ok")); }

    QStringList toasts() {
        QStringList out;
        for (QLabel* l : window->findChildren<QLabel*>(QStringLiteral("snackbar_message"))) out << l->text();
        return out;
    }

    void openList() {
        ASSERT_TRUE(openRoute(RouteId::mainEntityVerify));
        ASSERT_TRUE(test::spinUntil([] {
            auto* c = tryFind<EntityListController>();
            return c && c->phase().get() == EntityPhase::ready;
        }, 10000));
    }

    EntityController* appPage() {
        EntityController* c = nullptr;
        EXPECT_TRUE(test::spinUntil([&] { return (c = tryFind<EntityController>()) && c->phase().get() == EntityPhase::ready; }, 10000));
        return c;
    }

    EntityDocController* docPage() {
        EntityDocController* c = nullptr;
        EXPECT_TRUE(test::spinUntil([&] { return (c = tryFind<EntityDocController>()) && c->tree(); }, 10000));
        return c;
    }

    // Picks one image into a list through the page's add button.
    void addImage(EntityDocController& doc, bool auth) {
        const qsizetype before = doc.files(auth).get().size();
        ASSERT_NO_FATAL_FAILURE(click(auth ? QStringLiteral("entity_auth_add_img") : QStringLiteral("entity_add_img")));
        ASSERT_TRUE(test::spinUntil([&] { return doc.files(auth).get().size() == before + 1 && !doc.picking().get(); }, 10000));
    }

    void fillDetails(EntityDocController& doc, bool withRegno = true) {
        doc.setText(EntityDocText::name, QStringLiteral("Kinabalu Foods Sdn Bhd"));
        if (withRegno) doc.setText(EntityDocText::regno, QStringLiteral("201901000001"));
        doc.setText(EntityDocText::rep, QStringLiteral("Mei Tan"));
        doc.setText(EntityDocText::addr, QStringLiteral("1 Jalan Gaya, Kota Kinabalu"));
        doc.onExpire(QDate(2031, 3, 5));
    }

    // An application filed at the peer as another device would: kind 3, two
    // document images, the applicant its own representative.
    QString fileApplication(const QString& lineid = QStringLiteral("0")) {
        QStringList keys;
        for (int i = 0; i < 2; ++i) {
            peer::PeerFile f = peer::PeerFile::of(QStringLiteral("entity"), me());
            f.committed = true;
            keys << files.seed(f, QByteArray(64, char('a' + i)));
        }
        Json list = Json::array();
        for (const QString& k : keys) list.push_back(toStd(k));
        peer::SealedCall call;
        call.session.sn = me();
        call.body = Json{{"entityid", "0"},      {"lineid", toStd(lineid)}, {"etype", 3},       {"doctype", "302"},
                         {"country", "MY"},      {"name", "Kinabalu Foods"}, {"regno", "201901000001"},
                         {"rep", "Mei Tan"},     {"rep_self", true},         {"addr", "1 Jalan Gaya"},
                         {"expire", "2031-03-05"}, {"files", list},          {"auth_files", Json::array()}};
        const Json reply = entity.answer(QStringLiteral("/user/entity/save"), call).map;
        EXPECT_EQ(reply.value("state", 0), 1) << reply.dump();
        entity.saves.clear();
        return QString::fromStdString(reply["value"].value("saved", std::string()));
    }

    bool entityOn = true;
    qint64 peerNow = 1'800'000'000'000;
    std::shared_ptr<Pictures> pictures = std::make_shared<Pictures>();
    peer::AppPeer features;
    peer::AuthPeer auth{[this] { return peerNow; }};
    peer::ObjectStore store;
    peer::FilePeer files{peer, store};
    peer::EntityPeer entity{&auth, &files, [this] { return peerNow; }};
};

TEST_F(EntityWiringTest, ANewApplicationResumesItsUploadsWhereTheFailedOneStopped) {
    // A presign calling the documents public changes nothing: they go sealed.
    files.markedPublic.insert(QStringLiteral("entity"));
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(openList());
    shot(QStringLiteral("entity-01-list-empty"));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("entity_add")));
    EntityController* app = appPage();
    ASSERT_NE(app, nullptr);
    EXPECT_TRUE(app->target().get().isNew());
    shot(QStringLiteral("entity-02-new-application"));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("entity_primary")));
    EntityDocController* doc = docPage();
    ASSERT_NE(doc, nullptr);
    doc->onPickKind(3);
    doc->onPickDocType(QStringLiteral("302"));
    doc->onPickCountry(QStringLiteral("MY"));
    fillDetails(*doc);
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("entity_doc_rep_self")));
    ASSERT_FALSE(doc->repSelf().get());
    ASSERT_NO_FATAL_FAILURE(addImage(*doc, false));
    ASSERT_NO_FATAL_FAILURE(addImage(*doc, true));
    ASSERT_NO_FATAL_FAILURE(addImage(*doc, true));
    // The second upload's commit fails twice (its one retry too).
    bool armed = false;
    doc->files(false).changes(doc, [&](const QList<EntityImage>& l) {
        if (!armed && !l.isEmpty() && !l[0].filekey.isEmpty()) {
            armed = true;
            files.failCommits = 2;
        }
    });
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("entity_doc_save")));
    ASSERT_TRUE(test::spinUntil([&] { return armed && !doc->saving().get(); }, 20000));
    EXPECT_EQ(doc->error().get(), tr(QStringLiteral("entity_upload_failed")));
    ASSERT_NE(shown<QWidget>(QStringLiteral("entity_auth_img_failed_0")), nullptr);
    EXPECT_TRUE(entity.saves.isEmpty());
    const QString firstKey = doc->files(false).get()[0].filekey;
    shot(QStringLiteral("entity-03-upload-failed"), true);

    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("entity_doc_save")));
    ASSERT_TRUE(test::spinUntil([&] { return !entity.saves.isEmpty(); }, 20000));
    const Json body = entity.saves.last();
    ASSERT_EQ(body["files"].size(), 1u);
    EXPECT_EQ(body["files"][0], toStd(firstKey));  // not uploaded again
    EXPECT_EQ(body["auth_files"].size(), 2u);
    EXPECT_EQ(body["rep_self"], false);
    for (const char* list : {"files", "auth_files"})
        for (const Json& k : body[list]) {
            const QString key = jsonText(k);
            const std::optional<QByteArray> object = store.object(key);
            ASSERT_TRUE(object) << key.toStdString();
            EXPECT_EQ(object->size(), files.files().value(key).size + CryptoUtil::kOverhead) << key.toStdString();
        }
    app = appPage();
    ASSERT_TRUE(test::spinUntil([&] { return tryFind<EntityDocController>() == nullptr; }, 10000));
    ASSERT_NE(app, nullptr);
    ASSERT_TRUE(test::spinUntil([&] { return app->app().has_value(); }, 10000));
    const QList<peer::EntityPeer::App> open = entity.open(me());
    ASSERT_EQ(open.size(), 1);
    EXPECT_EQ(app->target().get().entityid, open[0].entityid);
    EXPECT_EQ(open[0].authFiles.size(), 2);
    EXPECT_EQ(app->primary(), EntityPrimary::commit);
    shot(QStringLiteral("entity-04-ready-to-submit"), true);

    // Submitted, reviewed on the peer's clock, and listed as a line.
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("entity_primary")));
    ASSERT_NO_FATAL_FAILURE(confirmDialog());
    ASSERT_TRUE(test::spinUntil([&] { return entity.posts(QStringLiteral("/user/entity/commit")) == 1 && !app->busy().get(); },
                                10000));
    ASSERT_NE(shown<QWidget>(QStringLiteral("entity_notice")), nullptr);
    shot(QStringLiteral("entity-05-in-review"), true);
    peerNow += entity.reviewMs + 1000;
    safeBack(routePath(RouteId::mainEntityVerify));
    ASSERT_TRUE(test::spinUntil([&] { return tryFind<EntityController>() == nullptr; }, 10000));
    auto* list = tryFind<EntityListController>();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(test::spinUntil([&] { return list->info().get().lines.size() == 1 && list->info().get().open.isEmpty(); },
                                10000));
    ASSERT_NE(shown<QWidget>(QStringLiteral("entity_line_") + list->info().get().lines[0].lineid), nullptr);
    shot(QStringLiteral("entity-06-listed"));
}

TEST_F(EntityWiringTest, ACorrectionKeepsTheStoredFiles) {
    ASSERT_NO_FATAL_FAILURE(start());
    const QString id = fileApplication();
    ASSERT_NO_FATAL_FAILURE(openList());
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("entity_app_") + id));
    EntityController* app = appPage();
    ASSERT_NE(app, nullptr);
    ASSERT_TRUE(app->app().has_value());
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("entity_step_2")));
    EntityDocController* doc = docPage();
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(doc->keepFiles());
    ASSERT_NE(shown<QWidget>(QStringLiteral("entity_doc_etype_locked")), nullptr);
    doc->setText(EntityDocText::addr, QStringLiteral("2 Jalan Gaya, Kota Kinabalu"));
    shot(QStringLiteral("entity-07-correction"), true);
    // Leaving with a change asks first; staying keeps the form.
    auto* shell = tryFind<MainLayoutController>();
    ASSERT_NE(shell, nullptr);
    ASSERT_TRUE(test::spinUntil([&] { return shell->backGuard().get() != nullptr; }));
    shell->goBack(routePath(RouteId::mainEntityVerify));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("confirm_dialog_cancel")));
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    ASSERT_EQ(tryFind<EntityDocController>(), doc);
    EXPECT_TRUE(doc->dirty().get());
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("entity_doc_save")));
    ASSERT_TRUE(test::spinUntil([&] { return !entity.saves.isEmpty(); }, 10000));
    const Json body = entity.saves.last();
    EXPECT_FALSE(body.contains("files"));
    EXPECT_FALSE(body.contains("regno"));
    EXPECT_FALSE(body.contains("name"));
    EXPECT_EQ(body["entityid"], toStd(id));
    EXPECT_EQ(body["addr"], "2 Jalan Gaya, Kota Kinabalu");
    EXPECT_EQ(entity.open(me())[0].files.size(), 2);
}

TEST_F(EntityWiringTest, ARenewalIsFiledAgainstItsLineAndTheLimitStopsAReCertification) {
    entity.seedDemo(me());
    entity.limitMax = 2;  // both valid lines count
    ASSERT_NO_FATAL_FAILURE(start());
    const QList<peer::EntityPeer::Line> lines = entity.lines(me());
    const QString renewable = lines[1].lineid, revoked = lines[3].lineid;
    ASSERT_NO_FATAL_FAILURE(openList());
    shot(QStringLiteral("entity-08-lines"));

    // A revoked line at the limit: refused with a warning, no form.
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("entity_line_") + revoked));
    ASSERT_NE(appPage(), nullptr);
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("entity_recert")));
    ASSERT_TRUE(test::spinUntil([&] {
        return toasts().contains(tr(QStringLiteral("entity_limit_full"), {{QStringLiteral("used"), QStringLiteral("2")},
                                                                          {QStringLiteral("max"), QStringLiteral("2")}}));
    }));
    EXPECT_EQ(tryFind<EntityDocController>(), nullptr);
    safeBack(routePath(RouteId::mainEntityVerify));
    ASSERT_TRUE(test::spinUntil([&] { return tryFind<EntityController>() == nullptr; }, 10000));

    // Renewing a valid line does not look at the limit.
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("entity_line_") + renewable));
    EntityController* app = appPage();
    ASSERT_NE(app, nullptr);
    ASSERT_NE(shown<QWidget>(QStringLiteral("entity_notice")), nullptr);
    shot(QStringLiteral("entity-09-renewable"));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("entity_renew")));
    EntityDocController* doc = docPage();
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(doc->kindLocked());
    EXPECT_EQ(doc->etype().get(), 3);
    doc->onPickDocType(QStringLiteral("302"));
    fillDetails(*doc);
    ASSERT_NO_FATAL_FAILURE(addImage(*doc, false));
    shot(QStringLiteral("entity-10-renewal-form"), true);
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("entity_doc_save")));
    ASSERT_TRUE(test::spinUntil([&] { return !entity.saves.isEmpty(); }, 10000));
    EXPECT_EQ(entity.saves.last()["lineid"], toStd(renewable));
    ASSERT_TRUE(test::spinUntil([&] { return tryFind<EntityDocController>() == nullptr && app->app().has_value(); }, 10000));
    EXPECT_EQ(app->target().get().lineid, renewable);
    EXPECT_TRUE(app->app()->renew);
    ASSERT_NE(shown<QWidget>(QStringLiteral("entity_line_card")), nullptr);
    ASSERT_NE(shown<QWidget>(QStringLiteral("entity_steps")), nullptr);
}

TEST_F(EntityWiringTest, ACancelGoesThroughTheStepUpAndABusyLineIsRefusedAtHome) {
    entity.seedDemo(me());
    ASSERT_NO_FATAL_FAILURE(start());
    const QList<peer::EntityPeer::Line> lines = entity.lines(me());
    const QString valid = lines[0].lineid, renewable = lines[1].lineid;
    fileApplication(renewable);  // a renewal in progress
    ASSERT_NO_FATAL_FAILURE(openList());

    // The line with an application: refused without a question.
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("entity_line_") + renewable));
    EntityController* app = appPage();
    ASSERT_NE(app, nullptr);
    ASSERT_TRUE(app->app().has_value());  // the page follows the line's application
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("entity_cancel")));
    ASSERT_TRUE(test::spinUntil([&] { return app->actionError().get() == tr(QStringLiteral("entity_err_line_busy")); }));
    EXPECT_EQ(shown<QPushButton>(QStringLiteral("confirm_dialog_ok"), 300), nullptr);
    shot(QStringLiteral("entity-11-line-busy"), true);

    // A discard of that renewal goes back to the line.
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("entity_discard")));
    ASSERT_NO_FATAL_FAILURE(confirmDialog());
    ASSERT_TRUE(test::spinUntil([&] { return !app->app().has_value() && !app->busy().get(); }, 10000));
    EXPECT_EQ(app->target().get(), (EntityTarget{QStringLiteral("0"), renewable}));
    EXPECT_TRUE(entity.open(me()).isEmpty());
    ASSERT_NE(shown<QWidget>(QStringLiteral("entity_line_card")), nullptr);
    ASSERT_NE(shown<QWidget>(QStringLiteral("entity_renew")), nullptr);
    safeBack(routePath(RouteId::mainEntityVerify));
    ASSERT_TRUE(test::spinUntil([&] { return tryFind<EntityController>() == nullptr; }, 10000));

    // A valid line cancelled with the trading password.
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("entity_line_") + valid));
    app = appPage();
    ASSERT_NE(app, nullptr);
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("entity_cancel")));
    ASSERT_NO_FATAL_FAILURE(confirmDialog());
    test::answerStepUpCode(QString::fromLatin1(peer::AuthPeer::kDemoTradingPassword));
    ASSERT_TRUE(test::spinUntil([&] { return !entity.lines(me()).isEmpty() && entity.lines(me())[0].state == 4; }, 15000));

    ASSERT_TRUE(test::spinUntil([&] { return app->line() && app->line()->state == 4 && !app->busy().get(); }, 10000));
    EXPECT_TRUE(app->actionError().get().isEmpty()) << app->actionError().get().toStdString();
    ASSERT_NE(shown<QWidget>(QStringLiteral("entity_notice")), nullptr);
    EXPECT_EQ(shown<QWidget>(QStringLiteral("entity_cancel"), 300), nullptr);
    shot(QStringLiteral("entity-12-cancelled"), true);
}

TEST_F(EntityWiringTest, APushOpensTheClosedListAndReloadsTheOpenPages) {
    entity.seedDemo(me());
    ASSERT_NO_FATAL_FAILURE(start());
    PushTargets& push = find<AppExtensions>().push;
    push.openEntityFromPush();
    ASSERT_TRUE(test::spinUntil([] {
        auto* c = tryFind<EntityListController>();
        return c && c->phase().get() == EntityPhase::ready;
    }, 10000));
    EXPECT_EQ(currentRouteName(), routePath(RouteId::mainEntityVerify));
    const QString valid = entity.lines(me())[0].lineid;
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("entity_line_") + valid));
    EntityController* app = appPage();
    ASSERT_NE(app, nullptr);
    const int reads = entity.posts(QStringLiteral("/user/entity/get"));
    // Opened while both pages are open: both reload in place, nothing opens.
    push.openEntityFromPush();
    ASSERT_TRUE(test::spinUntil([&] { return entity.posts(QStringLiteral("/user/entity/get")) == reads + 2; }, 10000));
    EXPECT_EQ(currentRouteName(), routePath(RouteId::mainEntityApp));
    // A foreground push for the page does the same.
    push.refreshOpenPage(QStringLiteral("entity_verify"));
    ASSERT_TRUE(test::spinUntil([&] { return entity.posts(QStringLiteral("/user/entity/get")) == reads + 4; }, 10000));
    EXPECT_EQ(currentRouteName(), routePath(RouteId::mainEntityApp));
}

class EntityOffWiringTest : public EntityWiringTest {
protected:
    EntityOffWiringTest() { entityOn = false; }
};

TEST_F(EntityOffWiringTest, TheSwitchedOffFeatureShowsItsPageInstead) {
    ASSERT_NO_FATAL_FAILURE(start());
    for (RouteId id : {RouteId::mainEntityVerify, RouteId::mainEntityApp, RouteId::mainEntityDoc}) {
        ASSERT_TRUE(openRoute(id));
        ASSERT_NE(shown<QWidget>(QStringLiteral("feature_off_view"), 10000), nullptr) << routePath(id).toStdString();
        EXPECT_EQ(tryFind<EntityListController>(), nullptr);
        EXPECT_EQ(tryFind<EntityDocController>(), nullptr);
        safeBack(routePath(RouteId::home));
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    }
    EXPECT_EQ(entity.posts(QStringLiteral("/user/entity/get")), 0);
}

}  // namespace entity_wiring_test_detail
}  // namespace zk

// The three entity page controllers over the test server's module.
#include "core/keep_captures.h"
#include "features/account/entity/entity_controller.h"
#include "features/account/entity/entity_doc_controller.h"
#include "features/account/entity/entity_list_controller.h"
#include "features/account/entity/entity_fixture.h"
#include "support/test_util.h"

namespace zk::test {

using EntityFixture = entity_fixture::Fixture;

// The fixture counts uploads from 1 across the whole test, and the number in failUpload gives no
// key. With one document image and two authorisation images, the first save makes calls 1 and 2
// and stops. The second save makes calls 3 and 4, which match no failure number, so failUpload
// needs no reset between the saves.
TEST(EntityDocController, ASecondOfThreeUploadsFailingStopsTheSaveAndTheNextSaveResumesThere) {
    EntityFixture f;
    // With loaded set, FakeDict::tree() answers at once, so kinds can be picked straight after
    // onInit() without waiting for a load.
    f.dict.loaded = true;
    EntityDocController doc(f.deps(), EntityDocArgs{});
    doc.onInit();
    EXPECT_EQ(f.holds, 1);
    f.fillNew(doc);
    await(doc.addImageTask(false));
    // The switch has to be off for authorisation images to reach the body; with it on, auth_files
    // goes out as an empty array.
    doc.onRepSelf(false);
    await(doc.addImageTask(true));
    await(doc.addImageTask(true));
    ASSERT_EQ(doc.files(true).get().size(), 2);
    f.failUpload = 2;  // the first authorisation image

    await(doc.saveTask());
    const QList<EntityImage> auth = doc.files(true).get();
    EXPECT_FALSE(doc.files(false).get()[0].filekey.isEmpty());
    EXPECT_TRUE(auth[0].filekey.isEmpty());
    // An empty filekey alone doesn't tell a failed image from one whose turn never came. The
    // failed flag marks the one that was tried, so auth[0] has it and auth[1] does not.
    EXPECT_TRUE(auth[0].failed);
    EXPECT_TRUE(auth[1].filekey.isEmpty());
    EXPECT_FALSE(auth[1].failed);
    EXPECT_EQ(f.uploads, 2);  // the third was not tried
    EXPECT_EQ(doc.error().get(), tr(QStringLiteral("entity_upload_failed")));
    // The save posts nothing until every image it needs has a key, so the peer has seen no request
    // at all here.
    EXPECT_TRUE(f.entity.saves.isEmpty());
    EXPECT_FALSE(doc.saving().get());

    await(doc.saveTask());
    // Two calls from the first save plus two now make 4. Sending the document image again would
    // make 5.
    EXPECT_EQ(f.uploads, 4);  // the second and the third only
    ASSERT_EQ(f.entity.saves.size(), 1);
    const Json body = f.entity.saves[0];
    EXPECT_EQ(body["files"].size(), 1u);
    EXPECT_EQ(body["auth_files"].size(), 2u);
    EXPECT_EQ(body["rep_self"], false);
    // fillNew() types the name with a space on each side, so this also shows that the body carries
    // it trimmed.
    EXPECT_EQ(body["name"], "Kinabalu Foods Sdn Bhd");
    EXPECT_EQ(body["expire"], "2031-03-05");
    ASSERT_EQ(f.backs.size(), 1);
    // The pointer form of any_cast gives null on a type mismatch where the value form would throw,
    // so the type is checked here before the next line reads the value.
    ASSERT_TRUE(std::any_cast<QString>(&f.backs[0]));
    EXPECT_EQ(std::any_cast<QString>(f.backs[0]), f.entity.open(f.sn).first().entityid);
    // A good save empties the set of uploads still to be cleaned up. That is why the close further
    // down has nothing to delete.
    EXPECT_TRUE(doc.uploaded().isEmpty());
    EXPECT_TRUE(f.removed.isEmpty());
    // The picker names its file doc.png, yet the upload is given another name, so the picked
    // file's own name is not passed on.
    EXPECT_EQ(f.uploadNames.first(), QStringLiteral("entity.png"));

    doc.onClose();
    EXPECT_TRUE(f.removed.isEmpty());  // saved keys belong to the application
    EXPECT_EQ(f.releases, 1);
    ASSERT_EQ(f.wiped.size(), 3);
    // Each picked buffer is 64 copies of a capital letter, and the fixture's copy shares that
    // buffer while it is zeroed. A count of zeros equal to the size therefore means the picture's
    // own memory was overwritten, not just let go.
    for (const QByteArray& b : f.wiped) EXPECT_EQ(b.count('\0'), b.size());
    EXPECT_EQ(f.evicted, 3);
}

TEST(EntityDocController, UnsavedAndReplacedUploadsAreDeletedAndKeysOutOfTheBodyGoAfterASave) {
    EntityFixture f;
    f.dict.loaded = true;
    {
        // Closed after a failed save: every upload is deleted.
        EntityDocController doc(f.deps(), EntityDocArgs{});
        doc.onInit();
        f.fillNew(doc);
        await(doc.addImageTask(false));
        await(doc.addImageTask(false));
        // The peer refuses the save only after the uploads are done. That leaves images with keys
        // which no application holds, the state this test needs.
        f.entity.personBusy.insert(f.sn);
        await(doc.saveTask());
        EXPECT_EQ(doc.error().get(), tr(QStringLiteral("entity_err_person_busy")));
        EXPECT_EQ(doc.uploaded().size(), 2);
        const QSet<QString> keys = doc.uploaded();
        doc.onClose();
        // Compared as sets, because the order in which a QSet hands out its keys is not defined.
        EXPECT_EQ(QSet<QString>(f.removed.begin(), f.removed.end()), keys);
        f.entity.personBusy.clear();
    }
    // Both blocks share one fixture, and the second compares the exact list of deletions, so the
    // first block's keys must go.
    f.removed.clear();
    {
        // Authorisation images uploaded by a failed save, then the switch on and a good save.
        EntityDocController doc(f.deps(), EntityDocArgs{});
        doc.onInit();
        f.fillNew(doc);
        await(doc.addImageTask(false));
        doc.onRepSelf(false);
        await(doc.addImageTask(true));
        f.entity.personBusy.insert(f.sn);
        await(doc.saveTask());
        // Read while the key is fresh from the refused save, for comparison with the deletions
        // further down.
        const QString authKey = doc.files(true).get()[0].filekey;
        ASSERT_FALSE(authKey.isEmpty());
        f.entity.personBusy.clear();
        doc.onRepSelf(true);
        // A removed document image's upload goes at once.
        const QString docKey = doc.files(false).get()[0].filekey;
        doc.onRemoveImage(doc.files(false).get()[0].id, false);
        // Only the document key is here. Turning the switch on has not deleted the authorisation
        // upload, which can still be wanted if the switch goes off again before a save.
        EXPECT_EQ(f.removed, QStringList{docKey});
        await(doc.addImageTask(false));
        await(doc.saveTask());
        ASSERT_EQ(f.backs.size(), 1);
        EXPECT_EQ(f.entity.saves.last()["auth_files"], Json::array());
        // The order tells when each went: docKey when its image was removed, authKey only once a
        // save without it had succeeded.
        EXPECT_EQ(f.removed, (QStringList{docKey, authKey}));
        doc.onClose();
        EXPECT_EQ(f.removed.size(), 2);
    }
}

// A page closed while its save is in flight keeps the pictures that save
// points at; an upload the save left out still goes.
TEST(EntityDocController, ClosedWhileSavingDeletesOnlyWhatTheSaveDidNotSend) {
    EntityFixture f;
    f.dict.loaded = true;
    EntityDocController doc(f.deps(), EntityDocArgs{});
    doc.onInit();
    f.fillNew(doc);
    await(doc.addImageTask(false));
    doc.onRepSelf(false);
    await(doc.addImageTask(true));
    // The refusal gives both images keys while nothing is saved, so the next save has no upload to
    // make and goes straight to its post.
    f.entity.personBusy.insert(f.sn);
    await(doc.saveTask());  // refused, after both uploads
    f.entity.personBusy.clear();
    const QString docKey = doc.files(false).get()[0].filekey;
    const QString authKey = doc.files(true).get()[0].filekey;
    ASSERT_FALSE(docKey.isEmpty());
    ASSERT_FALSE(authKey.isEmpty());
    doc.onRepSelf(true);  // the next body names no authorisation

    // The repository clears holdPath when a post matches it, so one setting holds one request. Set
    // any earlier, it would have caught the refused save instead.
    f.repo.holdPath = QStringLiteral("/user/entity/save");
    // onSave() starts the save and returns. Awaiting saveTask() here would wait for a post that is
    // only released further down.
    doc.onSave();
    // held turns true inside post(), when the body is already built, so the close that follows
    // meets a request with fixed contents.
    ASSERT_TRUE(spinUntil([&] { return f.repo.held; }));
    doc.onClose();
    // docKey is named in the held body and must survive, as the save may still succeed. authKey is
    // not in it and goes at once.
    EXPECT_EQ(f.removed, QStringList{authKey});
    f.repo.release();
    // After held turns false, post() reaches the peer's answer without suspending again, so the
    // save is recorded by the time this wait ends.
    ASSERT_TRUE(spinUntil([&] { return !f.repo.held; }));
    // The peer records refused saves too: one is the refusal above, the other the released
    // request.
    ASSERT_EQ(f.entity.saves.size(), 2);
    EXPECT_EQ(f.entity.saves.last()["files"], Json::array({toStd(docKey)}));
    EXPECT_EQ(f.removed, QStringList{authKey});
    EXPECT_EQ(f.entity.open(f.sn).size(), 1);  // the save landed, its picture kept
    EXPECT_TRUE(f.backs.isEmpty());  // nothing done on a closed page
}

TEST(EntityDocController, ThePageGoingZeroesTheTypedRegistrationNumber) {
    EntityFixture f;
    f.dict.loaded = true;
    EntityDocController doc(f.deps(), EntityDocArgs{});
    doc.onInit();
    // A QStringLiteral lives in static data, while fromLatin1 allocates a buffer that can be
    // overwritten in place.
    doc.setText(EntityDocText::regno, QString::fromLatin1("201901000002"));  // typed, not a literal
    // QString shares its buffer between copies until one is modified through the normal calls.
    // This const copy is never modified, so it still points at the form's memory and shows what
    // the close did to it.
    const QString typed = doc.text(EntityDocText::regno).value();  // shares the form's buffer
    doc.onClose();
    EXPECT_TRUE(doc.text(EntityDocText::regno).value().isEmpty());
    // The length is unchanged at 12 characters, each now zero. Clearing the form's string alone
    // would have left the digits readable in this copy.
    EXPECT_EQ(typed, QString(typed.size(), QChar(0)));
}

TEST(EntityDocController, ACorrectionKeepsStoredFilesAndSendsNoRegistrationNumber) {
    EntityFixture f;
    f.dict.loaded = true;
    EntityApp app;
    app.entityid = QStringLiteral("88");
    app.etype = 3;
    app.doctype = QStringLiteral("301");
    app.country = QStringLiteral("MY");
    app.filesN = 3;
    app.expire = QStringLiteral("2030-01-01");
    app.regnoMask = QStringLiteral("20**01");
    app.editable = true;
    EntityDocArgs args;
    args.app = app;
    EntityDocController doc(f.deps(), args);
    doc.onInit();
    EXPECT_TRUE(doc.keepFiles());
    // In a correction the kind and the country are locked: both picks are ignored, and since
    // nothing changed the form does not count as dirty either.
    doc.onPickKind(2);
    doc.onPickCountry(QStringLiteral("SG"));
    EXPECT_EQ(doc.etype().get(), 3);
    EXPECT_EQ(doc.country().get(), QStringLiteral("MY"));
    EXPECT_FALSE(doc.dirty().get());
    doc.onLockedTap();
    EXPECT_EQ(f.toasts, QStringList{tr(QStringLiteral("entity_doc_locked_tip"))});
    const Json body = doc.payload();
    // The key is left out altogether, not sent as an empty array, while auth_files below is sent
    // empty. Keep the two apart when changing payload().
    EXPECT_FALSE(body.contains("files"));
    EXPECT_FALSE(body.contains("regno"));
    EXPECT_FALSE(body.contains("name"));
    EXPECT_EQ(body["entityid"], "88");
    EXPECT_EQ(body["auth_files"], Json::array());
    await(doc.addImageTask(false));
    // One new document image ends the keeping of the stored files.
    EXPECT_FALSE(doc.keepFiles());
    doc.onClose();
}

TEST(EntityDocController, LeavingAsksOnlyWithChangesAndNeverWhileSaving) {
    EntityFixture f;
    f.dict.loaded = true;
    EntityDocController doc(f.deps(), EntityDocArgs{});
    doc.onInit();
    EXPECT_TRUE(await(doc.confirmLeave()));
    EXPECT_EQ(f.asked, 0);
    // A single typed character is enough to count as a change.
    doc.setText(EntityDocText::name, QStringLiteral("K"));
    f.answerYes = false;
    EXPECT_FALSE(await(doc.confirmLeave()));
    EXPECT_EQ(f.asked, 1);
    f.fillNew(doc);
    await(doc.addImageTask(false));
    f.repo.holdPath = QStringLiteral("/user/entity/save");
    doc.onSave();
    ASSERT_TRUE(spinUntil([&] { return f.repo.held; }));
    // answerYes is still false, so a false result alone could also come from a question answered
    // no. The unchanged count in the next line shows that nothing was asked.
    EXPECT_FALSE(await(doc.confirmLeave()));
    EXPECT_EQ(f.asked, 1);
    f.repo.release();
    // Releasing the post only lets the save go on. Waiting for saving() to drop lets it finish
    // before the page is closed.
    ASSERT_TRUE(spinUntil([&] { return !doc.saving().get(); }));
    doc.onClose();
}

TEST(EntityDocController, KindsAndTheNoExpirySwitchFollowTheDictionary) {
    EntityFixture f;
    // loaded stays false here, so onInit() finds no tree and has to call load(), which then gives
    // null.
    f.dict.fail = true;
    EntityDocController doc(f.deps(), EntityDocArgs{});
    doc.onInit();
    ASSERT_TRUE(spinUntil([&] { return !doc.dictLoading().get(); }));
    EXPECT_TRUE(doc.dictFailed().get());
    f.dict.fail = false;
    await(doc.loadDictTask());
    EXPECT_FALSE(doc.dictFailed().get());
    doc.onPickKind(4);
    // In the fake dictionary, type 402 carries the noexp tag and its sibling 401 does not. The
    // steps below move between the two.
    doc.onPickDocType(QStringLiteral("402"));
    EXPECT_TRUE(doc.canNoExpire());
    doc.onNoExpire(true);
    EXPECT_TRUE(doc.longTerm());
    EXPECT_EQ(doc.payload()["expire"], "");
    doc.onPickDocType(QStringLiteral("401"));
    // Moving to a type without the tag turns the switch off, and the attempt to turn it on again
    // is ignored, so an empty date cannot be sent for 401.
    EXPECT_FALSE(doc.noExpire().get());
    doc.onNoExpire(true);
    EXPECT_FALSE(doc.noExpire().get());
    doc.onPickDocType(QStringLiteral("402"));
    doc.onNoExpire(true);
    // 402 belongs to kind 4, so a change to kind 3 drops the chosen type and the switch that
    // depended on it.
    doc.onPickKind(3);
    EXPECT_TRUE(doc.doctype().get().isEmpty());
    EXPECT_FALSE(doc.noExpire().get());
    doc.onClose();
}

TEST(EntityController, AnActionsSummaryBeatsASlowerLoad) {
    EntityFixture f;
    f.entity.seedDemo(f.sn);
    EntityController page(f.deps(), EntityTarget{});
    page.onInit();
    ASSERT_TRUE(spinUntil([&] { return page.phase().get() == EntityPhase::ready; }));
    // Set after the first load is through, so it is the reload that gets held.
    f.repo.holdPath = QStringLiteral("/user/entity/get");
    page.load();
    ASSERT_TRUE(spinUntil([&] { return f.repo.held; }));
    // Meanwhile an action answers its summary, and the held load will carry a fifth line.
    page.applySummary(f.entity.summary(f.sn));
    // The held post asks the peer only after its release, so its answer would have five lines
    // against the four in the summary already applied. The two results can be told apart by their
    // count.
    f.entity.addLine(f.sn, peer::EntityPeer::Line{});
    f.repo.release();
    ASSERT_TRUE(spinUntil([&] { return !f.repo.held; }));
    // An ignored answer leaves no state to wait for, so a few turns of the event loop give a late
    // result its chance to land before the check.
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(page.info().get().lines.size(), 4);
    page.onClose();
}

TEST(EntityController, LocalRefusalsAndWhereADiscardLeads) {
    EntityFixture f;
    f.entity.seedDemo(f.sn);
    const QList<peer::EntityPeer::Line> lines = f.entity.lines(f.sn);
    const QString valid = lines[0].lineid, renewable = lines[1].lineid, revoked = lines[3].lineid;
    {
        // A re-certification at the limit is refused and opens nothing.
        f.entity.limitMax = 2;
        EntityController page(f.deps(), EntityTarget{QStringLiteral("0"), revoked});
        int opened = 0;
        // The function holds a reference to this block's counter, so the next block must install
        // its own before a page opens anything.
        f.openAndWait = [&](RouteId, std::any) -> QCoro::Task<std::any> {
            ++opened;
            co_return std::any();
        };
        page.onInit();
        ASSERT_TRUE(spinUntil([&] { return page.phase().get() == EntityPhase::ready; }));
        EXPECT_EQ(page.renewKind(), EntityRenewKind::recert);
        EXPECT_FALSE(page.canCancel());
        page.onRenew();
        EXPECT_EQ(opened, 0);
        EXPECT_EQ(f.toasts.last(), tr(QStringLiteral("entity_limit_full"), {{"used", "2"}, {"max", "2"}}));
        // The peer is shared by the blocks below, so the limit goes back up before the renewal.
        f.entity.limitMax = 3;
        page.onClose();
    }
    {
        // A renewal saved from the form: the page follows the saved application,
        // cancel is then refused locally, and a discard shows the line again.
        EntityController page(f.deps(), EntityTarget{QStringLiteral("0"), renewable});
        // A coroutine lambda reaches its captures through the closure object, which must outlive
        // each suspension. This one suspends at its co_awaits, hence the wrapper.
        f.openAndWait = keepCaptures([&](RouteId id, std::any arg) -> QCoro::Task<std::any> {
            EXPECT_EQ(id, RouteId::mainEntityDoc);
            const auto* args = std::any_cast<EntityDocArgs>(&arg);
            EXPECT_TRUE(args && args->line && !args->app && args->lineid == renewable);
            // The form runs on the same ports as the page, so its save reaches the same peer and
            // its back result lands in f.backs, from where it is returned as the page's answer.
            EntityDocController doc(f.deps(), *args);
            doc.onInit();
            doc.onPickDocType(QStringLiteral("301"));
            doc.setText(EntityDocText::name, QStringLiteral("Tamu Trading"));
            doc.setText(EntityDocText::regno, QStringLiteral("201901000002"));
            doc.setText(EntityDocText::rep, QStringLiteral("Mei Tan"));
            doc.setText(EntityDocText::addr, QStringLiteral("2 Jalan Gaya"));
            doc.onExpire(QDate(2032, 1, 15));
            co_await doc.addImageTask(false);
            co_await doc.saveTask();
            doc.onClose();
            co_return f.backs.isEmpty() ? std::any() : f.backs.last();
        });
        page.onInit();
        ASSERT_TRUE(spinUntil([&] { return page.phase().get() == EntityPhase::ready; }));
        EXPECT_EQ(page.renewKind(), EntityRenewKind::renew);
        page.onRenew();
        ASSERT_TRUE(spinUntil([&] { return page.app().has_value(); }));
        EXPECT_EQ(f.entity.saves.last()["lineid"], toStd(renewable));
        EXPECT_EQ(page.target().get().lineid, renewable);
        EXPECT_TRUE(page.canCancel());
        const int asked = f.asked;
        // canCancel() remains true with an application open; the refusal comes from onCancel()
        // itself. The count of questions shows that it comes before any confirmation.
        page.onCancel();
        EXPECT_EQ(page.actionError().get(), tr(QStringLiteral("entity_err_line_busy")));
        EXPECT_EQ(f.asked, asked);
        await(page.discardTask());
        EXPECT_EQ(page.target().get(), (EntityTarget{QStringLiteral("0"), renewable}));
        EXPECT_FALSE(page.app());
        EXPECT_TRUE(f.backs.size() == 1);  // only the form's
        page.onClose();
    }
    {
        // A cancel under step-up: the verification answers and the line lapses.
        EntityController page(f.deps(), EntityTarget{QStringLiteral("0"), valid});
        QString askedPath;
        // Plays the verification step: the request goes to the peer as it is, and if that is not a
        // success it is sent again with the step's name and answer added. data is passed by value,
        // so the additions stay in this call.
        f.stepUp = [&](QString path, Json data) -> QCoro::Task<std::optional<Result>> {
            askedPath = path;
            const Result first = Result::fromMap(f.entity.answer(path, entity_fixture::callOf(f.sn, data)).map);
            if (first.isSuccess()) co_return first;
            data["stepname"] = "tradingpwd";
            data["stepvalue"] = toStd(peer::AuthPeer::tradingAnswer(QString::fromLatin1(peer::AuthPeer::kDemoTradingPassword)));
            co_return Result::fromMap(f.entity.answer(path, entity_fixture::callOf(f.sn, data)).map);
        };
        page.onInit();
        ASSERT_TRUE(spinUntil([&] { return page.phase().get() == EntityPhase::ready; }));
        await(page.cancelTask());
        EXPECT_EQ(askedPath, EntityRepository::cancelPath());
        EXPECT_TRUE(page.actionError().get().isEmpty()) << page.actionError().get().toStdString();
        ASSERT_TRUE(page.line());
        EXPECT_EQ(page.line()->state, 4);
        EXPECT_EQ(f.toasts.last(), tr(QStringLiteral("entity_cancelled")));
        page.onClose();
    }
}

TEST(EntityListController, TheAddButtonAndItsReason) {
    struct Case {
        const char* name;
        bool kyc;
        int limitMax;
        bool canAdd;
        const char* whyKey;
    };
    const Case cases[] = {
        {"below the limit", true, 3, true, nullptr},
        {"no identity verification", false, 3, false, "entity_need_kyc"},
        {"at the limit", true, 2, false, "entity_limit_full"},
        {"no quota at all", true, 0, false, "entity_limit_full"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture for each case keeps one case's limit and seeded lines out of the next.
        EntityFixture f;
        f.entity.seedDemo(f.sn);  // two valid lines
        f.entity.kycOk = [&](const QString&) { return c.kyc; };
        f.entity.limitMax = c.limitMax;
        EntityListController list(f.deps());
        list.onInit();
        ASSERT_TRUE(spinUntil([&] { return list.phase().get() == EntityPhase::ready; }));
        EXPECT_EQ(list.canAdd(), c.canAdd);
        EXPECT_EQ(list.addWhy().isEmpty(), c.whyKey == nullptr);
        // The reason shown may have numbers filled in, as in the limit text, while tr() without
        // arguments does not fill them. Only the first four characters are compared.
        if (c.whyKey) EXPECT_TRUE(list.addWhy().startsWith(tr(QString::fromLatin1(c.whyKey)).left(4)));
        list.onClose();
    }
}

TEST(EntityListController, AFailedReloadKeepsTheListAndAFailedFirstLoadShowsTheError) {
    EntityFixture f;
    f.entity.seedDemo(f.sn);
    EntityListController list(f.deps());
    list.onInit();
    ASSERT_TRUE(spinUntil([&] { return list.phase().get() == EntityPhase::ready; }));
    ASSERT_EQ(list.info().get().lines.size(), 4);
    EntityFixture broken;  // a guest session: every call fails
    broken.sn.clear();
    // The repository keeps a reference to broken.entity, so broken must outlive it; the order of
    // declaration sees to that.
    entity_fixture::PeerEntityRepository guest(broken.entity, QString());
    EntityDeps d = f.deps();
    // Only the repository is replaced. The copied ports still point at f, which therefore also has
    // to outlive the second controller.
    d.repo = &guest;
    EntityListController failing(d);
    failing.onInit();
    ASSERT_TRUE(spinUntil([&] { return failing.phase().get() == EntityPhase::error; }));
    EXPECT_EQ(failing.error().get(), QStringLiteral("not signed in"));
    failing.onClose();
    list.onClose();
}

}  // namespace zk::test

// Both identity verification pages over the test server's record, reached
// in-process through a repository that answers from KycPeer; photos go to
// ports that upload into the peer's file area and record deletions.
#include "core/async_util.h"
#include "core/keep_captures.h"
#include "features/account/kyc/kyc_controller.h"
#include "features/account/kyc/kyc_doc_controller.h"
#include "peer/file_peer.h"
#include "peer/kyc_peer.h"
#include "peer/object_store.h"
#include "peer/test_peer.h"
#include "platform/keys/key_bytes.h"
#include "repositories/account/kyc/kyc_repository.h"
#include "support/test_util.h"

#include <qcoro/qcorosignal.h>

#include <gtest/gtest.h>

#include <memory>

namespace zk::test {

namespace kyc_controller_test_detail {

// Answers from the test server's module; one path may be held until released.
class PeerKycRepository : public KycRepository {
public:
    PeerKycRepository(peer::KycPeer& kyc, QString sn) : KycRepository(nullptr), m_kyc(kyc), m_sn(std::move(sn)) {}

    QString holdPath;                    // the next post of this path waits for release()
    bool held = false;
    std::optional<Json> replaceValueOf;  // get-kyc answers this value instead
    void release() { Q_EMIT m_gate.done(); }

    QCoro::Task<Result> post(QString path, std::optional<Json> data, bool, QList<QByteArray>) override {
        if (!holdPath.isEmpty() && path == holdPath) {
            holdPath.clear();
            held = true;
            co_await qCoro(&m_gate, &FlightSignal::done);
            held = false;
        }
        if (replaceValueOf && path == QLatin1String("/user/get-kyc"))
            co_return Result::fromMap(Json{{"state", 1}, {"message", "ok"}, {"value", *replaceValueOf}});
        peer::SealedCall call;
        call.session.sn = m_sn;
        call.body = data.value_or(Json::object());
        co_return Result::fromMap(m_kyc.answer(path, call).map);
    }

private:
    peer::KycPeer& m_kyc;
    QString m_sn;
    FlightSignal m_gate;
};

struct Fixture {
    qint64 nowMs = 1'800'000'000'000;
    QString sn = QStringLiteral("100000000000000007");
    peer::TestPeer api;
    peer::ObjectStore store;
    peer::FilePeer files{api, store};
    peer::KycPeer kyc{&files, [this] { return nowMs; }};
    PeerKycRepository repo{kyc, sn};
    QStringList toasts;
    QStringList removed;
    QList<bool> wipedAlone;  // per wipe: the buffer was its data's only holder
    int evicted = 0;
    int backs = 0;
    bool answerYes = true;
    int picks = 0;
    bool keepPicked = false;   // picked gets a copy sharing each picked buffer, so it shows its zeros
    QList<QByteArray> picked;
    bool holdUpload = false;   // the next upload waits for releaseUpload()
    bool uploadHeld = false;
    FlightSignal uploadGate;
    void releaseUpload() { Q_EMIT uploadGate.done(); }
    std::function<QCoro::Task<>(RouteId)> openAndWait;

    // Stands in for the sealing upload: the store gets new bytes, never the picked buffer.
    static QCoro::Task<QString> upload(Fixture* self, QByteArray bytes, QString name) {
        if (self->holdUpload) {
            self->holdUpload = false;
            self->uploadHeld = true;
            co_await qCoro(&self->uploadGate, &FlightSignal::done);
            self->uploadHeld = false;
        }
        peer::PeerFile f = peer::PeerFile::of(QStringLiteral("id"), self->sn);
        f.name = name;
        QByteArray sealed(bytes.size(), Qt::Uninitialized);
        for (qsizetype i = 0; i < bytes.size(); ++i) sealed[i] = char(bytes[i] ^ 0x5a);
        co_return self->files.seed(f, sealed);
    }

    KycDeps deps() {
        KycDeps d;
        d.repo = &repo;
        d.say = [this](const QString& text, MessageType) { toasts << text; };
        d.confirm = [this](QString, QString, QString, bool) -> QCoro::Task<bool> { co_return answerYes; };
        d.openAndWait = keepCaptures([this](RouteId id) -> QCoro::Task<> {
            if (openAndWait) co_await openAndWait(id);
        });
        d.back = [this] { ++backs; };
        d.pick = [this]() -> QCoro::Task<std::optional<KycPicked>> {
            ++picks;
            QByteArray bytes(64, char('A' + picks % 26));
            if (keepPicked) picked << bytes;
            co_return KycPicked{std::move(bytes), QStringLiteral("photo.png"), QStringLiteral("png")};
        };
        // The closure goes with the controller's deps, maybe while the upload waits:
        // the coroutine keeps the fixture as its own parameter.
        d.upload = [this](QByteArray bytes, QString, QString name) { return upload(this, std::move(bytes), std::move(name)); };
        d.remove = [this](QString key) -> QCoro::Task<bool> {
            removed << key;
            co_return true;
        };
        d.evictPreview = [this](const QByteArray&) { ++evicted; };
        d.wipe = [this](QByteArray& b) {
            wipedAlone << b.isDetached();
            keybytes::wipe(b);
        };
        d.askLeave = [this]() -> QCoro::Task<bool> { co_return answerYes; };
        return d;
    }

    // Fills the document form the way a user would and saves it.
    void fillAndSave(KycDocController& doc) {
        doc.onPickCountry(QStringLiteral("MY"));
        doc.onPickDocType(1);
        await(doc.captureTask(true));
        await(doc.captureTask(false));
        doc.setText(KycDocField::realname, QStringLiteral("Mei Tan"));
        doc.setText(KycDocField::idno, QStringLiteral("900101-01-1234"));
        doc.setText(KycDocField::birthday, QStringLiteral("1990-01-01"));
        doc.setText(KycDocField::expire, QStringLiteral("2031-03-05"));
        await(doc.saveTask());
    }
};

}  // namespace kyc_controller_test_detail

using KycFixture = kyc_controller_test_detail::Fixture;

TEST(KycController, FromTheEmptyRecordThroughDocumentFaceAndReviewToPassed) {
    KycFixture f;
    KycController page(f.deps());
    std::unique_ptr<KycDocController> doc;
    f.openAndWait = [&](RouteId id) -> QCoro::Task<> {
        EXPECT_EQ(id, RouteId::mainIdentityDoc);
        doc = std::make_unique<KycDocController>(f.deps());
        doc->onInit();
        f.fillAndSave(*doc);
        doc->onClose();
        co_return;
    };
    page.onInit();
    ASSERT_TRUE(spinUntil([&] { return page.phase().get() == KycPhase::ready; }));
    EXPECT_EQ(page.primary(), KycPrimary::fillDoc);
    EXPECT_FALSE(page.docDone());
    EXPECT_FALSE(page.showDiscard());

    await(page.goDocTask());
    EXPECT_EQ(f.backs, 1);              // the form went back after its save
    EXPECT_TRUE(f.removed.isEmpty());   // saved keys belong to the record
    EXPECT_EQ(page.info().get().state(), 1);
    EXPECT_EQ(page.primary(), KycPrimary::startFace);
    EXPECT_TRUE(page.showEditDoc());
    page.onPrimary();  // the face is the phone's on this host
    EXPECT_EQ(f.toasts.last(), QStringLiteral("kyc_face_unsupported"));

    f.nowMs += f.kyc.faceDelayMs;  // the phone did its part
    await(page.loadTask());
    EXPECT_EQ(page.primary(), KycPrimary::commit);
    await(page.commitTask());
    EXPECT_FALSE(page.busy().get());
    EXPECT_EQ(f.toasts.last(), QStringLiteral("kyc_submitted"));
    EXPECT_EQ(page.info().get().state(), 2);
    EXPECT_EQ(kycNoticeOf(2)->textKey, QStringLiteral("kyc_notice_reviewing"));
    EXPECT_FALSE(page.showDiscard());

    f.nowMs += f.kyc.reviewMs;
    await(page.loadTask());
    EXPECT_EQ(page.info().get().state(), 3);
    EXPECT_EQ(page.primary(), KycPrimary::none);
    EXPECT_TRUE(f.kyc.passed(f.sn));
}

TEST(KycController, RejectionNamesItsReasonAndRedoStep) {
    KycFixture f;
    f.kyc.scriptReject(f.sn, 3, 2);
    KycDocController doc(f.deps());
    doc.onInit();
    f.fillAndSave(doc);
    f.nowMs += f.kyc.faceDelayMs;
    KycController page(f.deps());
    page.onInit();
    ASSERT_TRUE(spinUntil([&] { return page.phase().get() == KycPhase::ready; }));
    await(page.commitTask());
    f.nowMs += f.kyc.reviewMs;
    await(page.loadTask());
    EXPECT_EQ(page.info().get().state(), 4);
    EXPECT_EQ(page.rejectReason(), QStringLiteral("kyc_reject_3"));
    EXPECT_EQ(kycRedoStepOf(page.info().get(), page.steps()), 2);
    EXPECT_EQ(page.primary(), KycPrimary::redoFace);
    EXPECT_TRUE(page.showDiscard());
    await(page.discardTask());
    EXPECT_EQ(page.info().get().state(), 0);
    EXPECT_EQ(f.toasts.last(), QStringLiteral("kyc_discarded"));
}

// A record the strict reader refuses ends the load as a failure: the error
// state on a first load, a toast over a shown record.
TEST(KycController, RefusedRecordIsAFailedLoad) {
    KycFixture f;
    f.repo.replaceValueOf = Json{{"state", "two"}};
    KycController page(f.deps());
    page.onInit();
    ASSERT_TRUE(spinUntil([&] { return page.phase().get() != KycPhase::loading; }));
    EXPECT_EQ(page.phase().get(), KycPhase::error);
    EXPECT_EQ(page.error().get(), QStringLiteral("msg_load_failed"));

    f.repo.replaceValueOf.reset();
    await(page.loadTask());  // retry
    ASSERT_EQ(page.phase().get(), KycPhase::ready);
    f.repo.replaceValueOf = Json{{"steps", "not a list"}};
    await(page.loadTask());
    EXPECT_EQ(page.phase().get(), KycPhase::ready);  // the shown record stays
    EXPECT_EQ(f.toasts.last(), QStringLiteral("msg_load_failed"));
}

TEST(KycController, LoadsAfterCloseOrAnActionsReplyAreDropped) {
    KycFixture f;
    KycController page(f.deps());
    f.repo.holdPath = QStringLiteral("/user/get-kyc");
    page.onInit();
    ASSERT_TRUE(f.repo.held);
    page.onClose();
    f.repo.release();
    ASSERT_TRUE(spinUntil([&] { return !f.repo.held; }));
    EXPECT_EQ(page.phase().get(), KycPhase::loading);  // nothing changed after closing
}

TEST(KycDocController, ReplacedAndUnsavedPhotosAreDeletedAndWiped) {
    KycFixture f;
    auto doc = std::make_unique<KycDocController>(f.deps());
    doc->onInit();
    await(doc->captureTask(true));
    EXPECT_EQ(f.toasts.last(), QStringLiteral("kyc_pick_country_first"));
    EXPECT_EQ(f.picks, 0);
    doc->onPickCountry(QStringLiteral("MY"));
    doc->onPickDocType(2);  // a passport: this host reads no text, told once
    await(doc->captureTask(true));
    const QString first = doc->key(true).get();
    ASSERT_FALSE(first.isEmpty());
    EXPECT_EQ(f.toasts.count(QStringLiteral("kyc_ocr_unsupported")), 1);
    await(doc->captureTask(true));
    const QString second = doc->key(true).get();
    EXPECT_NE(second, first);
    EXPECT_EQ(f.removed, QStringList{first});  // the replaced upload goes at once
    EXPECT_EQ(f.toasts.count(QStringLiteral("kyc_ocr_unsupported")), 1);
    EXPECT_EQ(f.wipedAlone, QList<bool>{true});  // the first photo's one buffer
    EXPECT_EQ(f.evicted, 1);

    // Saving with only the front: a local error, nothing sent.
    doc->setText(KycDocField::realname, QStringLiteral("Mei"));
    await(doc->saveTask());
    EXPECT_EQ(doc->error().get(), QStringLiteral("kyc_need_both_sides"));
    EXPECT_EQ(f.kyc.posts(QStringLiteral("/user/kyc-save-doc")), 0);

    await(doc->captureTask(false));
    const QString back = doc->key(false).get();
    EXPECT_TRUE(await(doc->confirmLeave()));  // asked, and yes
    doc->onClose();
    ASSERT_EQ(f.removed.size(), 3);
    EXPECT_EQ(f.removed.first(), first);
    EXPECT_EQ(QSet<QString>(f.removed.begin() + 1, f.removed.end()), (QSet<QString>{second, back}));  // both unsaved
    EXPECT_EQ(f.wipedAlone, (QList<bool>{true, true, true}));
    EXPECT_TRUE(doc->bytes(true).get().isEmpty());
}

// A page closed while its save is in flight leaves that save's photos alone.
TEST(KycDocController, ClosedWhileSavingDeletesNoneOfTheSentKeys) {
    KycFixture f;
    auto doc = std::make_unique<KycDocController>(f.deps());
    doc->onInit();
    doc->onPickCountry(QStringLiteral("MY"));
    doc->onPickDocType(1);
    await(doc->captureTask(true));
    await(doc->captureTask(false));
    const QString front = doc->key(true).get(), back = doc->key(false).get();
    for (auto [field, text] : {std::pair{KycDocField::realname, "Mei Tan"}, std::pair{KycDocField::idno, "A1234"},
                               std::pair{KycDocField::birthday, "1990-01-01"}, std::pair{KycDocField::expire, "2031-03-05"}})
        doc->setText(field, QString::fromLatin1(text));
    f.repo.holdPath = QStringLiteral("/user/kyc-save-doc");
    doc->onSave();
    ASSERT_TRUE(f.repo.held);
    EXPECT_FALSE(await(doc->confirmLeave()));  // refused while saving
    doc->onClose();
    EXPECT_TRUE(f.removed.isEmpty());
    f.repo.release();
    ASSERT_TRUE(spinUntil([&] { return !f.repo.held; }));
    ASSERT_TRUE(spinUntil([&] { return f.kyc.posts(QStringLiteral("/user/kyc-save-doc")) == 1; }));
    EXPECT_TRUE(f.removed.isEmpty());
    EXPECT_EQ(f.kyc.state(f.sn), 1);  // the save landed and its photos are there
    EXPECT_TRUE(f.files.files().contains(front));
    EXPECT_TRUE(f.files.files().contains(back));
    EXPECT_EQ(f.backs, 0);  // nothing done on a closed page
}

bool allZero(const QByteArray& bytes) { return bytes.count('\0') == bytes.size(); }

// The page going while a photo still uploads: the typed document number and
// that photo's buffer are zero-filled, also when the controller is gone
// before the upload answers.
TEST(KycDocController, ThePageGoingZeroesTheTypedNumberAndAPhotoStillUploading) {
    KycFixture f;
    f.keepPicked = true;
    auto doc = std::make_unique<KycDocController>(f.deps());
    doc->onInit();
    doc->onPickCountry(QStringLiteral("MY"));
    doc->onPickDocType(1);
    await(doc->captureTask(true));
    doc->setText(KycDocField::idno, QString::fromLatin1("900101-01-1234"));  // typed, not a literal
    const QString typed = doc->text(KycDocField::idno).get();
    f.holdUpload = true;
    QCoro::Task<> capturing = doc->captureTask(false);
    ASSERT_TRUE(f.uploadHeld);
    ASSERT_EQ(f.picked.size(), 2);
    const QByteArray uploading = f.picked.last();

    doc->onClose();
    EXPECT_TRUE(doc->text(KycDocField::idno).get().isEmpty());
    EXPECT_EQ(typed, QString(typed.size(), QChar(0)));
    EXPECT_TRUE(allZero(f.picked.first()));  // the photo the form held
    doc.reset();
    f.releaseUpload();
    await(std::move(capturing));
    EXPECT_TRUE(allZero(uploading));
}

TEST(KycDocController, FieldChecksAndLeaving) {
    const QList<std::tuple<KycDocField, QString, std::optional<QString>>> cases = {
        {KycDocField::realname, "  ", QStringLiteral("required")},
        {KycDocField::realname, "Mei", std::nullopt},
        {KycDocField::birthday, "1899-12-31", QStringLiteral("kyc_date_invalid")},
        {KycDocField::birthday, "2023-02-30", QStringLiteral("kyc_date_invalid")},
        {KycDocField::birthday, "1990-01-01", std::nullopt},
        {KycDocField::expire, "", QStringLiteral("required")},
        {KycDocField::idno, "2023-02-30", std::nullopt},  // not a date field
    };
    for (const auto& [field, text, message] : cases)
        EXPECT_EQ(KycDocController::fieldMessage(field, text), message) << text.toStdString();

    KycFixture f;
    KycDocController doc(f.deps());
    doc.onInit();
    f.answerYes = false;
    EXPECT_TRUE(await(doc.confirmLeave()));  // untouched: no question
    doc.onPickCountry(QStringLiteral("MY"));
    doc.onPickDocType(3);
    doc.onPickCountry(QStringLiteral("SG"));
    EXPECT_EQ(doc.doctype().get(), 0);  // a new country asks the type again
    EXPECT_FALSE(doc.canCapture());
    EXPECT_FALSE(await(doc.confirmLeave()));  // asked, and no
    EXPECT_TRUE(doc.dirty().get());
    doc.onClose();
}

}  // namespace zk::test

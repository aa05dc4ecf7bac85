// The bank catalogue's controllers over the test peer's console, answered in
// process: the field checks, the list by country with its failures, a bank
// created and edited through the step-up (no "logo" key unless the logo
// changed), switched off at once, the discard question, and a plain account
// refused.
#include "features/staff/balance_admin/bank_catalogue_controller.h"
#include "features/staff/balance_admin/ui/bank_catalogue_views.h"

#include "core/keep_captures.h"
#include "core/net/not_known.h"
#include "core/translator.h"
#include "peer/admin_peer.h"
#include "peer/auth_peer.h"
#include "peer/balance_admin_peer.h"
#include "peer/peer_session_table.h"
#include "support/test_util.h"
#include "widgets/ui/app_text_field.h"
#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>

#include <QDateTime>
#include <QFuture>
#include <QPromise>

#include <qcoro/qcorofuture.h>

#include <memory>

#include <gtest/gtest.h>

namespace zk::test {

namespace bank_catalogue_controller_test_detail {

// Joins the catalogue's controllers to an in-process peer, so that a test acts on a controller and
// then reads what the peer stored. Reads go through post and writes through a scripted step-up,
// while the flags choose which of them fails or loses its answer. deps() hands the controllers
// callbacks that record toasts, failures and questions. Those callbacks hold a pointer to this
// object, so it must outlive each controller built from it; the tests declare it first. Loads and
// saves finish through the event loop, which is why the tests spin before they check.
struct Console {
    peer::AuthPeer auth{[] { return QDateTime::currentMSecsSinceEpoch(); }};
    peer::AdminPeer staff;
    // The peer takes the addresses of auth and staff, so both are declared before it. Its clock
    // gives seconds, while the one for auth gives milliseconds.
    peer::BalanceAdminPeer console{&auth, &staff, nullptr, [] { return QDateTime::currentSecsSinceEpoch(); }};
    // Read afresh at each call, so a test can change the account after construction. The
    // constructor has by then made only the initial number staff.
    QString sn = QStringLiteral("20001");
    // Checked in post alone; the step-up writes still go through.
    bool failReads = false;
    bool leaveStepUp = false;  // the user leaves the verification
    bool loseAnswer = false;   // the write is made, its answer never comes
    QStringList toasts, failures, logged;
    int asked = 0;
    bool discard = false;
    std::optional<bool> uploadGives;  // none: the upload fails
    QString uploadKey = QStringLiteral("bank_logo/77");
    QList<AdminBankLogoFile> uploads;
    std::function<void(BankEditController&)> onEdit;  // drives a pushed edit page

    Console() {
        staff.setStaff(sn, {});
        console.seedBanks();
    }

    // Sends one request to the peer as the current account, with a new session each time, and
    // returns the raw answer map.
    Json call(const QString& path, const Json& body) {
        peer::PeerSession session;
        session.sn = sn;
        return console.answer(path, body, session).map;
    }

    AdminBalanceApi api() {
        auto post = [this](QString path, Json body, bool) -> QCoro::Task<Result> {
            if (failReads) co_return Result::fromMap(Json{{"state", -1}, {"key", "balance.busy"}, {"message", "server busy"}});
            co_return Result::fromMap(call(path, body));
        };
        // The step-up as the dialog runs it: the plan, then the code.
        auto stepUp = [this](QString path, Json body) -> QCoro::Task<WriteOutcome<Json>> {
            // The first try carries no code. If the peer already accepts it, the write is done and
            // no verification follows.
            Result first = Result::fromMap(call(path, body));
            if (first.isSuccess()) co_return WriteOutcome<Json>::done(first.value().value_or(Json::object()));
            // Comes after the first try was turned down and before the code is sent, so leaving
            // here means nothing was written.
            if (leaveStepUp) co_return WriteOutcome<Json>::left();
            // body is the coroutine's own copy, so the added step fields do not reach the caller's
            // map.
            body["stepname"] = "totpcode";
            body["stepvalue"] = peer::AuthPeer::kDemoCode;
            Result second = Result::fromMap(call(path, body));
            if (!second.isSuccess()) co_return WriteOutcome<Json>::refused(second);
            // Checked after the second call has succeeded: the peer has stored the write, and only
            // the caller is told that the outcome is not known.
            if (loseAnswer) co_return WriteOutcome<Json>::unknown(notKnownOutcome());
            co_return WriteOutcome<Json>::done(second.value().value_or(Json::object()));
        };
        // The upper-case extension is deliberate input: the content type has to come out as
        // image/png all the same.
        auto pick = []() -> QCoro::Task<std::optional<AdminBankLogoFile>> {
            co_return AdminBankLogoFile{QByteArray("\x89PNG-bytes"), QStringLiteral("logo.PNG")};
        };
        auto upload = [this](AdminBankLogoFile file) -> QCoro::Task<std::optional<QString>> {
            // Recorded before the result is decided, so the size of uploads also counts the failed
            // ones.
            uploads << file;
            // An unset uploadGives counts as true, so the upload fails only once a test sets it to
            // false.
            if (!uploadGives.value_or(true)) co_return std::nullopt;
            QString key = uploadKey;
            co_return key;
        };
        return AdminBalanceApi(post, stepUp, pick, upload);
    }

    BalanceAdminDeps deps() {
        BalanceAdminDeps d;
        d.api = [this] { return api(); };
        d.done = [this](QString t) { toasts << t; };
        d.fail = [this](QString t) { failures << t; };
        d.log = [this](QString line) { logged << line; };
        d.confirmDiscard = [this]() -> QCoro::Task<bool> {
            ++asked;
            co_return discard;
        };
        // Plays the navigation to the edit page: it builds the controller, lets onEdit drive it
        // and ends when the page reports that it is done. A coroutine lambda's captures live in
        // the lambda object, not in the coroutine's frame, so they must stay alive across the
        // co_await; hence keepCaptures.
        d.openBank = keepCaptures([this](std::optional<AdminBank> bank, AdminBalanceApi api, QString country) -> QCoro::Task<> {
            // Shared because the onDone callback and this coroutine both hold it.
            auto closed = std::make_shared<QPromise<void>>();
            closed->start();
            auto edit = std::make_unique<BankEditController>(deps(), std::move(bank), std::move(api), std::move(country));
            edit->onDone = [closed](bool) {
                // Guards against finishing the promise twice if the page reports its end more than
                // once.
                if (!closed->future().isFinished()) closed->finish();
            };
            edit->onInit();
            // Runs before the wait. The edit controller is owned by this frame, so it stays alive
            // until closed has finished.
            if (onEdit) onEdit(*edit);
            QFuture<void> gone = closed->future();
            co_await gone;
        });
        return d;
    }

    // Looks a bank up in the peer's own list, so a check sees what is stored and not what the page
    // shows. Returns null for an unknown id; the tests use the result without a check, so they
    // must ask for seeded ids.
    const Json* bank(const QString& id) const {
        for (const Json& b : console.banks)
            if (b.value("bankid", std::string()) == id.toStdString()) return &b;
        return nullptr;
    }
};

AdminBank bankFrom(const Json& j) { return AdminBank::fromJson(j); }

}  // namespace bank_catalogue_controller_test_detail

TEST(AdminBankChecksTest, FieldRulesTable) {
    struct SeqCase {
        const char* text;
        std::optional<qint64> want;
    };
    // An empty text reads as 0 and spaces around the number are dropped. 1073741824 is the largest
    // value accepted; one more gives nullopt, as do a sign or a letter.
    const SeqCase seqs[] = {{"", 0},          {"0", 0},           {" 42 ", 42},
                            {"1073741824", 1073741824},           {"1073741825", std::nullopt},
                            {"12345678901", std::nullopt},        {"-1", std::nullopt},
                            {"4a", std::nullopt}};
    for (const SeqCase& c : seqs) EXPECT_EQ(adminBankSeq(QString::fromLatin1(c.text)), c.want) << c.text;

    struct CodeCase {
        const char* code;
        const char* country;
        bool ok;
    };
    // An empty code is fine. Otherwise the length must be 8 or 11, since 9 and 12 fail, and the
    // fifth and sixth letters must be the bank's country: NRDBDEFF holds DE, so it passes for DE
    // and fails for CN.
    const CodeCase codes[] = {{"", "DE", true},          {"NRDBDEFF", "DE", true}, {"NRDBDEFFXXX", "DE", true},
                              {"NRDBDEFF", "CN", false}, {"NRDBDEFFX", "DE", false}, {"NRDBDEFFXXXX", "DE", false}};
    for (const CodeCase& c : codes)
        EXPECT_EQ(!adminBankCodeError(QString::fromLatin1(c.code), QString::fromLatin1(c.country)), c.ok) << c.code;
    // These checks return a translation key; the edit controller's errors are compared with its
    // translated text further down.
    EXPECT_EQ(adminBankCodeError(QStringLiteral("NRDBDEFF"), QStringLiteral("CN")),
              std::optional<QString>(QStringLiteral("bal_admin_bank_code_invalid")));

    // A name of spaces alone counts as missing, not as invalid, so it gets the other message.
    EXPECT_EQ(adminBankNameError(QStringLiteral("  ")), std::optional<QString>(QStringLiteral("bal_admin_bank_name_required")));
    // 128 characters is the limit: this one passes and 129 fails.
    EXPECT_EQ(adminBankNameError(QString(128, QChar(0x94F6))), std::nullopt);
    EXPECT_EQ(adminBankNameError(QString(129, QLatin1Char('a'))), std::optional<QString>(QStringLiteral("bal_admin_bank_name_invalid")));
    // 128 astral code points are 256 UTF-16 units and still fit.
    QString astral;
    for (int i = 0; i < 128; ++i) astral += QString::fromUcs4(U"\U0001F3E6", 1);
    EXPECT_EQ(adminBankNameError(astral), std::nullopt);
    // Invisible joiners and control characters are refused inside a name, though they are few
    // enough to fit the length.
    EXPECT_EQ(adminBankNameError(QStringLiteral("Bank") + QChar(0x200D) + QStringLiteral("One")),
              std::optional<QString>(QStringLiteral("bal_admin_bank_name_invalid")));
    EXPECT_EQ(adminBankNameError(QStringLiteral("Bank\tOne")), std::optional<QString>(QStringLiteral("bal_admin_bank_name_invalid")));
    // The English name may be left out, but when given it is held to the same rule on invisible
    // characters.
    EXPECT_EQ(adminBankNameEnError(QString()), std::nullopt);
    EXPECT_EQ(adminBankNameEnError(QStringLiteral("North") + QChar(0x200B)),
              std::optional<QString>(QStringLiteral("bal_admin_bank_name_en_invalid")));

    // The type follows the file name's extension in any letter case; the bytes are empty here and
    // play no part.
    EXPECT_EQ((AdminBankLogoFile{{}, QStringLiteral("a.PnG")}).contentType(), QStringLiteral("image/png"));
    EXPECT_EQ((AdminBankLogoFile{{}, QStringLiteral("a.jpg")}).contentType(), QStringLiteral("image/jpeg"));
}

// Null texts read as empty strings and a whole float such as 3.0 reads as 3. A page that is no
// map, an id with a leading zero and a fractional order are rejected.
TEST(AdminBankRecordTest, NullTextsReadEmptyAndBadFieldsReject) {
    const AdminBank b = AdminBank::fromJson(Json{{"bankid", "503"}, {"country", "CN"}, {"name", "River"},
                                                 {"name_en", nullptr}, {"code", nullptr}, {"logo", nullptr},
                                                 {"seq", 3.0}, {"state", 0}});
    EXPECT_EQ(b.nameEn, QString());
    EXPECT_EQ(b.seq, 3);
    EXPECT_FALSE(b.enabled());
    EXPECT_THROW(AdminBank::fromJson(Json::array()), BalanceFormatError);
    EXPECT_THROW(AdminBank::fromJson(Json{{"bankid", "07"}, {"seq", 1}, {"state", 1}}), BalanceFormatError);
    EXPECT_THROW(AdminBank::fromJson(Json{{"bankid", "7"}, {"seq", 1.5}, {"state", 1}}), BalanceFormatError);
}

TEST(BankListControllerTest, ListsByCountryAndShowsFailuresByWhatIsOnScreen) {
    namespace d = bank_catalogue_controller_test_detail;
    d::Console server;
    BankListController c(server.deps());
    c.onInit();
    ASSERT_TRUE(spinUntil([&] { return !c.loading().get(); }));
    ASSERT_EQ(c.rows().get().size(), 3);
    EXPECT_EQ(c.rows().get()[1].nameEn, QStringLiteral("North Bank"));
    EXPECT_EQ(c.rows().get()[2].code, QString());  // null reads as empty

    // Changing the filter starts a new load by itself; no reload() is needed.
    c.filter(QStringLiteral("CN"));
    ASSERT_TRUE(spinUntil([&] { return !c.loading().get(); }));
    ASSERT_EQ(c.rows().get().size(), 2);

    // Rows on screen: they stay and the failure is toasted.
    server.failReads = true;
    c.reload();
    ASSERT_TRUE(spinUntil([&] { return !c.loading().get(); }));
    EXPECT_EQ(c.rows().get().size(), 2);
    EXPECT_EQ(server.failures, QStringList{QStringLiteral("server busy")});
    EXPECT_FALSE(c.errorText().get().has_value());

    // No rows: the placeholder's text, no toast; a retry loads them.
    c.filter(QString());
    ASSERT_TRUE(spinUntil([&] { return !c.loading().get(); }));
    EXPECT_EQ(c.errorText().get(), std::optional<QString>(QStringLiteral("server busy")));
    // Still 1 from the reload above, so the failure with an empty list added no toast.
    EXPECT_EQ(server.failures.size(), 1);
    server.failReads = false;
    c.reload();
    ASSERT_TRUE(spinUntil([&] { return !c.loading().get(); }));
    EXPECT_EQ(c.rows().get().size(), 3);
    EXPECT_FALSE(c.errorText().get().has_value());
}

TEST(BankListControllerTest, APlainAccountIsRefused) {
    namespace d = bank_catalogue_controller_test_detail;
    d::Console server;
    // Set after the constructor made 20001 staff, so this account has no staff entry. It must
    // change before onInit, which sends the first read.
    server.sn = QStringLiteral("30003");
    BankListController c(server.deps());
    c.onInit();
    ASSERT_TRUE(spinUntil([&] { return !c.loading().get(); }));
    EXPECT_TRUE(c.rows().get().isEmpty());
    EXPECT_TRUE(c.errorText().get().has_value());
    // One refusal shows that the request reached the peer and was turned down there, not held back
    // by the controller.
    EXPECT_EQ(server.console.refused, 1);
}

TEST(BankEditControllerTest, ANewBankStartsInTheFilterCountryAndTheListReloads) {
    namespace d = bank_catalogue_controller_test_detail;
    d::Console server;
    // Runs inside openBank once open() pushes the page, so it must be set before that.
    server.onEdit = [&](BankEditController& e) {
        EXPECT_TRUE(e.creating());
        EXPECT_EQ(e.country().get(), QStringLiteral("DE"));
        EXPECT_EQ(e.seq().get(), QStringLiteral("0"));
        EXPECT_TRUE(e.on().get());
        // Nothing shows before the first save; then the name is required.
        EXPECT_EQ(e.nameError(), std::nullopt);
        // The first save stops at the missing name and sets tried, which is what lets the errors
        // show from then on.
        e.save();
        EXPECT_TRUE(spinUntil([&] { return e.tried().get(); }));
        EXPECT_TRUE(e.nameError().has_value());
        EXPECT_TRUE(server.console.bankSaves.isEmpty());
        e.setName(QStringLiteral("  Lindenbank "));
        e.setCode(QStringLiteral("LNDBDEFF"));
        // A cleared order is valid and is sent as 0.
        e.setSeq(QString());
        e.save();
    };
    BankListController c(server.deps());
    c.onInit();
    ASSERT_TRUE(spinUntil([&] { return !c.loading().get(); }));
    c.filter(QStringLiteral("DE"));
    ASSERT_TRUE(spinUntil([&] { return !c.loading().get(); }));
    ASSERT_EQ(c.rows().get().size(), 1);
    c.open(std::nullopt);
    // Waits for both: the second row shows that the list was loaded again after the page closed,
    // and loading shows that this load has ended.
    ASSERT_TRUE(spinUntil([&] { return c.rows().get().size() == 2 && !c.loading().get(); }));
    // The peer was called twice, without and then with the code, but it records one save.
    ASSERT_EQ(server.console.bankSaves.size(), 1);
    // Compared as a whole, so an extra key would fail it too. A new bank has the id "0", the name
    // is trimmed, and there is no "logo" key because none was picked.
    EXPECT_EQ(server.console.bankSaves[0], Json({{"bankid", "0"}, {"country", "DE"}, {"name", "Lindenbank"},
                                                 {"name_en", ""}, {"code", "LNDBDEFF"}, {"seq", 0}}));
    EXPECT_EQ(c.rows().get()[1].name, QStringLiteral("Lindenbank"));
    EXPECT_EQ(server.toasts, QStringList{zk::tr(QStringLiteral("saved"))});
}

TEST(BankEditControllerTest, CodeCountryLogoAndSeqRulesBeforeTheSave) {
    namespace d = bank_catalogue_controller_test_detail;
    d::Console server;
    std::optional<bool> closed;
    // Bank 502 is a seeded German bank with a code and a logo, which the steps below depend on.
    BankEditController e(server.deps(), d::bankFrom(*server.bank(QStringLiteral("502"))), server.api(), QString());
    e.onDone = [&](bool changed) { closed = changed; };
    e.onInit();
    EXPECT_TRUE(e.hasLogo());

    // A code of another country is refused; moving the bank to it clears the error.
    e.setCountry(QStringLiteral("CN"));
    e.save();
    ASSERT_TRUE(spinUntil([&] { return e.tried().get(); }));
    EXPECT_EQ(e.codeError(), std::optional<QString>(zk::tr(QStringLiteral("bal_admin_bank_code_invalid"))));
    // The error is worked out from the current fields, so it goes away with the country change and
    // needs no second save.
    e.setCountry(QStringLiteral("DE"));
    EXPECT_EQ(e.codeError(), std::nullopt);
    e.setSeq(QStringLiteral("1073741825"));
    EXPECT_EQ(e.seqError(), std::optional<QString>(zk::tr(QStringLiteral("bal_admin_bank_seq_invalid"))));
    e.save();
    // Gives queued work a turn, so that a save wrongly sent would have reached the peer before the
    // check.
    QCoreApplication::processEvents();
    EXPECT_TRUE(server.console.bankSaves.isEmpty());

    // A failed upload toasts and keeps the logo; a good one is sent with the save.
    server.uploadGives = false;
    e.pickLogo();
    // Waits for the upload to be recorded and for the busy state to end, since the file is
    // recorded before the result comes back.
    ASSERT_TRUE(spinUntil([&] { return server.uploads.size() == 1 && !e.logoBusy().get(); }));
    EXPECT_EQ(server.failures, QStringList{zk::tr(QStringLiteral("bal_admin_bank_logo_upload_failed"))});
    EXPECT_EQ(e.newLogo().get(), std::nullopt);
    server.uploadGives = true;
    e.pickLogo();
    ASSERT_TRUE(spinUntil([&] { return server.uploads.size() == 2 && !e.logoBusy().get(); }));
    EXPECT_EQ(server.uploads[1].contentType(), QStringLiteral("image/png"));
    EXPECT_EQ(e.newLogo().get(), std::optional<QString>(server.uploadKey));
    EXPECT_FALSE(e.pickedBytes().get().isEmpty());

    // Replaces the refused order from above; with it the save would be stopped again.
    e.setSeq(QStringLiteral("7"));
    e.save();
    ASSERT_TRUE(spinUntil([&] { return closed.has_value(); }));
    EXPECT_TRUE(*closed);
    ASSERT_EQ(server.console.bankSaves.size(), 1);
    // The default "none" tells a missing key from an empty one.
    EXPECT_EQ(server.console.bankSaves[0].value("logo", std::string("none")), server.uploadKey.toStdString());
    EXPECT_EQ(server.console.bankSaves[0].value("seq", -1), 7);
    EXPECT_EQ(server.bank(QStringLiteral("502"))->value("logo", std::string()), server.uploadKey.toStdString());
}

// The order typed on the page stays as typed, an eleventh digit too: the save refuses it with its error
// and nothing is written, never a cut or a dropped number ("1,5" is no 15).
TEST(BankEditControllerTest, ATypedOrderStaysAsTypedAndIsRefused) {
    namespace d = bank_catalogue_controller_test_detail;
    d::Console server;
    BankEditController e(server.deps(), d::bankFrom(*server.bank(QStringLiteral("502"))), server.api(), QString());
    e.onInit();
    // The real view is used because the rule concerns what the text field lets through, not just
    // what the controller accepts.
    BankEditView view(e);
    for (const char* typed : {"1,5", "12345678901", "7a"}) {
        // Looked up again for each text, so no pointer is kept from one round to the next.
        auto* field = view.findChild<AppTextField*>(QStringLiteral("bal_bank_seq"));
        ASSERT_TRUE(field && field->lineEdit());
        // Clears the last round's text first; the new one then arrives as key presses, through
        // whatever the line edit does with typed input.
        field->controller().setText(QString());
        QTest::keyClicks(field->lineEdit(), QString::fromLatin1(typed));
        EXPECT_EQ(field->text(), QString::fromLatin1(typed));
        EXPECT_EQ(e.seq().get(), QString::fromLatin1(typed));
        e.save();
        ASSERT_TRUE(spinUntil([&] { return e.tried().get(); }));
        EXPECT_EQ(e.seqError(), std::optional<QString>(zk::tr(QStringLiteral("bal_admin_bank_seq_invalid")))) << typed;
    }
    QCoreApplication::processEvents();
    EXPECT_TRUE(server.console.bankSaves.isEmpty());
}

TEST(BankEditControllerTest, LogoKeyOnlyWhenChangedAndClearedLogoSendsEmpty) {
    namespace d = bank_catalogue_controller_test_detail;
    d::Console server;
    struct Case {
        bool clear;
        // nullopt means the "logo" key must be absent; an empty string means it must be sent and
        // be empty.
        std::optional<std::string> logo;
    };
    // Both cases share one server and read bank 502 afresh. The first save sends no logo, so the
    // stored one is still there for the second case to clear.
    for (const Case& k : {Case{false, std::nullopt}, Case{true, std::string()}}) {
        // Emptied so that the count of one and the index 0 below refer to this round's save.
        server.console.bankSaves.clear();
        std::optional<bool> closed;
        BankEditController e(server.deps(), d::bankFrom(*server.bank(QStringLiteral("502"))), server.api(), QString());
        e.onDone = [&](bool changed) { closed = changed; };
        e.onInit();
        e.setName(QStringLiteral("Nordbank AG"));
        if (k.clear) {
            e.clearLogo();
            EXPECT_FALSE(e.hasLogo());
        }
        e.save();
        ASSERT_TRUE(spinUntil([&] { return closed.has_value(); }));
        ASSERT_EQ(server.console.bankSaves.size(), 1);
        const Json& sent = server.console.bankSaves[0];
        EXPECT_EQ(sent.contains("logo"), k.logo.has_value());
        if (k.logo) {
            EXPECT_EQ(sent["logo"], *k.logo);
        }
    }
    // The default "x" would show if the key were missing, so this proves that an empty logo was
    // stored.
    EXPECT_EQ(server.bank(QStringLiteral("502"))->value("logo", std::string("x")), "");
}

TEST(BankEditControllerTest, SwitchingOffIsAtOnceAndLeavingAsksOnlyWithEdits) {
    namespace d = bank_catalogue_controller_test_detail;
    d::Console server;
    std::optional<bool> closed;
    BankEditController e(server.deps(), d::bankFrom(*server.bank(QStringLiteral("501"))), server.api(), QString());
    e.onDone = [&](bool changed) { closed = changed; };
    e.onInit();

    // A left verification changes nothing.
    server.leaveStepUp = true;
    e.toggle(false);
    ASSERT_TRUE(spinUntil([&] { return !e.switching().get(); }));
    // The switch shows the stored state, so it stays on until a write is done.
    EXPECT_TRUE(e.on().get());
    EXPECT_FALSE(e.changed());
    server.leaveStepUp = false;
    e.toggle(false);
    ASSERT_TRUE(spinUntil([&] { return !e.on().get(); }));
    // Holds one entry: the attempt that was left wrote nothing.
    EXPECT_EQ(server.console.bankStates, QList<Json>{Json({{"bankid", "501"}, {"state", 0}})});
    EXPECT_EQ(server.bank(QStringLiteral("501"))->value("state", -1), 0);
    // The switch is written at once, so it does not count as an unsaved edit. It does count as a
    // change, which is why leaving below reports true.
    EXPECT_FALSE(e.dirty().get());

    // No edits: leaves at once, telling the list something changed.
    e.leave();
    ASSERT_TRUE(spinUntil([&] { return closed.has_value(); }));
    EXPECT_TRUE(*closed);
    EXPECT_EQ(server.asked, 0);

    // The same controller is used again after it reported its end; onDone here only records the
    // value and destroys nothing.
    closed.reset();
    e.pickLogo();
    ASSERT_TRUE(spinUntil([&] { return e.dirty().get() && !e.logoBusy().get(); }));
    e.leave();
    // The picked logo is an unsaved edit, so leaving asks. discard is still false, so the page has
    // to stay open.
    ASSERT_TRUE(spinUntil([&] { return server.asked == 1; }));
    // Lets a wrong close come through before closed is checked.
    QCoreApplication::processEvents();
    EXPECT_FALSE(closed.has_value());
    server.discard = true;
    e.leave();
    ASSERT_TRUE(spinUntil([&] { return closed.has_value(); }));
    // The discarded logo was uploaded but never sent with a save.
    EXPECT_TRUE(server.console.bankSaves.isEmpty());
}

TEST(BankEditControllerTest, AWriteWithNoAnswerClosesThePageForTheCatalogueToShowIt) {
    namespace d = bank_catalogue_controller_test_detail;
    for (const bool toggle : {false, true}) {
        SCOPED_TRACE(toggle ? "switch" : "save");
        d::Console server;
        // The peer stores the write and the caller gets an unknown outcome, for the save and for
        // the switch alike.
        server.loseAnswer = true;
        std::optional<bool> closed;
        BankEditController e(server.deps(), d::bankFrom(*server.bank(QStringLiteral("501"))), server.api(), QString());
        e.onDone = [&](bool changed) { closed = changed; };
        e.onInit();
        if (toggle) {
            e.toggle(false);
        } else {
            e.setName(QStringLiteral("Nordbank AG"));
            e.save();
        }
        ASSERT_TRUE(spinUntil([&] { return closed.has_value(); }));
        // Reports a change because the write may have been made; the list then has a reason to
        // load again and show what is stored.
        EXPECT_TRUE(*closed);
        EXPECT_TRUE(e.changed());
        // Not shown as done: no "saved", the switch as it was, the edit not taken as stored.
        EXPECT_TRUE(server.toasts.isEmpty());
        EXPECT_TRUE(e.on().get());
        // The typed name stays an unsaved edit after the save, while the switch leaves no edit
        // behind: true for the save, false for the switch.
        EXPECT_EQ(e.dirty().get(), !toggle);
        // The peer has the write in either case, so the unknown outcome concerns the answer alone.
        EXPECT_EQ(server.console.bankStates.size(), toggle ? 1 : 0);
        EXPECT_EQ(server.console.bankSaves.size(), toggle ? 0 : 1);
    }
}

}  // namespace zk::test

// The catalogue entry editor as other consoles open it in the composed app:
// an entry opened through the library's pages, its title changed and saved
// through the real step-up dialog, is what the merchants' catalogue search
// then finds, and the opener hears that the visit wrote. Back with the edit
// unsaved asks first. A picture picked from disk uploads through the
// merchants' upload path into the platform's media, is saved with the entry
// and, on the next visit, shows signed for staff as it was uploaded.
#include "app/startup/app_extensions.h"
#include "app/startup/step_up_answer.h"
#include "app/startup/ui/app_composition.h"
#include "app/startup/ui/register_shop_library_editor_ui.h"
#include "core/keep_captures.h"
#include "peer/admin_peer.h"
#include "peer/auth_peer.h"
#include "peer/file_peer.h"
#include "peer/object_store.h"
#include "peer/shop_library_admin_peer.h"
#include "platform/platform_pc.h"
#include "services/shop/media/ui/shop_media_image.h"
#include "services/staff/shop_admin/shop_library_pages.h"
#include "support/composed_app_test.h"
#include "support/path_picker.h"
#include "support/test_util.h"
#include "widgets/kit_ports.h"
#include "widgets/ui/app_block_editor.h"
#include "widgets/ui/app_country_field.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/overlay/overlay_host.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QToolButton>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>

namespace zk {
namespace shop_library_editor_wiring_test {

// Drives the editor from outside with widget names, clicks and keys, and checks the outcome in the
// peers' own stores. In the first fixture a visit is a coroutine that stays suspended while the
// page is open and fills an optional when it ends, so an empty optional means the editor has not
// returned. The second fixture leaves the composed app out: it points the kit's overlay port at a
// host on its own window, opens the reference-price sheet there and keeps the sheet's answer.
// Widgets may be replaced when a page or its rows are redrawn, so the tests look them up again by
// name after such a change.
constexpr const char* kStaffSn = "10001";

class ShopLibraryEditorWiringTest : public test::ComposedAppTest {
protected:
    void installPeer() override {
        kex.setSessionSn(QString::fromLatin1(kStaffSn));
        auth.attachSealed(peer);
        admin.install(peer);
        library.install(peer);
        // A failed assertion returns from installPeer alone, so the uploads are then not
        // connected; the tests look at HasFatalFailure() after composing for such cases.
        ASSERT_TRUE(objects.listen(0));
        library.acceptUploads(&files);
    }
    void shot(const QString& name) {
        if (qEnvironmentVariable("ZK_TEST_SHOTS").isEmpty()) return;
        // A few rounds of the event loop let queued layout and paint work, and what that queues in
        // turn, run before the window is grabbed.
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        window->grab().save(test::shotPath(name));
    }
    // The form scrolled to a card.
    void showCard(const QString& card) {
        QScrollArea* form = shown<QScrollArea>(QStringLiteral("shoplib_cat_form"), 0);
        QWidget* w = form ? form->findChild<QWidget*>(card) : nullptr;
        // The 40 pixels keep a strip above the card in view: a card at y 600 scrolls to 560. For a
        // card at y 20 the value would be -20, which the scroll bar limits to its own minimum.
        if (w) form->verticalScrollBar()->setValue(w->mapTo(form->widget(), QPoint(0, 0)).y() - 40);
    }
    // Each card of the editor scrolled into view, when pictures are asked for.
    void cardShots() {
        if (qEnvironmentVariable("ZK_TEST_SHOTS").isEmpty()) return;
        auto* form = window->findChild<QScrollArea*>(QStringLiteral("shoplib_cat_form"));
        if (!form) return;
        for (const char* card : {"shoplib_cat_source", "shoplib_cat_content", "shoplib_cat_media", "shoplib_cat_specs",
                                 "shoplib_cat_refs", "shoplib_cat_desc", "shoplib_cat_state"}) {
            QWidget* w = form->findChild<QWidget*>(QString::fromLatin1(card));
            if (!w) continue;
            form->verticalScrollBar()->setValue(w->mapTo(form->widget(), QPoint(0, 0)).y() - 40);
            // The prefix "shoplib_cat_" is 12 characters long, so "shoplib_cat_media" gives the
            // picture name "editor-media". A card name with another prefix would be cut in the
            // wrong place.
            shot(QStringLiteral("editor-") + QString::fromLatin1(card).mid(12));
        }
        // Returns the form to its top, as the test goes on with the title field after the
        // pictures.
        form->verticalScrollBar()->setValue(0);
    }
    // Looks through the window's bags for the one that is a ShopLibraryPages, and gives null when
    // there is none. The pointer is borrowed: the bag stays owned by the unique_ptr in
    // AppExtensions.
    ShopLibraryPages* pages() {
        for (const std::unique_ptr<ExtensionBag>& bag : find<AppExtensions>().windowBags)
            if (auto* p = dynamic_cast<ShopLibraryPages*>(bag.get())) return p;
        return nullptr;
    }
    // Asks the peer's catalogue directly and not through the app, so a hit means that the saved
    // title has reached the peer's store, whatever the editor itself displays.
    QStringList merchantsFind(const QString& keyword) {
        QStringList ids;
        for (const peer::CatalogPeer::Entry* e : shop.catalog.find(Json{{"keyword", toStd(keyword)}})) ids << e->catalogid;
        return ids;
    }

    // A visit to the entry through the library's pages; wrote is set when it ends.
    static QCoro::Task<> visit(ShopLibraryPages* p, QString catalogid, std::optional<bool>* wrote) {
        *wrote = co_await p->openCatalogEditor(std::move(catalogid), nullptr, {}, {}, false);
    }
    // The assertions in here end this helper but not the test that called it, so a caller has to
    // check for a fatal failure before it waits for the visit to end.
    void back() {
        QWidget* page = shown<QWidget>(QStringLiteral("shoplib_cat_page"), 5000);
        ASSERT_NE(page, nullptr);
        auto* b = page->findChild<QWidget*>(QStringLiteral("appbar_back"));
        ASSERT_NE(b, nullptr);
        QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
    }

    QTemporaryDir pictures;
    // Shared with the platform's hooks, which lets a test set the path on it after the hooks are
    // in place.
    std::shared_ptr<test::PathPicker> picker = std::make_shared<test::PathPicker>();
    peer::ObjectStore objects;
    // Built on peer and objects, so objects has to be declared above it.
    peer::FilePeer files{peer, objects};
    peer::AuthPeer auth{[] { return QDateTime::currentMSecsSinceEpoch(); }};
    peer::AdminPeer admin;
    // Holds the addresses of admin and auth, which therefore come first in the declarations and
    // are destroyed after it. Unlike a peer built with a null auth, this one has an auth peer
    // behind it for the step-up on a save.
    peer::ShopLibraryAdminPeer library{&admin, &auth, &shop.catalog, &shop.clones, &shop.media};
};

TEST_F(ShopLibraryEditorWiringTest, AnEntryOpenedThroughTheLibraryPagesSavedIsWhatMerchantsFind) {
    admin.setStaff(QString::fromLatin1(kStaffSn), {}, {peer::AdminPeer::kStaffRole});
    composeSignedInWithRoles(QString::fromLatin1(kStaffSn), {peer::AdminPeer::kStaffRole});
    if (HasFatalFailure()) return;
    window->resize(480, 1000);
    ShopLibraryPages* bag = pages();
    // Both the bag and the function in it are checked, since calling an empty std::function would
    // throw instead of failing the test cleanly.
    ASSERT_TRUE(bag && bag->openCatalogEditor);
    const peer::CatalogPeer::Entry& entry = shop.catalog.entries().first();
    // The id is copied out of the entry, as it is used long after the save has changed the
    // catalogue.
    const QString id = entry.catalogid;
    // The title field's object name ends in the language, so the test has to choose one that the
    // entry has: an entry with a zh title is edited in "shoplib_cat_title_zh", others in
    // "shoplib_cat_title_en".
    const QString lang = entry.title.contains("zh") ? QStringLiteral("zh") : QStringLiteral("en");

    std::optional<bool> wrote;
    // This local lambda hides the fixture's visit() of the same name. It captures nothing: its
    // arguments are copied into the coroutine's frame, so they last across the suspension, while
    // wrote is reached by pointer and has to outlive the visit.
    auto visit = [](ShopLibraryPages* p, QString catalogid, std::optional<bool>* out) -> QCoro::Task<> {
        *out = co_await p->openCatalogEditor(std::move(catalogid), nullptr, {}, {}, false);
    };
    // A QCoro task starts at once and runs to its first suspension, so the editor is already
    // opening when this line returns.
    QCoro::Task<> running = visit(bag, id, &wrote);

    auto* field = shown<AppTextField>(QStringLiteral("shoplib_cat_title_") + lang, 15000);
    ASSERT_NE(field, nullptr);
    cardShots();
    field = shown<AppTextField>(QStringLiteral("shoplib_cat_title_") + lang, 5000);  // drawn again meanwhile
    ASSERT_NE(field, nullptr);
    auto* edit = field->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    // Selecting all makes the first key typed replace the stored title; without it the new text
    // would be added to the old.
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("Durian cendol tub"));
    // Back with the edit asks first; cancelling keeps the page and the edit.
    QWidget* editing = shown<QWidget>(QStringLiteral("shoplib_cat_page"), 5000);
    ASSERT_NE(editing, nullptr);
    auto* leave = editing->findChild<QWidget*>(QStringLiteral("appbar_back"));
    ASSERT_NE(leave, nullptr);
    QTest::mouseClick(leave, Qt::LeftButton, {}, leave->rect().center());
    auto* stay = enabled<QPushButton>(QStringLiteral("confirm_dialog_cancel"), 5000);
    ASSERT_NE(stay, nullptr);
    stay->click();
    // The dialog has to be gone before the next check, or an answer still under way could be taken
    // for a page that stayed. With the cancel handled, an empty wrote means the visit goes on.
    ASSERT_TRUE(test::spinUntil([this] { return shown<QPushButton>(QStringLiteral("confirm_dialog_cancel"), 0) == nullptr; }, 5000));
    EXPECT_FALSE(wrote.has_value());
    auto* save = enabled<QPushButton>(QStringLiteral("shoplib_cat_save"), 5000);
    ASSERT_NE(save, nullptr);
    save->click();
    test::answerStepUpCode(QString::fromLatin1(peer::AuthPeer::kDemoCode));
    // The count has to be exactly one: a save sent twice would move past 1, and one stopped at the
    // step-up would stay at 0.
    ASSERT_TRUE(test::spinUntil([this] { return library.writes(QStringLiteral("/admin/shop/catalog/save")) == 1; }, 15000));
    // The search uses "durian cendol" for the typed "Durian cendol tub", so it also needs the peer
    // to match part of a title without regard to case.
    ASSERT_TRUE(test::spinUntil([this, id] { return merchantsFind(QStringLiteral("durian cendol")).contains(id); }, 15000));

    // Back without further edits: no question, and the opener hears the visit wrote.
    ASSERT_NE(enabled<QPushButton>(QStringLiteral("shoplib_cat_save"), 15000), nullptr);
    QWidget* page = shown<QWidget>(QStringLiteral("shoplib_cat_page"), 5000);
    ASSERT_NE(page, nullptr);
    auto* back = page->findChild<QWidget*>(QStringLiteral("appbar_back"));
    ASSERT_NE(back, nullptr);
    QTest::mouseClick(back, Qt::LeftButton, {}, back->rect().center());
    // The optional is filled when the editor's coroutine resumes, which happens in a later turn of
    // the event loop and not inside the click.
    ASSERT_TRUE(test::spinUntil([&wrote] { return wrote.has_value(); }, 15000));
    EXPECT_TRUE(*wrote);
}

TEST_F(ShopLibraryEditorWiringTest, APicturePickedFromDiskUploadsIsSavedAndShowsOnTheNextVisit) {
    admin.setStaff(QString::fromLatin1(kStaffSn), {}, {peer::AdminPeer::kStaffRole});
    composeSignedInWithRoles(QString::fromLatin1(kStaffSn), {peer::AdminPeer::kStaffRole});
    if (HasFatalFailure()) return;
    window->resize(480, 1000);
    // The hooks give the platform the test's picker, a text function that returns its key
    // unchanged and a callback that ignores its message.
    find<PlatformPC>().setFilePickerHooks(picker, [](const QString& k, const QMap<QString, QString>&) { return k; },
                                          [](const QString&) {});
    // One flat colour lets the last check read a single pixel. Qt::darkGreen is red 0, green 128,
    // blue 0, the values compared there.
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    // The file lies in the fixture's temporary directory, which is removed with the fixture. Its
    // .png suffix also selects the format that QImage::save writes.
    picker->path = pictures.filePath(QStringLiteral("jar.png"));
    ASSERT_TRUE(image.save(picker->path));
    ShopLibraryPages* bag = pages();
    ASSERT_TRUE(bag && bag->openCatalogEditor);
    const QString id = shop.catalog.entries().first().catalogid;

    std::optional<bool> wrote;
    QCoro::Task<> first = visit(bag, id, &wrote);
    // Counted before the add button is clicked, so files already at the peer do not matter: with 3
    // there, the upload has to bring the number to 5.
    const int filesBefore = int(files.files().size());
    auto* add = enabled<QToolButton>(QStringLiteral("shop_media_add_img"), 15000);
    ASSERT_NE(add, nullptr);
    add->click();
    // A thumbnail and the picture, both scoped to the platform.
    ASSERT_TRUE(test::spinUntil([&] { return int(files.files().size()) == filesBefore + 2; }, 15000));
    QString uploaded;
    // The stored file is found by the name "image.jpg", although the one on disk is jar.png.
    // Waiting for committed matters, as the file count alone does not tell that the upload was
    // completed.
    ASSERT_TRUE(test::spinUntil([&] {
        for (const peer::PeerFile& f : files.files())
            if (f.committed && f.name == QLatin1String("image.jpg")) uploaded = f.filekey;
        return !uploaded.isEmpty();
    }, 15000));
    // A scope without a merchantid yields the empty Json given as the default, which keeps the
    // lookup itself from failing on the absent key.
    EXPECT_EQ(jsonText(files.files().value(uploaded).scope.value("merchantid", Json())), QStringLiteral("0"));
    // The tile's progress goes once the upload has answered.
    ASSERT_TRUE(test::spinUntil([this] {
        // A missing grid counts as not ready. Otherwise a moment in a redraw with no progress
        // widget at all would pass for a finished upload.
        if (!shown<QWidget>(QStringLiteral("shoplib_cat_media_grid"), 0)) return false;
        for (AppBlockProgress* p : window->findChildren<AppBlockProgress*>())
            if (p->isVisible()) return false;
        return true;
    }, 15000));
    showCard(QStringLiteral("shoplib_cat_media"));
    shot(QStringLiteral("editor-media-uploaded"));

    auto* save = enabled<QPushButton>(QStringLiteral("shoplib_cat_save"), 15000);
    ASSERT_NE(save, nullptr);
    save->click();
    test::answerStepUpCode(QString::fromLatin1(peer::AuthPeer::kDemoCode));
    ASSERT_TRUE(test::spinUntil([this] { return library.writes(QStringLiteral("/admin/shop/catalog/save")) == 1; }, 15000));
    const Json saved = library.bodies.value(QStringLiteral("/admin/shop/catalog/save")).last();
    // The key is searched for in the text of the whole document, so the check does not depend on
    // which field holds the picture; the media part is printed on failure.
    ASSERT_TRUE(saved["doc"].dump().find(toStd(uploaded)) != std::string::npos) << saved["doc"]["media"].dump();
    ASSERT_NE(enabled<QPushButton>(QStringLiteral("shoplib_cat_save"), 15000), nullptr);  // reloaded
    back();
    // back() is called bare above, so its fatal failures are picked up here; going on would spend
    // the full wait on a visit that nobody ended.
    if (HasFatalFailure()) return;
    ASSERT_TRUE(test::spinUntil([&wrote] { return wrote.has_value(); }, 15000));
    EXPECT_TRUE(*wrote);

    // The next visit shows the stored picture, signed through the library's staff path.
    wrote.reset();
    // Uses the same wrote as the first visit. The reset before it is needed, or the wait at the
    // end would be met by the first visit's answer.
    QCoro::Task<> second = visit(bag, id, &wrote);
    ShopMediaImage* tile = nullptr;
    ASSERT_TRUE(test::spinUntil([&] {
        // Cleared on each pass, because widgets found in the pass before may have been deleted by
        // a redraw. After the wait, tile comes from the pass that succeeded.
        tile = nullptr;
        for (ShopMediaImage* img : window->findChildren<ShopMediaImage*>())
            if (img->isVisible() && img->args().media && img->args().media->k == uploaded) tile = img;
        return tile && tile->state() == ShopMediaImage::State::shown;
    }, 15000)) << "the uploaded picture does not show";
    // The picture as uploaded, not art the server drew for its key.
    const QColor centre = tile->grab().toImage().pixelColor(tile->width() / 2, tile->height() / 2);
    // The three channel differences are added up and may reach 12, which leaves room for small
    // shifts from encoding and scaling: (2, 126, 3) gives 2 + 2 + 3 = 7 and passes, (10, 120, 0)
    // gives 18 and fails.
    EXPECT_LE(std::abs(centre.red() - 0) + std::abs(centre.green() - 128) + std::abs(centre.blue() - 0), 12)
        << centre.name().toStdString();
    showCard(QStringLiteral("shoplib_cat_media"));
    shot(QStringLiteral("editor-media-reopened"));
    ASSERT_NO_FATAL_FAILURE(back());
    // The visit is ended before the test returns, since its coroutine writes through a pointer to
    // wrote, a local of this test.
    ASSERT_TRUE(test::spinUntil([&wrote] { return wrote.has_value(); }, 15000));
}

// A SKU's reference-price sheet on a window of its own, as the editor opens it.
class ShopSkuRefSheetTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.resize(420, 820);
        // The port is shared by the whole process, so the earlier host is remembered for TearDown
        // to put back.
        before = kitPorts().overlay.get();
        kitPorts().overlay = &host;  // where the kit's sheets open
        window.show();
    }
    // Runs before the members are destroyed, so the port no longer points at host when host goes
    // away.
    void TearDown() override { kitPorts().overlay = before; }

    QCoro::Task<> open(ShopRefPrices stored) {
        // A lambda coroutine's captures live in the lambda object and not in the coroutine's
        // frame. This lambda would be gone once open() returns with the sheet still up, so
        // keepCaptures has to hold the captures for as long as the coroutine runs.
        auto run = keepCaptures([this, stored]() -> QCoro::Task<> {
            auto sheet = register_shop_library_editor_ui_detail::editSkuRefs(QStringLiteral("Red / L"), stored);
            got = co_await sheet;
        });
        return run();
    }
    // Rows drawn away are hidden at once and go later: only what shows counts.
    QWidget* find(const QString& name) {
        for (QWidget* w : window.findChildren<QWidget*>(name))
            if (w->isVisible()) return w;
        return nullptr;
    }
    // Tells two cases apart: nullopt when no such row is visible, and an empty string when the row
    // is there without a currency.
    std::optional<QString> curText(int i) {
        auto* f = qobject_cast<AppFiatField*>(find(QStringLiteral("shoplib_sku_ref_cur_") + QString::number(i)));
        return f ? std::optional<QString>(f->text()) : std::nullopt;
    }
    AppTextField* amount(int i) {
        // The object name belongs to the inner input, while the error is kept by the AppTextField
        // around it, so the search climbs the parents until it meets one. A row that is not
        // visible gives null.
        for (QWidget* w = find(QStringLiteral("shoplib_sku_ref_amount_") + QString::number(i)); w; w = w->parentWidget())
            if (auto* field = qobject_cast<AppTextField*>(w)) return field;
        return nullptr;
    }
    void type(int i, const QString& text) {
        auto* edit = qobject_cast<QLineEdit*>(find(QStringLiteral("shoplib_sku_ref_amount_") + QString::number(i)));
        ASSERT_NE(edit, nullptr) << i;
        edit->setFocus();
        // The typed text replaces what is there. An empty text sends no keys and leaves the old
        // amount selected, so a caller that wants the field empty has to press Backspace
        // afterwards.
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    void tap(const QString& name) {
        auto* b = qobject_cast<QAbstractButton*>(find(name));
        ASSERT_NE(b, nullptr) << name.toStdString();
        // click() does nothing on a disabled button, so a tap that should have an effect is
        // followed by a wait for it.
        b->click();
    }
    // The first-error line's text, none while it is hidden.
    std::optional<QString> firstError() {
        auto* l = qobject_cast<QLabel*>(find(QStringLiteral("shoplib_sku_ref_err")));
        return l ? std::optional<QString>(l->text()) : std::nullopt;
    }
    // n counts rows from 1 while the object names count from 0: an error in
    // "shoplib_sku_ref_amount_1" is announced as row 2.
    static QString rowError(int n, const char* key) {
        return zk::tr(QStringLiteral("shoplib_ref_err_row"),
                      {{QStringLiteral("n"), QString::number(n)}, {QStringLiteral("e"), zk::tr(QString::fromLatin1(key))}});
    }

    QWidget window;
    // Built on window, which has to be declared before it.
    OverlayHost host{&window};
    OverlayHost* before = nullptr;
    // The outer optional is empty while the sheet is open; the inner one is the sheet's own
    // answer, which can itself be empty. A plain optional could not tell an open sheet from one
    // that closed without prices.
    std::optional<std::optional<ShopRefPrices>> got;
};

// A stored code of any currency shows, a row is deleted and one added; the
// added row without a currency holds the confirm back with its own error until
// it goes, and the rows left are what is confirmed.
TEST_F(ShopSkuRefSheetTest, RowsAreDeletedAndAddedAndAnyStoredCurrencyShows) {
    QCoro::Task<> running = open({{QStringLiteral("BND"), QStringLiteral("100")}, {QStringLiteral("MYR"), QStringLiteral("250")}});
    ASSERT_TRUE(test::spinUntil([&] { return find(QStringLiteral("shoplib_sku_ref_cur_1")) != nullptr; }));
    EXPECT_EQ(curText(0), QStringLiteral("BND"));
    EXPECT_EQ(curText(1), QStringLiteral("MYR"));
    EXPECT_FALSE(firstError()) << "nothing is checked before a change";

    ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("shoplib_sku_ref_del_0")));
    // The rows are drawn again: MYR moves up and a second row is gone.
    ASSERT_TRUE(test::spinUntil([&] {
        return curText(0) == QStringLiteral("MYR") && !find(QStringLiteral("shoplib_sku_ref_cur_1")) &&
               find(QStringLiteral("shoplib_sku_ref_add"));
    }));

    ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("shoplib_sku_ref_add")));
    ASSERT_TRUE(test::spinUntil([&] { return amount(1) != nullptr; }));
    EXPECT_EQ(curText(1), QString());  // MYR is taken: the new row starts without a currency
    // Asserted and not just expected, as the next line dereferences the optional.
    ASSERT_TRUE(amount(1)->shownError());
    EXPECT_EQ(*amount(1)->shownError(), zk::tr(QStringLiteral("shoplib_ref_err_currency")));
    EXPECT_FALSE(amount(0)->shownError());
    EXPECT_EQ(firstError(), rowError(2, "shoplib_ref_err_currency"));

    ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("shoplib_sku_ref_ok")));
    // The confirm is answered by a notice in the sheet, and got is read once that notice is up.
    // Read right after the tap, an empty got would prove nothing.
    ASSERT_TRUE(test::spinUntil([&] { return find(QStringLiteral("shoplib_sku_ref_blocked")) != nullptr; }));
    EXPECT_FALSE(got) << "the sheet stays open over the row in error";

    ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("shoplib_sku_ref_del_1")));
    ASSERT_TRUE(test::spinUntil([&] { return !find(QStringLiteral("shoplib_sku_ref_cur_1")); }));
    EXPECT_FALSE(find(QStringLiteral("shoplib_sku_ref_blocked"))) << "the rows left pass";
    EXPECT_FALSE(firstError());
    ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("shoplib_sku_ref_ok")));
    ASSERT_TRUE(test::spinUntil([&] { return got.has_value(); }));
    // Prices go in as stored minor units and come out as amount text: MYR 250 is confirmed as
    // "2.50".
    EXPECT_EQ(*got, std::optional<ShopRefPrices>(ShopRefPrices{{"MYR", "2.50"}}));
}

// Each row carries its currency in the amount's label and its own error as
// typed; the line under the rows names the first row in error.
TEST_F(ShopSkuRefSheetTest, EachRowShowsItsOwnErrorAndTheLineNamesTheFirst) {
    // The two MYR rows clash on purpose: the later one carries the currency error, and the first
    // MYR row stays free of errors throughout.
    QCoro::Task<> running = open({{QStringLiteral("JPY"), QStringLiteral("5")},
                                  {QStringLiteral("MYR"), QStringLiteral("250")},
                                  {QStringLiteral("MYR"), QStringLiteral("300")}});
    ASSERT_TRUE(test::spinUntil([&] { return amount(2) != nullptr; }));
    for (const auto& [i, cur] : {std::pair{0, "JPY"}, {1, "MYR"}, {2, "MYR"}}) {
        auto* label = amount(i)->findChild<QLabel*>(QStringLiteral("app_text_field_label"));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), zk::tr(QStringLiteral("shoplib_sku_ref")) + QStringLiteral(" (") + QString::fromLatin1(cur) +
                                     QLatin1Char(')'));
    }

    // An empty own0, own1 or own2 means that the row must show no error at all.
    struct Typed {
        QString jpy;
        std::optional<QString> first;           // the line under the rows
        std::optional<QString> own0, own1, own2;  // each row's error
    };
    const QString amountErr = zk::tr(QStringLiteral("shoplib_ref_err_amount"));
    const QString currencyErr = zk::tr(QStringLiteral("shoplib_ref_err_currency"));
    // JPY has no decimals, so "10.5" is an amount error and the line names row 1. With "10" that
    // row passes and the line moves on to row 3, the repeated MYR. An emptied amount brings row 1
    // back to the front.
    for (const Typed& t : {Typed{QStringLiteral("10.5"), rowError(1, "shoplib_ref_err_amount"), amountErr, {}, currencyErr},
                           Typed{QStringLiteral("10"), rowError(3, "shoplib_ref_err_currency"), {}, {}, currencyErr},
                           Typed{QString(), rowError(1, "shoplib_ref_err_amount"), amountErr, {}, currencyErr}}) {
        ASSERT_NO_FATAL_FAILURE(type(0, t.jpy));
        if (t.jpy.isEmpty()) QTest::keyClick(qobject_cast<QLineEdit*>(amount(0)->input()), Qt::Key_Backspace);
        // Read without a wait, so the errors have to be updated while the key events are handled.
        EXPECT_EQ(firstError(), t.first) << t.jpy.toStdString();
        EXPECT_EQ(amount(0)->shownError(), t.own0) << t.jpy.toStdString();
        EXPECT_EQ(amount(1)->shownError(), t.own1) << t.jpy.toStdString();
        EXPECT_EQ(amount(2)->shownError(), t.own2) << "the second MYR row";
    }
    if (!qEnvironmentVariable("ZK_TEST_SHOTS").isEmpty()) {
        QCoreApplication::sendPostedEvents();
        window.grab().save(test::shotPath(QStringLiteral("shop-lib-sku-ref-errors")));
    }

    // A grouped amount is accepted and handed back as typed, "1,200", as the final comparison
    // shows.
    ASSERT_NO_FATAL_FAILURE(type(0, QStringLiteral("1,200")));
    // Removing the repeated MYR row clears the last error, and the confirm then goes through.
    ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("shoplib_sku_ref_del_2")));
    ASSERT_TRUE(test::spinUntil([&] { return !find(QStringLiteral("shoplib_sku_ref_cur_2")); }));
    EXPECT_FALSE(firstError());
    ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("shoplib_sku_ref_ok")));
    ASSERT_TRUE(test::spinUntil([&] { return got.has_value(); }));
    EXPECT_EQ(*got, std::optional<ShopRefPrices>(ShopRefPrices{{"JPY", "1,200"}, {"MYR", "2.50"}}));
}

}  // namespace shop_library_editor_wiring_test
}  // namespace zk

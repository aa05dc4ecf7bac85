// The small shop components: the quantity stepper and field, the price and
// amount texts, the category icon and the system page's no-image switch.
#include "services/shop/kit/ui/shop_category_icon.h"
#include "services/shop/media/ui/shop_no_image_tile.h"
#include "services/shop/kit/ui/shop_price_text.h"
#include "services/shop/cart/ui/shop_qty_stepper.h"

#include "core/kv_box.h"
#include "support/test_util.h"
#include "widgets/ui/app_switch.h"
#include "widgets/ui/app_text_field.h"

#include <QBuffer>
#include <QLineEdit>
#include <QtTest/QTest>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

namespace zk {
namespace shop_parts_test {

// The callbacks capture this, so an instance has to stay where it was built; moving it would leave
// them writing to the old object.
struct Stepper {
    explicit Stepper(ShopStepperKind kind, ShopQtyRule rule = {}, QString value = "1", bool withRemove = false) {
        ShopQtyStepperArgs a;
        a.value = std::move(value);
        a.kind = kind;
        a.rule = std::move(rule);
        a.keyPrefix = "q_";
        a.onChanged = [this](const QString& v) { changes << v; };
        // Leaving the remove handler out is a case of its own: at the minimum, the direct kind
        // then reports "0" through onChanged instead of asking for removal.
        if (withRemove) a.onRemove = [this] { ++removed; };
        w = std::make_unique<ShopQtyStepper>(std::move(a));
    }
    // Buttons are found by object name, which is keyPrefix plus the part's name, so button("plus")
    // looks for "q_plus". A name that matches nothing gives null.
    QToolButton* button(const char* key) const { return w->findChild<QToolButton*>(QString("q_") + key); }
    std::unique_ptr<ShopQtyStepper> w;
    QStringList changes;
    int removed = 0;
};

TEST(ShopQtyStepperTest, KindsDecideWhatMinusDoesAtTheMinimum) {
    Stepper s(ShopStepperKind::stepper, {}, "3");
    s.button("plus")->click();
    EXPECT_EQ(s.changes, QStringList({"4"}));
    // Setting the value from outside reports nothing: the change list still has its single "4"
    // after this call and the click below.
    s.w->setValue("1");
    EXPECT_FALSE(s.button("minus")->isEnabled());
    // Qt ignores click() on a disabled button, so this shows that minus at the minimum reports
    // nothing.
    s.button("minus")->click();
    EXPECT_EQ(s.changes.size(), 1);

    // The direct kind keeps minus alive at the minimum. With a remove handler the click goes
    // there; without one it comes out as a change to "0".
    Stepper direct(ShopStepperKind::direct, {}, "1", true);
    direct.button("minus")->click();
    EXPECT_EQ(direct.removed, 1);
    Stepper silent(ShopStepperKind::direct, {}, "1");
    silent.button("minus")->click();
    EXPECT_EQ(silent.changes, QStringList({"0"}));

    ShopQtyRule two;
    two.min = "2";
    // Zero lies below the minimum of 2 and stands for nothing chosen yet, so the first plus goes
    // straight to 2 rather than to 1.
    Stepper zero(ShopStepperKind::qty, two, "0");
    // isHidden reads the widget's own hidden flag. isVisible would be false for each button here,
    // because the stepper itself is never shown.
    EXPECT_TRUE(zero.button("minus")->isHidden()) << "a zero quantity shows the plus button alone";
    EXPECT_TRUE(zero.button("num")->isHidden());
    zero.button("plus")->click();
    EXPECT_EQ(zero.changes, QStringList({"2"}));

    ShopQtyRule five;
    five.max = "5";
    // A starting value of 9 is cut to the maximum of 5, which also leaves plus nothing to add.
    Stepper capped(ShopStepperKind::stepper, five, "9");
    EXPECT_EQ(capped.w->display(), "5");
    EXPECT_FALSE(capped.button("plus")->isEnabled());
}

TEST(ShopQtyStepperTest, ARuleFinerThanItsScaleStartsAtTheScalesGrainWithALivePlus) {
    // The scale stays at its default, which shows whole numbers. Minimum and step of 0.5 are
    // therefore both raised to 1, so the stepper starts at 1 and plus gives 2. Rounded down, both
    // would be 0 and plus could not move.
    ShopQtyRule half;
    half.min = "0.5";
    half.step = "0.5";
    Stepper s(ShopStepperKind::stepper, half, "0.5");
    EXPECT_EQ(s.w->display(), "1") << "never 0";
    ASSERT_TRUE(s.button("plus")->isEnabled());
    EXPECT_FALSE(s.button("minus")->isEnabled());
    s.button("plus")->click();
    EXPECT_EQ(s.changes, QStringList({"2"}));

    // Minus compares with the raised minimum of 1. Against the rule's raw 0.5 the value 1 would
    // still count as above the minimum, and the line would not be removed.
    Stepper cart(ShopStepperKind::direct, half, "1", true);
    cart.button("minus")->click();
    EXPECT_EQ(cart.removed, 1) << "at the raised minimum, minus removes the line";
}

TEST(ShopQtyStepperTest, TypingKeepsToTheGridAndIsDroppedWhenDisabled) {
    // The grid counts from the minimum in quarter steps: 0.50, 0.75, 1.00, 1.25, 1.50 and so on.
    ShopQtyRule r;
    r.scale = 2;
    r.min = "0.5";
    r.step = "0.25";
    Stepper s(ShopStepperKind::stepper, r, "1.00");
    s.w->startEdit();
    auto* input = s.w->findChild<QLineEdit*>("q_input");
    ASSERT_TRUE(input);
    input->clear();
    // Key clicks take the route of a real user, one character at a time, so the refusal is seen
    // while typing and not at commit.
    QTest::keyClicks(input, "1.234");
    EXPECT_EQ(input->text(), "1.23") << "a third decimal is refused";
    // 1.3 is 3.2 steps above 0.5; commit settles on 3 whole steps, 0.5 + 3 * 0.25 = 1.25.
    input->setText("1.3");
    s.w->commit();
    EXPECT_EQ(s.changes, QStringList({"1.25"}));

    s.w->startEdit();
    input->setText("");
    s.w->commit();
    EXPECT_EQ(s.changes.size(), 1) << "an empty field keeps the shown value";

    s.w->startEdit();
    input->setText("3");
    // Disabling in the middle of an edit ends it without a commit, so the typed 3 is reported to
    // nobody.
    s.w->setEnabledState(false);
    EXPECT_FALSE(s.w->editing());
    EXPECT_EQ(s.changes.size(), 1) << "the typed text goes";
}

TEST(ShopQtyFieldTest, CommitsClampAndRangeErrorsShow) {
    QStringList changes;
    ShopQtyFieldArgs a;
    a.value = "3";
    a.min = "1";
    a.keyPrefix = "f_";
    a.onChanged = [&](const QString& v) { changes << v; };
    ShopQtyField f(a);
    f.findChild<QToolButton*>("f_plus")->click();
    EXPECT_EQ(changes, QStringList({"4"}));
    EXPECT_EQ(f.text(), "4");
    // Plays the owner's part: the reported value is handed back before the next edit begins.
    f.setValue("4");
    auto* input = f.findChild<QLineEdit*>("f_input");
    ASSERT_TRUE(input);
    // The field differs from the stepper here. The stepper keeps its shown value when emptied,
    // while the field falls back to its minimum and reports that as a change.
    input->setText("");
    f.commit();
    EXPECT_EQ(changes.last(), "1") << "an empty field gives the minimum";

    // A minimum of 5 over a maximum of 3 leaves no value that fits, and the error text has to be
    // there from construction, before any edit.
    ShopQtyFieldArgs bad = a;
    bad.min = "5";
    bad.max = "3";
    ShopQtyField wrong(bad);
    auto* field = wrong.findChild<AppTextField*>();
    ASSERT_TRUE(field);
    EXPECT_TRUE(field->args().errorText.size() > 0);
    EXPECT_EQ(ShopQtyField::unitText("custom", "tray"), "tray");
}

// A struck list price that does not fit gives way; the price keeps its size.
TEST(ShopPriceTextTest, AStruckListPriceNeverShrinksThePrice) {
    ShopPriceText t({"1250", "MYR", "1500", false, false, 20, 700, {}, Qt::AlignLeft});
    const QList<ShopPriceSpan>& spans = t.spans();
    QList<ShopPriceSpan> main;
    for (const ShopPriceSpan& s : spans)
        if (!s.struck) main.append(s);
    const QFont base = t.font();
    const double lineH = t.sizeHint().height();
    // Widths as the card gives them: everything, the price and a sliver, less than the price.
    const double all = t.sizeHint().width() + 10;
    // The same price without a list price measures the width of the price alone, from which the
    // narrow boxes below are derived.
    ShopPriceText priceOnly({"1250", "MYR", "", false, false, 20, 700, {}, Qt::AlignLeft});
    const double mainW = priceOnly.sizeHint().width();
    enum class Struck { beside, below, none };
    // Each case is a box and the layout expected in it. At mainW + 4 the list price cannot stand
    // beside the price: 2.2 line heights let it drop to a second line, one line height makes it
    // disappear. At half of mainW the price itself must shrink, yet the list price still goes
    // below.
    struct Case {
        const char* what;
        double width;
        double height;
        bool priceFull;
        Struck struck;
    } cases[] = {
        {"room for both", all, lineH, true, Struck::beside},
        {"two lines of room", mainW + 4, 2.2 * lineH, true, Struck::below},
        {"one line of room", mainW + 4, lineH, true, Struck::none},
        {"not even the price fits", mainW / 2, 2.2 * lineH, false, Struck::below},
    };
    for (const Case& c : cases) {
        // The layout function works on a plain rectangle, so the boxes can be tried without
        // resizing a widget.
        const QList<ShopPricePlaced> placed = layoutShopPrice(QRectF(0, 0, c.width, c.height), spans, base, Qt::AlignLeft);
        ASSERT_FALSE(placed.isEmpty()) << c.what;
        double priceScale = 0;
        double priceBaseline = 0;
        std::optional<ShopPricePlaced> struckAt;
        for (const ShopPricePlaced& p : placed) {
            // struckAt stays empty when the layout left the list price out, which is how the none
            // case is told from the other two.
            if (p.span.struck) {
                struckAt = p;
            } else {
                priceScale = p.scale;
                priceBaseline = p.at.y();
            }
        }
        if (c.priceFull) EXPECT_EQ(priceScale, 1.0) << c.what;
        else EXPECT_LT(priceScale, 1.0) << c.what << ": only the price's own width scales it";
        switch (c.struck) {
        case Struck::beside:
            ASSERT_TRUE(struckAt) << c.what;
            // The y of a placed piece is its baseline, so side by side means equal values even
            // where font sizes differ.
            EXPECT_EQ(struckAt->at.y(), priceBaseline) << c.what;
            break;
        case Struck::below:
            ASSERT_TRUE(struckAt) << c.what;
            EXPECT_GT(struckAt->at.y(), priceBaseline) << c.what;
            EXPECT_LE(struckAt->at.y(), c.height) << c.what << ": inside the box";
            // A space in front serves as the gap beside the price; on a line of its own it would
            // push the text in from the left edge.
            EXPECT_FALSE(struckAt->span.text.startsWith(' ')) << c.what << ": starts at the left edge";
            break;
        case Struck::none: EXPECT_FALSE(struckAt) << c.what; break;
        }
        for (const ShopPricePlaced& p : placed)
            EXPECT_LE(p.at.x(), c.width) << c.what << ": nothing starts past the box";
    }
}

TEST(ShopPriceTextTest, PiecesAndAnEmptyLine) {
    // Amounts count the smallest unit: 1250 is shown as "12" and ".50". The currency comes first
    // at 16, four fifths of the main size of 20.
    ShopPriceText t({"1250", "MYR", "1500", false, false, 20, 700, {}, Qt::AlignLeft});
    ASSERT_GE(t.spans().size(), 3);
    EXPECT_EQ(t.spans()[0].text, "MYR ");
    EXPECT_EQ(t.spans()[0].size, 16);
    EXPECT_EQ(t.spans()[1].text, "12");
    EXPECT_EQ(t.spans()[1].size, 20);
    EXPECT_EQ(t.spans()[2].text, ".50");
    EXPECT_TRUE(t.spans().last().struck) << "the higher list price is struck through";
    t.resize(t.sizeHint().width() / 2, t.sizeHint().height());
    EXPECT_LT(t.fitScale(), 1.0) << "scaled down to fit";
    t.resize(t.sizeHint().width() * 2, t.sizeHint().height());
    EXPECT_EQ(t.fitScale(), 1.0) << "never up";

    // An amount with a decimal point is not a whole count of smallest units, so it yields no
    // pieces at all.
    ShopPriceText empty({"12.5", "MYR", "", false, false, 14, 600, {}, Qt::AlignLeft});
    EXPECT_TRUE(empty.spans().isEmpty());
    EXPECT_EQ(empty.text(), "");

    // 1200 with 2 decimals is 12.00, and the zero decimals are dropped from the text.
    ShopAmount pts;
    pts.asset = "PTS";
    pts.amount = "1200";
    pts.decimals = 2;
    ShopAmountText a(pts);
    EXPECT_TRUE(a.text().startsWith("12 ")) << a.text().toStdString();
    EXPECT_EQ(a.textInteractionFlags(), Qt::NoTextInteraction);
}

TEST(ShopCategoryIconTest, LetterToneUrlCheckAndGivenBytes) {
    // Case and surrounding spaces do not count for the tone, so spellings of one category share a
    // colour.
    EXPECT_EQ(ShopCategoryIcon::toneOf("Fruit"), ShopCategoryIcon::toneOf("  fruit "));
    EXPECT_EQ(ShopCategoryIcon::letterOf("...apples"), "A");
    EXPECT_EQ(ShopCategoryIcon::letterOf("!!!"), "?");
    // Each address differs from the accepted one below in a single point, so the rules against
    // plain http, login data and a fragment are tested one by one.
    for (const char* url :
         {"http://cdn.example/a.png", "https://u:p@cdn.example/a.png", "https://cdn.example/a.png#x"}) {
        ShopCategoryIcon icon({"Fruit", url, 40, std::nullopt, nullptr});
        EXPECT_EQ(icon.acceptedUrl(), "") << url;
    }
    ShopCategoryIcon ok({"Fruit", "https://cdn.example/a.png", 40, std::nullopt, nullptr});
    EXPECT_EQ(ok.acceptedUrl(), "https://cdn.example/a.png");
    // An accepted address is not yet a picture: showsImage stays false until there are image
    // bytes.
    EXPECT_FALSE(ok.showsImage());

    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(Qt::green);
    QByteArray png;
    QBuffer b(&png);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    ShopCategoryIcon given({"Fruit", "https://cdn.example/a.png", 40, png, nullptr});
    EXPECT_TRUE(given.showsImage()) << "given bytes win over the URL";
}

TEST(ShopNoImageTileTest, TheSwitchIsKeptOnTheDeviceAndOffRemovesTheKey) {
    QTemporaryDir tmp;
    // The open boxes are shared by the whole process, so those of earlier tests are closed before
    // the directory changes.
    KvBox::closeAll();
    KvBox::setDirectory(tmp.path());
    {
        // The tile gets a block of its own so that it is gone before the box closes, as at a real
        // restart.
        ShopNoImageTile tile;
        EXPECT_FALSE(tile.isOn());
        tile.toggle()->click();
        EXPECT_EQ(KvBox::defaultBox().value("shop_no_image_metered"), Json(true));
    }
    KvBox::closeAll();  // a restart reads the file again
    {
        ShopNoImageTile tile;
        EXPECT_TRUE(tile.isOn());
        EXPECT_TRUE(tile.toggle()->isChecked());
        tile.toggle()->click();
        // Off is stored as a missing key, not as false, so a device that never used the switch and
        // one that turned it off look alike.
        EXPECT_FALSE(KvBox::defaultBox().contains("shop_no_image_metered"));
    }
    // Closes the box before tmp goes out of scope and deletes the folder under it.
    KvBox::closeAll();
}

}  // namespace shop_parts_test
}  // namespace zk

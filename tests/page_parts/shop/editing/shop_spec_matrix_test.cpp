// The SKU matrix on screen: the SKU table at 720 and wider and cards below,
// the SKU sheet writing into the SKU only on save, the batch sheet filling the
// chosen SKUs, and a picture cell that starts one pick at a time.
#include "page_parts/shop/editing/ui/shop_spec_matrix.h"

#include "core/translator.h"
#include "page_parts/shop/editing/ui/shop_sku_sheet.h"
#include "support/test_util.h"
#include "themes/themes.h"
#include "widgets/ui/app_switch.h"
#include "widgets/ui/text_scale.h"
#include "widgets/ui/overlay/overlay_host.h"

#include <QApplication>
#include <QFuture>
#include <QLabel>
#include <QLineEdit>
#include <QPromise>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest/QTest>

#include <qcoro/qcorofuture.h>

#include <gtest/gtest.h>

#include <map>

namespace zk {
namespace shop_spec_matrix_test {

using test::spinUntil;

// The editor of a value field, made by a click when the row has none yet.
QLineEdit* editorOf(QWidget* scope, const QString& key) {
    QWidget* field = scope->findChild<QWidget*>(key);
    if (!field) return nullptr;
    if (auto* le = qobject_cast<QLineEdit*>(field)) return le;
    QTest::mouseClick(field, Qt::LeftButton, {}, field->rect().center());
    return scope->findChild<QLineEdit*>(key);
}

QCoro::Task<std::optional<ShopMedia>> heldPick(std::shared_ptr<QPromise<std::optional<ShopMedia>>> gate, int* calls) {
    ++*calls;
    co_return co_await gate->future();
}

class ShopSpecMatrixTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.resize(900, 900);
        scroll = new QScrollArea(&window);
        scroll->setWidgetResizable(true);
        scroll->setGeometry(0, 0, 900, 900);
        window.show();
    }

    ShopSpecMatrixArgs args(bool pictures = false) {
        ShopSpecMatrixArgs a;
        a.data.specs = &specs;
        a.data.skus = &skus;
        a.data.numbers = &numbers;
        a.data.cur = "MYR";
        a.data.lang = "en";
        a.data.onChanged = [this] { ++changes; };
        if (pictures) a.pickImage = [this] { return heldPick(gate, &picks); };
        if (withArgs) withArgs(a);
        return a;
    }

    ShopSpecMatrix* make(int width, bool pictures = false) {
        auto* m = new ShopSpecMatrix(args(pictures));
        scroll->setWidget(m);
        window.resize(width, 900);
        scroll->setGeometry(0, 0, width, 900);
        ShopSpecMatrixModel& model = m->model();
        model.addDim();
        model.dimName(0).setText("Colour");
        model.addValue(0, ShopLabels({{"en", "Red"}}));
        model.addValue(0, ShopLabels({{"en", "Blue"}}));
        model.addDim();
        model.dimName(1).setText("Size");
        model.addValue(1, ShopLabels({{"en", "S"}}));
        model.addValue(1, ShopLabels({{"en", "M"}}));
        skus[0]->price = "990";
        skus[1]->price = "1250";
        skus[1]->barcode = "955000123";
        skus[3]->state = 2;
        m->refresh();
        EXPECT_TRUE(spinUntil([&] { return m->width() > 0 && m->tableShown() == (m->width() >= ShopSpecMatrix::kTableWidth); }, 5000));
        return m;
    }

    // What the window shows: no more than its screen.
    int shownHeight() const { return std::min(window.height(), window.screen()->availableGeometry().height()); }

    // The sheet of the open entry (a closed one may still fade out).
    ShopSkuSheet* topSheet() const {
        OverlayEntry* top = host.top();
        if (!top) return nullptr;
        if (auto* s = qobject_cast<ShopSkuSheet*>(top->content())) return s;
        return top->content()->findChild<ShopSkuSheet*>();
    }

    QWidget window;
    OverlayHost host{&window};
    QScrollArea* scroll = nullptr;
    ShopLocalNumbers numbers;
    QList<ShopSpecDim> specs;
    QList<ShopSkuRef> skus{std::make_shared<ShopSku>()};
    std::function<void(ShopSpecMatrixArgs&)> withArgs;
    int changes = 0;
    int picks = 0;
    std::shared_ptr<QPromise<std::optional<ShopMedia>>> gate = std::make_shared<QPromise<std::optional<ShopMedia>>>();
};

TEST_F(ShopSpecMatrixTest, ATableAtWideWidthsAndCardsBelow) {
    ShopSpecMatrix* m = make(880);
    ASSERT_TRUE(spinUntil([&] { return m->findChild<QWidget*>("shop_spec_table") != nullptr; }));
    EXPECT_NE(m->findChild<QWidget*>("shop_spec_row_3"), nullptr);
    EXPECT_EQ(m->findChild<QWidget*>("shop_spec_card_0"), nullptr);
    auto* sw = m->findChild<AppSwitch*>("shop_spec_enable_3");
    ASSERT_NE(sw, nullptr);
    EXPECT_FALSE(sw->isChecked()) << "a disabled SKU's switch is off";

    window.resize(560, 900);
    scroll->setGeometry(0, 0, 560, 900);
    ASSERT_TRUE(spinUntil([&] { return m->findChild<QWidget*>("shop_spec_card_0") != nullptr; }));
    EXPECT_FALSE(m->tableShown());

    // The switch of a card reaches its SKU.
    auto* on = m->findChild<AppSwitch*>("shop_spec_enable_3");
    ASSERT_NE(on, nullptr);
    const int before = changes;
    on->click();
    EXPECT_EQ(skus[3]->state, 1);
    EXPECT_EQ(changes, before + 1);
}

TEST_F(ShopSpecMatrixTest, DraggingAValueByItsHandleMovesItAndKeepsTheSkus) {
    ShopSpecMatrix* m = make(880);
    const QList<ShopSkuRef> before = skus;
    QWidget* handle = m->findChild<QWidget*>("shop_spec_val_drag_0_0");
    const QString blueRow = QStringLiteral("shop_spec_val_%1_%2").arg(specs[0].localNo).arg(specs[0].values[1].localNo);
    QWidget* target = m->findChild<QWidget*>(blueRow);
    ASSERT_TRUE(handle && target);
    const QPoint drop = handle->mapFromGlobal(target->mapToGlobal(QPoint(10, target->height() / 2)));
    QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(5, 5));
    QMouseEvent move(QEvent::MouseMove, QPointF(drop), QPointF(handle->mapToGlobal(drop)), Qt::NoButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(handle, &move);
    QTest::mouseRelease(handle, Qt::LeftButton, {}, drop);
    ASSERT_EQ(specs[0].values[0].name.of("en"), "Blue");
    EXPECT_EQ(specs[0].values[1].name.of("en"), "Red");
    EXPECT_EQ(m->model().label(*skus[0]), "Blue / S") << "the order of the SKUs follows the values";
    for (const ShopSkuRef& s : before) EXPECT_TRUE(skus.contains(s)) << "the same SKU objects";
}

TEST_F(ShopSpecMatrixTest, TheSkuSheetWritesOnlyOnSave) {
    ShopSpecMatrix* m = make(880);
    const ShopSkuRef first = skus[0];
    m->model().openSku(0);
    ShopSkuSheet* sheet = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (sheet = window.findChild<ShopSkuSheet*>("shop_sku_sheet")) != nullptr; }));
    auto* price = sheet->findChild<QLineEdit*>("shop_sku_price");
    ASSERT_NE(price, nullptr);
    EXPECT_EQ(price->text(), "9.90");
    // The currency in the interface's brackets: ASCII ones outside Chinese.
    auto* priceLabel = price->parentWidget()->findChild<QLabel*>("app_text_field_label");
    ASSERT_NE(priceLabel, nullptr);
    EXPECT_TRUE(priceLabel->text().endsWith(" (MYR)")) << priceLabel->text().toStdString();
    const int before = changes;
    QTest::keyClicks(price, "5");  // 9.905 has too many decimals
    sheet->findChild<QPushButton*>("shop_sku_save")->click();
    EXPECT_EQ(first->price, "990") << "a refused save leaves the SKU";
    EXPECT_TRUE(host.hasOverlay());
    price->setText("12.00");
    sheet->findChild<QPushButton*>("shop_sku_save")->click();
    ASSERT_TRUE(spinUntil([&] { return changes == before + 1; }));
    EXPECT_EQ(first->price, "1200");
    EXPECT_EQ(skus[0].get(), first.get());
    EXPECT_EQ(changes, before + 1);

    // Dismissed: nothing changes and nothing is reported.
    ASSERT_FALSE(host.hasOverlay()) << "a save closes the sheet";
    m->model().openSku(0);
    ASSERT_TRUE(spinUntil([&] { return (sheet = topSheet()) != nullptr; }));
    sheet->findChild<QLineEdit*>("shop_sku_price")->setText("1.00");
    ASSERT_TRUE(host.closeTop());
    ASSERT_TRUE(spinUntil([&] { return !host.hasOverlay(); }));
    QCoreApplication::processEvents();  // the matrix's wait ends on this turn
    EXPECT_EQ(first->price, "1200");
    EXPECT_EQ(changes, before + 1);
}

TEST_F(ShopSpecMatrixTest, TheBatchSheetFillsEverySku) {
    ShopSpecMatrix* m = make(880);
    m->model().openBatch();
    ShopBatchSheet* sheet = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (sheet = window.findChild<ShopBatchSheet*>("shop_batch_sheet")) != nullptr; }));
    sheet->findChild<QLineEdit*>("shop_batch_price")->setText("7.50");
    sheet->findChild<QPushButton*>("shop_batch_apply")->click();
    ASSERT_TRUE(spinUntil([&] { return skus[3]->price == "750"; }));
    for (const ShopSkuRef& s : skus) EXPECT_EQ(s->price, "750");
    EXPECT_EQ(skus[1]->barcode, "955000123") << "barcodes are not batch-edited";
}

TEST_F(ShopSpecMatrixTest, APictureCellRunsOnePickAtATimeAndClears) {
    ShopSpecMatrix* m = make(880, true);
    gate->start();
    auto cell = [&] { return m->findChild<QWidget*>("shop_spec_sku_img_0"); };
    ASSERT_NE(cell(), nullptr);
    QTest::mouseClick(cell(), Qt::LeftButton);
    ASSERT_TRUE(spinUntil([&] { return picks == 1 && cell() != nullptr; }));
    QTest::mouseClick(cell(), Qt::LeftButton);  // busy: ignored
    QCoreApplication::processEvents();
    EXPECT_EQ(picks, 1);
    ShopMedia pic;
    pic.k = "sku-pic";
    gate->addResult(pic);
    gate->finish();
    ASSERT_TRUE(spinUntil([&] { return skus[0]->image.has_value(); }));
    QWidget* clear = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (clear = m->findChild<QWidget*>("shop_spec_sku_img_0_clear")) != nullptr; }));
    QTest::mouseClick(clear, Qt::LeftButton);
    ASSERT_TRUE(spinUntil([&] { return !skus[0]->image.has_value(); }));
}
// A value's field that was never used gets its editor at the first click or
// Tab; typed text lands in the value as it would in a field made up front.
TEST_F(ShopSpecMatrixTest, AValueFieldTakesTypingAtItsFirstClickOrTab) {
    const struct {
        const char* name;
        bool tab;
    } cases[] = {{"clicked", false}, {"tabbed to", true}};
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        specs.clear();
        skus = {std::make_shared<ShopSku>()};
        ShopSpecMatrix* m = make(880);
        QWidget* field = m->findChild<QWidget*>("shop_spec_val_name_0_1");
        ASSERT_NE(field, nullptr);
        ASSERT_TRUE(spinUntil([&] { return field->isVisible(); }));
        if (c.tab) {
            auto* before = m->findChild<QWidget*>("shop_spec_val_del_0_0");
            ASSERT_NE(before, nullptr);
            before->setFocus(Qt::OtherFocusReason);
            QTest::keyClick(before, Qt::Key_Tab);
        } else {
            QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(field->width() - 40, field->height() / 2));
        }
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->objectName(), "shop_spec_val_name_0_1");
        EXPECT_EQ(editor->text(), "Blue");
        QTest::keyClick(editor, Qt::Key_End);
        QTest::keyClicks(editor, "ish");
        EXPECT_EQ(specs[0].values[1].name.of("en"), "Blueish");
        EXPECT_EQ(m->model().label(*skus[2]), "Blueish / S") << "the SKUs follow the typed name";
        EXPECT_EQ(m->findChildren<QWidget*>("shop_spec_val_name_0_1").size(), 1) << "one field of that name";
    }
}

// The tab order runs through the value fields as it did with every editor
// made at once: a field made late takes its row's place, not the window's end.
TEST_F(ShopSpecMatrixTest, TabAndBacktabWalkTheValueFieldsInRowOrder) {
    ShopSpecMatrix* m = make(880);
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    const auto focused = [] { return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(); };
    m->findChild<QWidget*>("shop_spec_val_del_0_0")->setFocus(Qt::OtherFocusReason);
    const struct {
        Qt::Key key;
        const char* lands;
    } steps[] = {{Qt::Key_Tab, "shop_spec_val_name_0_1"},     {Qt::Key_Tab, "shop_spec_val_del_0_1"},
                 {Qt::Key_Backtab, "shop_spec_val_name_0_1"}, {Qt::Key_Backtab, "shop_spec_val_del_0_0"},
                 {Qt::Key_Backtab, "shop_spec_val_name_0_0"}, {Qt::Key_Tab, "shop_spec_val_del_0_0"}};
    for (const auto& step : steps) {
        QTest::keyClick(QApplication::focusWidget(), step.key);
        ASSERT_EQ(focused(), step.lands);
        EXPECT_EQ(qobject_cast<QLineEdit*>(QApplication::focusWidget()) != nullptr, QString(step.lands).contains("_name_"));
    }
    EXPECT_EQ(qobject_cast<QLineEdit*>(m->findChild<QWidget*>("shop_spec_val_name_0_0"))->text(), "Red");
}

// A value row looks and measures the same before its field is used and after.
TEST_F(ShopSpecMatrixTest, AValueRowLooksTheSameOnceItsEditorIsMade) {
    ShopSpecMatrix* m = make(880);
    // Laid out down to the scroll area: the matrix as tall as its rows ask.
    const auto settled = [&] {
        return spinUntil([&] { return m->height() == std::max(scroll->viewport()->height(), m->heightForWidth(m->width())); });
    };
    const QString key = QStringLiteral("shop_spec_val_%1_%2").arg(specs[1].localNo).arg(specs[1].values[0].localNo);
    QWidget* row = m->findChild<QWidget*>(key);
    QWidget* field = m->findChild<QWidget*>("shop_spec_val_name_1_0");
    ASSERT_TRUE(row && field);
    ASSERT_TRUE(settled());
    const QRect place = field->geometry();
    const int height = m->height();
    const QImage before = row->grab().toImage();
    QLineEdit* editor = editorOf(m, "shop_spec_val_name_1_0");
    ASSERT_NE(editor, nullptr);
    editor->clearFocus();
    ASSERT_TRUE(settled());
    EXPECT_EQ(m->height(), height);
    EXPECT_EQ(editor->parentWidget()->geometry(), place);
    EXPECT_EQ(row->grab().toImage(), before);
}

// The table keeps its rows through SKU edits, given their SKUs again: it
// shows what a table made anew shows, rows added and dropped with the SKUs,
// each switch reaching its own SKU.
TEST_F(ShopSpecMatrixTest, ATableKeptThroughEditsShowsWhatANewOneWould) {
    ShopSpecMatrix* m = make(880);
    const auto rowImages = [&] {
        QList<QImage> images;
        for (int i = 0; i < m->model().pageCount(); ++i) {
            QWidget* row = m->findChild<QWidget*>(QStringLiteral("shop_spec_row_%1").arg(i));
            images.append(row ? row->grab().toImage() : QImage());
        }
        return images;
    };
    QPointer<QWidget> first = m->findChild<QWidget*>("shop_spec_row_0");
    skus[0]->state = 2;
    skus[3]->state = 1;
    skus[1]->price = "77";
    m->refreshSkus();
    ASSERT_TRUE(m->model().addValue(0, ShopLabels({{"en", "Green"}})));
    m->model().removeValue(1, 1);
    ASSERT_EQ(skus.size(), 3);
    EXPECT_EQ(m->findChild<QWidget*>("shop_spec_row_0"), first.data()) << "the row stays";
    EXPECT_NE(m->findChild<QWidget*>("shop_spec_row_2"), nullptr);
    EXPECT_EQ(m->findChild<QWidget*>("shop_spec_row_3"), nullptr) << "the row of a dropped SKU goes";
    ASSERT_TRUE(spinUntil([&] { return m->findChild<QWidget*>("shop_spec_row_2")->isVisible(); }));
    QCoreApplication::sendPostedEvents();
    const QList<QImage> kept = rowImages();

    // Made anew: through the cards and back to the table.
    window.resize(560, 900);
    scroll->setGeometry(0, 0, 560, 900);
    ASSERT_TRUE(spinUntil([&] { return !m->tableShown(); }));
    window.resize(880, 900);
    scroll->setGeometry(0, 0, 880, 900);
    ASSERT_TRUE(spinUntil([&] { return m->tableShown() && m->findChild<QWidget*>("shop_spec_row_0") != first.data(); }));
    ASSERT_TRUE(spinUntil([&] { return m->findChild<QWidget*>("shop_spec_row_2")->isVisible(); }));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(rowImages(), kept);

    // Back on the kept rows, a switch flips its own SKU.
    m->refreshSkus();
    const struct {
        int row;
        int stateAfter;
    } flips[] = {{0, 1}, {2, 2}};
    for (const auto& f : flips) {
        auto* sw = m->findChild<AppSwitch*>(QStringLiteral("shop_spec_enable_%1").arg(f.row));
        ASSERT_NE(sw, nullptr);
        sw->click();
        EXPECT_EQ(skus[f.row]->state, f.stateAfter) << f.row;
    }
}

// A structural edit makes again only the dimension cards it changes: the
// others stay the same widgets (each is dozens of them). Cards after a removed
// one follow their dimensions to their new places.
TEST_F(ShopSpecMatrixTest, AnEditMakesOnlyTheCardsItChangesAgain) {
    ShopSpecMatrix* m = make(880);
    const auto settle = [] { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); };
    QPointer<QWidget> colour = m->findChild<QWidget*>("shop_spec_dim_0");
    QPointer<QWidget> size = m->findChild<QWidget*>("shop_spec_dim_1");
    ASSERT_TRUE(colour && size);

    ASSERT_TRUE(m->model().addValue(1, ShopLabels({{"en", "L"}})));
    settle();
    EXPECT_EQ(m->findChild<QWidget*>("shop_spec_dim_0"), colour.data()) << "the colour card stays";
    EXPECT_TRUE(colour) << "and is not deleted";
    EXPECT_FALSE(size) << "the size card is made again";
    QWidget* sizeNow = m->findChild<QWidget*>("shop_spec_dim_1");
    ASSERT_NE(sizeNow, nullptr);
    QLineEdit* large = editorOf(sizeNow, "shop_spec_val_name_1_2");
    ASSERT_NE(large, nullptr);
    EXPECT_EQ(large->text(), "L");
    EXPECT_NE(m->findChild<QWidget*>("shop_spec_row_5"), nullptr) << "two colours by three sizes";
    EXPECT_EQ(m->findChildren<QWidget*>(QRegularExpression("^shop_spec_dim_\\d+$")).size(), 2);

    // Colour down to one value, then removed: size is the first card, with its own name.
    m->model().removeValue(0, 1);
    m->model().removeDim(0);
    settle();
    EXPECT_FALSE(colour);
    auto* first = m->findChild<QLineEdit*>("shop_spec_dim_name_0");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->text(), "Size");
    EXPECT_EQ(m->findChild<QWidget*>("shop_spec_dim_1"), nullptr);
    ASSERT_EQ(specs.size(), 1);
    EXPECT_EQ(m->findChildren<QWidget*>(QRegularExpression("^shop_spec_val_name_0_\\d+$")).size(), 3);
}

// Each row's switch shows its own SKU: the rows a table has, in their order.
void expectRowsOf(ShopSpecMatrix* m, const QList<ShopSkuRef>& skus, int rows) {
    int above = -1;
    for (int i = 0; i < rows; ++i) {
        QWidget* row = m->findChild<QWidget*>(QStringLiteral("shop_spec_row_%1").arg(i));
        ASSERT_NE(row, nullptr) << i;
        auto* sw = row->findChild<AppSwitch*>(QStringLiteral("shop_spec_enable_%1").arg(i));
        ASSERT_NE(sw, nullptr) << i;
        EXPECT_EQ(sw->isChecked(), skus[i]->state == 1) << i;
        EXPECT_GT(row->y(), above) << i;
        above = row->y();
    }
    EXPECT_EQ(m->findChild<QWidget*>(QStringLiteral("shop_spec_row_%1").arg(rows)), nullptr);
}

// A matrix opened over SKUs it did not make fills its first table with their cells.
TEST_F(ShopSpecMatrixTest, AMatrixOverSkusAlreadyThereFillsItsFirstTable) {
    make(880);
    auto* again = new ShopSpecMatrix(args());
    scroll->setWidget(again);  // the first one goes
    ASSERT_TRUE(spinUntil([&] { return again->tableShown(); }));
    QCoreApplication::sendPostedEvents();
    expectRowsOf(again, skus, 4);
}

// The table made so far, its header first, covers fill as its layout sizes each row, and would not without its last row.
void expectFirstRowsCover(ShopSpecMatrix* m, int fill) {
    QWidget* table = m->findChild<QWidget*>(QStringLiteral("shop_spec_table"));
    ASSERT_NE(table, nullptr);
    QLayout* col = table->layout();
    int covered = 0, withoutLast = 0;
    for (int i = 0; i < col->count(); ++i) {
        withoutLast = covered;
        covered += col->itemAt(i)->sizeHint().height() + col->spacing();
    }
    EXPECT_GE(covered, fill) << "the rows the window can show, at once";
    EXPECT_LT(withoutLast, fill) << "and none it cannot";
}

// A window that shows few rows and one that shows many: each makes at once the
// rows that cover what it shows, however tall a row measures.
TEST_F(ShopSpecMatrixTest, TheFirstRowsCoverATallAndAShortWindow) {
    std::map<int, int> made;
    for (const int height : {360, 900}) {
        SCOPED_TRACE(height);
        delete scroll->takeWidget();
        skus = {std::make_shared<ShopSku>()};
        specs.clear();
        ShopSpecMatrix* m = make(880);
        window.resize(880, height);
        for (int v = 2; v < 20; ++v) ASSERT_TRUE(m->model().addValue(1, ShopLabels({{"en", QStringLiteral("S%1").arg(v)}})));
        ASSERT_EQ(m->model().pageCount(), 40);
        ASSERT_NO_FATAL_FAILURE(expectFirstRowsCover(m, shownHeight()));
        made[height] = m->skuRowsMade();
        EXPECT_LT(made[height], 40);
        ASSERT_TRUE(spinUntil([&] { return m->skuRowsMade() == 40; }));
    }
    EXPECT_GT(made[900], made[360]) << "a taller window, more rows at once";
}

// More SKUs than the window can show: the rows it can show come at once, the rest
// in later turns, in order; SKUs dropped before their rows came leave none behind.
TEST_F(ShopSpecMatrixTest, ATableOfManySkusGetsTheRestOfItsRowsInLaterTurns) {
    ShopSpecMatrix* m = make(880);
    for (int v = 2; v < 20; ++v) ASSERT_TRUE(m->model().addValue(1, ShopLabels({{"en", QStringLiteral("S%1").arg(v)}})));
    ASSERT_EQ(m->model().pageCount(), 40);
    ASSERT_NO_FATAL_FAILURE(expectFirstRowsCover(m, shownHeight()));
    EXPECT_LT(m->skuRowsMade(), 40);
    ASSERT_TRUE(spinUntil([&] { return m->skuRowsMade() == 40; }));
    QCoreApplication::sendPostedEvents();
    ASSERT_NO_FATAL_FAILURE(expectRowsOf(m, skus, 40));

    // Made anew through the cards, then cut to 30 SKUs before the rest of the rows came.
    window.resize(560, 900);
    scroll->setGeometry(0, 0, 560, 900);
    ASSERT_TRUE(spinUntil([&] { return !m->tableShown(); }));
    window.resize(880, 900);
    scroll->setGeometry(0, 0, 880, 900);
    ASSERT_TRUE(spinUntil([&] { return m->tableShown(); }));
    ASSERT_LT(m->skuRowsMade(), 30) << "cut before the rest came";
    for (int v = 0; v < 5; ++v) m->model().removeValue(1, 15);
    ASSERT_EQ(m->model().pageCount(), 30);
    bool turned = false;  // queued after every row the table asked for
    QMetaObject::invokeMethod(m, [&turned] { turned = true; }, Qt::QueuedConnection);
    ASSERT_TRUE(spinUntil([&] { return turned && m->skuRowsMade() == 30; })) << m->skuRowsMade();
    QCoreApplication::sendPostedEvents();
    expectRowsOf(m, skus, 30);
}

// The card named after widget w in the tab order, or the "more" row, or none.
QString nextCardInTabs(QWidget* w) {
    static const QRegularExpression card(QStringLiteral("^shop_spec_(card_\\d+|more)$"));
    for (QWidget* n = w->nextInFocusChain(); n && n != w; n = n->nextInFocusChain())
        if (card.match(n->objectName()).hasMatch()) return n->objectName();
    return {};
}

// Cards made anew below 720 points: those the window can show at once, the rest
// in later turns, in order and in the tab order before "more"; an edit while they
// come, by a card's switch or by the model for a card not yet made, lands on its SKU.
TEST_F(ShopSpecMatrixTest, CardsMadeAnewComeInLaterTurnsInOrderAndEditsLandOnTheirSkus) {
    ShopSpecMatrix* m = make(880);
    for (int v = 2; v < 20; ++v) ASSERT_TRUE(m->model().addValue(1, ShopLabels({{"en", QStringLiteral("S%1").arg(v)}})));
    ASSERT_TRUE(m->model().addValue(0, ShopLabels({{"en", "Green"}})));
    ASSERT_EQ(m->model().pageCount(), 50);
    ASSERT_TRUE(m->model().hasMore());
    ASSERT_TRUE(spinUntil([&] { return m->skuRowsMade() == 50; }));
    QCoreApplication::sendPostedEvents();

    // Scrolled down the table, then narrowed: the place stays (the cards are taller).
    QScrollBar* bar = scroll->verticalScrollBar();
    bar->setValue(bar->maximum());
    const int place = bar->value();
    ASSERT_GT(place, 1000);
    window.resize(560, 900);
    scroll->setGeometry(0, 0, 560, 900);
    ASSERT_TRUE(spinUntil([&] { return !m->tableShown() && m->skuCardsMade() > 0; }));
    QCoreApplication::sendPostedEvents();
    ASSERT_LT(m->skuCardsMade(), 50) << "the rest in later turns";
    ASSERT_TRUE(spinUntil([&] { return m->skuCardsMade() == 50; }));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(bar->value(), place) << "a place taken from the scroll bar stays taken";
    bar->setValue(0);
    auto* sw = m->findChild<AppSwitch*>("shop_spec_enable_0");
    ASSERT_NE(sw, nullptr);
    sw->click();  // on to off
    EXPECT_EQ(skus[0]->state, 2);
    ASSERT_LT(m->skuCardsMade(), 45);
    m->model().setEnabled(45, false);
    ASSERT_TRUE(spinUntil([&] { return m->skuCardsMade() == 50 && m->skuPartsToFree() == 0; }));
    QCoreApplication::sendPostedEvents();

    int above = -1;
    for (int i = 0; i < 50; ++i) {
        QWidget* card = m->findChild<QWidget*>(QStringLiteral("shop_spec_card_%1").arg(i));
        ASSERT_NE(card, nullptr) << i;
        auto* on = card->findChild<AppSwitch*>(QStringLiteral("shop_spec_enable_%1").arg(i));
        ASSERT_NE(on, nullptr) << i;
        EXPECT_EQ(on->isChecked(), skus[i]->state == 1) << i;
        EXPECT_EQ(card->graphicsEffect() != nullptr, skus[i]->state != 1) << i << " faded when off";
        EXPECT_GT(card->y(), above) << i;
        above = card->y();
        const QString next = i < 49 ? QStringLiteral("shop_spec_card_%1").arg(i + 1) : QStringLiteral("shop_spec_more");
        EXPECT_EQ(nextCardInTabs(card).toStdString(), next.toStdString()) << i;
    }
    EXPECT_EQ(m->findChild<QWidget*>("shop_spec_card_50"), nullptr);
    EXPECT_NE(skus[0]->state, 1);
    EXPECT_NE(skus[45]->state, 1);
    EXPECT_EQ(m->findChildren<QWidget*>(QRegularExpression("^shop_spec_row_\\d+$")).size(), 0) << "the table's rows are gone";
}

// The widget a SKU card stands for: a title and a switch, then each line's
// name and value as labels.
std::unique_ptr<QWidget> labelCard(ShopSpecMatrixModel& model, const ShopSku& sku, QWidget* beside) {
    // Beside the card, so it inherits what the card does.
    auto card = std::make_unique<QWidget>(beside->parentWidget());
    auto* box = new QVBoxLayout(card.get());
    box->setContentsMargins(12, 10, 12, 10);
    auto* top = new QHBoxLayout;
    auto* title = new QLabel(model.label(sku), card.get());
    title->setTextFormat(Qt::PlainText);
    QFont bold = title->font();
    bold.setWeight(QFont::DemiBold);
    title->setFont(bold);
    top->addWidget(title, 1);
    top->addWidget(new AppSwitch(sku.state == 1, card.get()));
    box->addLayout(top);
    for (const auto& [col, text] : model.cardLines(sku)) {
        auto* line = new QWidget(card.get());
        auto* row = new QHBoxLayout(line);
        row->setContentsMargins(0, 0, 0, 0);
        auto* name = new QLabel(zk::tr(QStringLiteral("shopp_sku_") + col), line);
        QPalette faint = name->palette();
        faint.setColor(QPalette::WindowText, presentThemeColor().onSurfaceFaint());
        name->setPalette(faint);
        name->setFont(KitTextScale::sized(name->font(), 12));
        row->addWidget(name, 1);
        auto* value = new QLabel(text, line);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        row->addWidget(value, 2);
        box->addWidget(line);
    }
    card->setGeometry(beside->geometry());
    card->show();
    card->layout()->activate();
    return card;
}

// A SKU card draws what its labels would, a long value given the room a label
// would take; a tap on it opens the SKU's sheet, on its stock line the stock
// editor, and Tab walks card, switch, stock line.
TEST_F(ShopSpecMatrixTest, ASkuCardDrawsItsLabelsAndTapsAsThey) {
    int stockOpened = 0;
    withArgs = [&stockOpened](ShopSpecMatrixArgs& a) {
        a.data.stock = true;
        a.data.stockText = [](const ShopSku& s) {
            return std::optional<QString>(s.barcode.isEmpty() ? QStringLiteral("12 left")
                                                              : QStringLiteral("a stock text far too long for the half of a card it gets"));
        };
        a.onStock = [&stockOpened](QWidget*, ShopSku*, QString) -> QCoro::Task<bool> {
            ++stockOpened;
            co_return false;
        };
    };
    ShopSpecMatrix* m = make(560);
    skus[2]->code = "C-2";
    skus[2]->weightG = 250;
    m->refreshSkus();
    ASSERT_TRUE(spinUntil([&] { return m->findChild<QWidget*>("shop_spec_card_3") != nullptr; }));
    QCoreApplication::sendPostedEvents();
    for (int i : {1, 2}) {
        QWidget* card = m->findChild<QWidget*>(QStringLiteral("shop_spec_card_%1").arg(i));
        ASSERT_NE(card, nullptr);
        ASSERT_TRUE(spinUntil([&] { return card->isVisible() && card->height() > 80; })) << card->height();
        const std::unique_ptr<QWidget> labels = labelCard(m->model(), *skus[i], card);
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(card->grab().toImage(), labels->grab().toImage()) << i;
    }

    QWidget* card = m->findChild<QWidget*>("shop_spec_card_1");
    QWidget* stock = card->findChild<QWidget*>("shop_spec_stock_1");
    ASSERT_NE(stock, nullptr);
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    card->setFocus(Qt::TabFocusReason);
    QStringList walked;
    for (int k = 0; k < 2 && QApplication::focusWidget(); ++k) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        walked << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString());
    }
    EXPECT_EQ(walked, QStringList({"shop_spec_enable_1", "shop_spec_stock_1"}));
    QTest::mouseClick(stock, Qt::LeftButton, {}, stock->rect().center());
    ASSERT_TRUE(spinUntil([&] { return stockOpened == 1; }));
    EXPECT_EQ(topSheet(), nullptr) << "the stock line opens only the stock editor";
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(card->width() / 2, stock->y() - 4));
    ASSERT_TRUE(spinUntil([&] { return topSheet() != nullptr; })) << "a tap on a line of text opens the SKU";
}

}  // namespace shop_spec_matrix_test
}  // namespace zk

/*
 * Builds the page around a state object that holds the editing and decides whether the page may
 * finish or leave. The app bar button runs the state's finish step, while the bar's back action
 * and the back guard share one leave path. Both ways out end in a signal, finished with blocks or
 * left without, and the static opener turns these into a navigator pop and so into the awaited
 * answer. With a translation handle, a header above the editor redraws the translated lines
 * whenever the handle changes.
 */
#include "page_parts/shop/editing/ui/shop_product_desc_page.h"

#include "core/rx.h"
#include "core/text/count_text.h"
#include "core/translator.h"
#include "core/ready_task.h"
#include "layout/ui/appbar_widget.h"
#include "locales/lang_table.h"
#include "routing/navigation.h"
#include "routing/root_navigator.h"
#include "widgets/translate_handle.h"
#include "widgets/ui/app_back_guard.h"
#include "widgets/ui/app_block_editor.h"
#include "widgets/ui/app_translate_bar.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/overlay/overlay_answer.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace zk {

ShopProductDescPage::ShopProductDescPage(ShopDescPageArgs args, ShopDescPageParts parts, QWidget* parent)
    : QWidget(parent), m_state(new ShopDescPageState(std::move(args), this)), m_parts(std::move(parts)) {
    setObjectName(QStringLiteral("shop_desc_page"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    // The page owns the title because the bar is given only a raw pointer to it.
    m_title = std::make_unique<Rx<QString>>(zk::tr(QStringLiteral("shopp_desc_title"),
                                                  {{QStringLiteral("lang"), langNativeName(m_state->args().lang, true)}}));
    auto* done = new QPushButton(zk::tr(QStringLiteral("shopp_done")));
    done->setObjectName(QStringLiteral("shop_desc_done"));
    done->setFlat(true);
    connect(done, &QPushButton::clicked, this, [this] { this->done(); });
    AppbarArgs bar;
    bar.title = m_title.get();
    bar.backAction = [this] { leave(); };
    bar.trailing = done;
    col->addWidget(new AppbarWidget(std::move(bar), this));

    // Stays null without a translation handle, and the editor then gets no header.
    QWidget* header = nullptr;
    if (m_parts.translation) {
        header = new QWidget;
        auto* hcol = new QVBoxLayout(header);
        hcol->setContentsMargins(16, 8, 16, 8);
        auto* tbar = new AppTranslateBar(m_parts.translation, {}, header);
        tbar->setObjectName(QStringLiteral("shop_desc_translate"));
        hcol->addWidget(tbar);
        auto* lines = new QWidget(header);
        auto* lcol = new QVBoxLayout(lines);
        lcol->setContentsMargins(0, 0, 0, 0);
        hcol->addWidget(lines);
        // Takes any arguments and ignores them: both subscriptions share it, and it reads the
        // handle's present values itself. Each subscription keeps its own copy, so it captures
        // pointers and no locals by reference.
        auto redraw = [this, lines, lcol](auto&&...) {
            clearLayoutLater(lcol);
            const bool shown = m_parts.translation->showing().get();
            // Runs even while the lines are hidden, so the state holds the latest translation. A
            // missing translation becomes an empty map, which replaces the earlier one.
            m_state->setTranslated(m_parts.translation->translations().get().value_or(QMap<QString, QString>{}));
            if (!shown) return;
            for (const auto& [i, text] : m_state->translatedLines()) {
                auto* line = new QLabel(zk::tr(QStringLiteral("shopm_tr_line"), {{QStringLiteral("t"), text}}), lines);
                line->setTextFormat(Qt::PlainText);
                line->setObjectName(QStringLiteral("shop_desc_tr_") + QString::number(i));
                line->setWordWrap(true);
                lcol->addWidget(line);
            }
        };
        // Both subscriptions are bound to the lines widget, the same widget the closure writes
        // into, so they share its lifetime.
        m_parts.translation->showing().subscribe(lines, [redraw](bool) { redraw(); });
        m_parts.translation->translations().changes(lines, [redraw](const auto&) { redraw(); });
    }
    AppBlockEditorArgs ea;
    ea.header = header;
    ea.mediaBuilder = [this](QWidget* parent, const AppEditBlockPtr&, const QString& key) -> QWidget* {
        if (!m_parts.imageOf) return nullptr;
        // A key absent from the map yields a default entry, which then gets the key itself. With
        // "a1" missing, the picture builder still receives a media whose k is "a1".
        ShopMedia media = m_state->args().media.value(key);
        if (media.k.isEmpty()) media.k = key;
        return m_parts.imageOf(media, parent);
    };
    col->addWidget(new AppBlockEditor(m_state->editing(), std::move(ea), this), 1);
    col->addWidget(new AppBlockToolbar(m_state->editing(), !m_state->args().textOnly, this));

    // Escape and the mouse's back button ask first while changed.
    new AppBackGuard(this, [this] { return m_state->changed(); }, [this] { leave(); });
    // The state decides when the page may go; its signal is passed on so that the opener needs to
    // know only the page.
    connect(m_state, &ShopDescPageState::left, this, &ShopProductDescPage::left);
}

ShopProductDescPage::~ShopProductDescPage() = default;

// The state answers with either a refusal or the blocks. A refusal with a number becomes the
// too-long text with that count, one without a number the wait-for-upload text; in both cases the
// page stays open and finished is not emitted.
void ShopProductDescPage::done() {
    auto out = m_state->done();
    if (auto* refusal = std::get_if<ShopDescRefusal>(&out)) {
        const QString text = refusal->n ? zk::trCount(QStringLiteral("shopp_desc_too_long"), *refusal->n)
                                        : zk::tr(QStringLiteral("shopp_wait_upload"));
        if (m_parts.fail) m_parts.fail(text);
        return;
    }
    Q_EMIT finished(std::get<QList<ShopDescBlock>>(out));
}

// Hands the question to the state, which emits left when the page may go. Nothing is closed here.
void ShopProductDescPage::leave() { m_state->leave(m_parts.confirmLeave); }

// Without a root navigator no page is made and the answer is a ready empty optional. Otherwise the
// page's signals pop the route: finished with the blocks, left with no value, which gives an empty
// optional.
QCoro::Task<std::optional<QList<ShopDescBlock>>> ShopProductDescPage::open(ShopDescPageArgs args, ShopDescPageParts parts) {
    RootNavigator* nav = rootNavigator();
    if (!nav) return readyTask(std::optional<QList<ShopDescBlock>>());
    auto* page = new ShopProductDescPage(std::move(args), std::move(parts));
    // The std::any must hold exactly QList<ShopDescBlock>, the type the answer is read back as
    // below. A change of the signal's type has to be made in both places.
    QObject::connect(page, &ShopProductDescPage::finished, page,
                     [nav](const QList<ShopDescBlock>& blocks) { nav->pop(std::any(blocks)); });
    QObject::connect(page, &ShopProductDescPage::left, page, [nav] { nav->pop(); });
    return overlayAnswerAs<QList<ShopDescBlock>>(nav->pushPlain(QStringLiteral("shop_desc"), {}, page, {}));
}

}  // namespace zk

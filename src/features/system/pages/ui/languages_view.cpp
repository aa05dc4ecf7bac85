/*
 * Shows the controller's languages as rows, either as a page that switches and downloads or as a
 * picker that answers a code; controller.pick() decides which. The constructor makes the fixed
 * frame and subscribes to the search result, pack, download and present language changes, and each
 * of these runs rebuild, which draws the rows afresh. Rows keep no state of their own: taps go to
 * the controller or to m_close, and m_showUnavailable is the one thing the view remembers.
 */
#include "features/system/pages/ui/languages_view.h"

#include "core/controller/ui/view_scope.h"
#include "core/text/count_text.h"
#include "core/translator.h"
#include "features/system/pages/languages_controller.h"
#include "features/system/pages/ui/system_views.h"
#include "themes/theme_color.h"
#include "themes/themes.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_page_frame.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/app_search_field.h"
#include "widgets/ui/layout_clear.h"

#include <QLabel>
#include <QLayoutItem>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace zk {

namespace languages_view_detail {

// Gives a progress label for the pack now being fetched, null when the controller offers no
// download for the code, and otherwise a button. The widget has no parent yet; the caller hands it
// to the row.
QWidget* leadAction(LanguagesController* c, const QString& code) {
    const QColor color = presentThemeColor().primary();
    if (c->downloading().get() == code) {
        auto* l = new QLabel;
        l->setTextFormat(Qt::PlainText);
        l->setObjectName(QStringLiteral("lang_progress"));
        l->setProperty("textRole", QStringLiteral("secondary"));
        if (const DownloadProgress* p = c->progress()) {
            auto show = [l, p](const qint64&) {
                // A negative percentage means the share is not known, so the label shows an
                // ellipsis; 37 gives "37%".
                const int pc = p->percent();
                l->setText(pc < 0 ? QStringLiteral("…") : QString::number(pc) + QLatin1Char('%'));
            };
            // The percentage rests on both amounts, so a change of either one recomputes the text.
            p->received().subscribe(l, show);
            p->total().changes(l, show);
        }
        return l;
    }
    if (!c->canDownload(code)) return nullptr;
    const bool ready = LanguagesController::isReady(code);
    auto* b = new QToolButton;
    b->setObjectName(ready ? QStringLiteral("lang_refresh") : QStringLiteral("lang_download"));
    b->setAutoRaise(true);
    b->setIcon(AppIcons::icon(ready ? AppIcon::refresh : AppIcon::download, color, 20));
    b->setToolTip(zk::tr(ready ? QStringLiteral("lang_refresh") : QStringLiteral("lang_download")));
    // downloading() is empty when nothing is being fetched. While one pack loads, the buttons of
    // the other rows are disabled, and the redraw after it ends enables them again.
    b->setEnabled(c->downloading().get().isEmpty());
    QObject::connect(b, &QToolButton::clicked, c, [c, code] { c->onDownload(code); });
    return b;
}

}  // namespace languages_view_detail

LanguagesView::LanguagesView(LanguagesController& controller, std::function<void(std::optional<QString>)> close,
                             QWidget* parent)
    : QWidget(parent), m_controller(controller), m_close(std::move(close)) {
    setObjectName(QStringLiteral("languages_view"));
    setAutoFillBackground(true);
    auto* content = new QWidget;
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    std::function<void()> back;
    // Set in the picker role alone. As a page, the bar gets an empty function and the rows do not
    // use m_close either, so close may be empty there; calling an empty std::function would throw.
    if (controller.pick()) back = [this] { m_close(std::nullopt); };
    col->addWidget(systemPageBar(controller.titleKey(), back, content));
    LanguagesController* c = &controller;
    AppSearchFieldArgs sa;
    sa.fieldKey = QStringLiteral("lang_search");
    sa.onChanged = [c](const QString& t) { c->onSearch(t); };
    auto* search = new AppSearchField(std::move(sa));
    auto* searchHost = new QWidget;
    auto* sh = new QVBoxLayout(searchHost);
    sh->setContentsMargins(16, 8, 16, 8);
    sh->addWidget(search);
    col->addWidget(searchHost);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* rowsHost = new QWidget;
    m_rows = new QVBoxLayout(rowsHost);
    m_rows->setContentsMargins(16, 0, 16, 16);
    m_rows->setSpacing(0);
    scroll->setWidget(rowsHost);
    // Search and list fill the width; both keep to the content width.
    AppPageFrame::scroll(searchHost, [sh](QMargins frame) { sh->setContentsMargins(QMargins(16, 8, 16, 8) + frame); });
    // The frame is added to the fixed margins rather than to the present ones, so repeated calls
    // do not add up. A frame of 100 left and right gives 116, 0, 116, 16.
    AppPageFrame::scroll(scroll, [this](QMargins frame) { m_rows->setContentsMargins(QMargins(16, 0, 16, 16) + frame); });
    col->addWidget(scroll, 1);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(new ViewScope(&controller, content, this));

    auto redraw = [this](const auto&) { rebuild(); };
    controller.shown().changes(this, redraw);
    controller.packGeneration().changes(this, redraw);
    controller.downloading().changes(this, redraw);
    controller.present().changes(this, redraw);
    rebuild();
}

void LanguagesView::rebuild() {
    namespace d = languages_view_detail;
    // The "lang_more" row calls rebuild from its own tap, so the old rows must outlive this call.
    clearLayoutLater(m_rows);
    LanguagesController* c = &m_controller;
    const QColor color = presentThemeColor().primary();
    const bool picker = c->pick().has_value();
    // Languages the app cannot show yet wait behind one row, so the list
    // leads with those it can.
    int hidden = 0;
    for (const LangRow& row : c->shown().get()) {
        const QString code = row.code;
        // The count is taken over the search result, not over all languages: 12 matches with 5
        // unavailable give 7 rows and one "lang_more" row for 5. Once that is tapped the flag
        // stays set for the life of the view, through later searches too.
        if (!m_showUnavailable && c->isUnavailable(code)) {
            ++hidden;
            continue;
        }
        const bool selected = c->isSelected(code);
        auto* flag = new QLabel;
        flag->setPixmap(AppIcons::pixmap(AppIcon::globe, color, 28));
        AppRecordRowArgs a;
        a.leading = flag;
        // In English a row reads in English, the language's own name beside its code.
        const QString english = presentLanguageCode().startsWith(QLatin1String("en")) ? langEnglishName(code) : QString();
        a.titleText = english.isEmpty() ? row.nativeName : english;
        // With English in force, a German row titled "German" reads "Deutsch  ·  de" below.
        // Without an English name, or when both names are equal, the code stands alone so that the
        // title is not repeated.
        QString subtitle = english.isEmpty() || english == row.nativeName ? code : row.nativeName + QStringLiteral("  ·  ") + code;
        if (!picker) {
            const QString info = LanguagesController::packInfo(code);
            if (!info.isEmpty()) subtitle += QStringLiteral("  ·  ") + info;
            // No pack and no download offered: the row says so rather than offering a switch.
            if (c->isUnavailable(code)) subtitle += QStringLiteral("  ·  ") + zk::tr(QStringLiteral("lang_not_ready"));
        }
        a.subtitleText = subtitle;
        a.chevron = false;
        a.padding = QMargins(0, 8, 0, 8);
        QWidget* trailing = nullptr;
        // A picker offers no downloads, so its trailing place is free for the check.
        if (!picker) trailing = d::leadAction(c, code);
        if (selected) {
            auto* check = new QLabel;
            check->setObjectName(QStringLiteral("row_check"));
            check->setPixmap(AppIcons::pixmap(AppIcon::check, color, 20));
            // The lead action keeps the first trailing place and the check moves to the second;
            // without an action the check takes the first.
            if (trailing) {
                a.trailingSecond = check;
            } else {
                trailing = check;
            }
        }
        a.trailing = trailing;
        // In the picker the selected row can be tapped too and answers its own code, which differs
        // from leaving without a choice. On the page the selected row has no tap, since switching
        // to it would change nothing.
        if (picker) {
            a.onTap = [this, code] { m_close(code); };
        } else if (!selected) {
            a.onTap = [c, code] { c->onSwitch(code); };
        }
        auto* w = new AppRecordRow(std::move(a));
        w->setObjectName(QStringLiteral("lang-") + code);
        w->setProperty("selected", selected);
        m_rows->addWidget(w);
    }
    if (hidden > 0) {
        AppRecordRowArgs a;
        a.titleText = zk::trCount(QStringLiteral("lang_more"), hidden);
        a.subtitleText = zk::trCount(QStringLiteral("langs_not_ready"), hidden);
        a.padding = QMargins(0, 8, 0, 8);
        a.onTap = [this] {
            m_showUnavailable = true;
            rebuild();
        };
        auto* more = new AppRecordRow(std::move(a));
        more->setObjectName(QStringLiteral("lang_more"));
        m_rows->addWidget(more);
    }
    // Tests the search result, not the rows drawn: when the matches are all unavailable,
    // "lang_more" stands there and this line is not shown.
    if (c->shown().get().isEmpty()) {
        // A search that finds nothing says so rather than leaving a blank page.
        auto* none = new QLabel(zk::tr(QStringLiteral("select_pick_no_match")));
        none->setObjectName(QStringLiteral("lang_no_match"));
        none->setTextFormat(Qt::PlainText);
        none->setAlignment(Qt::AlignCenter);
        none->setContentsMargins(0, 24, 0, 24);
        m_rows->addWidget(none);
    }
    // Takes up the spare height, so a short list stays at the top.
    m_rows->addStretch(1);
}

}  // namespace zk

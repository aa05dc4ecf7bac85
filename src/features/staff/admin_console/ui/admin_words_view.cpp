/*
 * Draws the sensitive-word tab and the sheet that adds or edits one entry. The tab forwards
 * searches, switches and taps to the controller and shows its paged entries through a bound list.
 * In each row the switch and the tap share one record of the entry, so an edit opened after a
 * successful switch starts from the new state. The sheet does not call the controller; it hands
 * its result to finish() for whoever opened it.
 */
#include "features/staff/admin_console/ui/admin_words_view.h"

#include "core/translator.h"
#include "core/util/int_range.h"
#include "features/staff/admin_console/admin_words_controller.h"
#include "page_parts/staff/kit/ui/admin_paged_list_view.h"
#include "themes/theme_color.h"
#include "themes/themes.h"
#include "widgets/ui/app_form_sheet.h"
#include "widgets/ui/app_switch.h"
#include "widgets/ui/tap_target.h"
#include "widgets/ui/text_scale.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <any>
#include <memory>

namespace zk {

namespace admin_words_view_detail {

// The primary colour made partly transparent, with alpha 200 of 255 on a dark theme and 160 on a
// light one. The theme is read at each call, so a colour already set on a label stays until it is
// set again.
QColor muted() {
    const ThemeColor tc = presentThemeColor();
    QColor c = tc.primary();
    c.setAlpha(tc.isDark() ? 200 : 160);
    return c;
}

// Used when a row is built and again after each answered toggle, so it sets both states in full:
// an enabled word is plain and in the primary colour, a disabled one is struck through and muted.
// Setting the strike in both cases is what removes the line when a word is switched back on.
void styleWord(QLabel* word, bool enabled) {
    QFont f = KitTextScale::sized(word, 15, QFont::Medium);
    f.setStrikeOut(!enabled);
    word->setFont(f);
    QPalette p = word->palette();
    p.setColor(QPalette::WindowText, enabled ? presentThemeColor().primary() : muted());
    word->setPalette(p);
}

QWidget* wordRow(AdminWordsController* c, const SensitiveWord& w) {
    const QString key = QStringLiteral("word-") + w.wordid;
    auto* row = new TapTarget;
    row->setObjectName(key);
    row->setCursor(Qt::PointingHandCursor);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(16, 8, 16, 8);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* word = new QLabel;
    // Entries are shown literally, so a word that contains markup appears as typed.
    word->setTextFormat(Qt::PlainText);
    word->setText(w.word);
    word->setObjectName(key + QStringLiteral("-word"));
    styleWord(word, w.enabled);
    texts->addWidget(word);
    auto* sub = new QLabel;
    sub->setTextFormat(Qt::PlainText);
    sub->setText(sensitiveWordSubtitle(w, zk::tr(sensitiveWordLevelKey(w.level))));
    sub->setObjectName(key + QStringLiteral("-sub"));
    sub->setFont(KitTextScale::sized(sub, 12));
    QPalette sp = sub->palette();
    sp.setColor(QPalette::WindowText, muted());
    sub->setPalette(sp);
    texts->addWidget(sub);
    line->addLayout(texts, 1);
    auto* sw = new AppSwitch(w.enabled);
    sw->setObjectName(key + QStringLiteral("-switch"));
    line->addWidget(sw, 0, Qt::AlignVCenter);
    // The entry as last taken by the server; the switch shows it until a change is taken.
    auto shown = std::make_shared<SensitiveWord>(w);
    // The reply may come after the row is gone. Switch and label are guarded separately, and each
    // is checked before use.
    QPointer<AppSwitch> swGuard = sw;
    QPointer<QLabel> wordGuard = word;
    QObject::connect(sw, &QAbstractButton::clicked, sw, [c, shown, swGuard, wordGuard](bool on) {
        if (!swGuard) return;
        // Blocks a second click until the answer arrives, so only one toggle per row is under way.
        swGuard->setEnabled(false);
        // The switch is set from the shared record, not from the click. If switching off an
        // enabled word is refused, the record still says enabled and the switch returns to on; if
        // it is taken, the record becomes disabled and the word is struck through.
        c->toggle(*shown, on, [shown, swGuard, wordGuard, on](bool took) {
            if (!swGuard) return;
            swGuard->setEnabled(true);
            if (took) shown->enabled = on;
            // setChecked() emits toggled when the state changes; the blocker keeps that signal
            // from going out for a change the user did not make.
            const QSignalBlocker quiet(swGuard);
            swGuard->setChecked(shown->enabled);
            if (wordGuard) styleWord(wordGuard, shown->enabled);
        });
    });
    // The record is read at the moment of the tap, so the sheet opens with the state the last
    // accepted toggle left.
    row->setOnTap([c, shown] { c->openEdit(*shown); });
    return row;
}

}  // namespace admin_words_view_detail

AdminWordsTab::AdminWordsTab(AdminWordsController& controller, QWidget* parent) : QWidget(parent) {
    namespace d = admin_words_view_detail;
    setObjectName(QStringLiteral("admin_news_words"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto* top = new QWidget;
    auto* bar = new QHBoxLayout(top);
    bar->setContentsMargins(16, 8, 8, 8);
    auto* search = new QLineEdit;
    search->setObjectName(QStringLiteral("word-search"));
    search->setPlaceholderText(zk::tr(QStringLiteral("admin_word_search")));
    search->setClearButtonEnabled(true);
    AdminWordsController* c = &controller;
    // Only a submitted search starts the list over; typing or clearing alone does not.
    QObject::connect(search, &QLineEdit::returnPressed, search, [c, search] { c->submitSearch(search->text()); });
    bar->addWidget(search, 1);
    auto* add = new QPushButton(QStringLiteral("+"));
    add->setObjectName(QStringLiteral("word-add"));
    add->setToolTip(zk::tr(QStringLiteral("admin_word_add")));
    add->setProperty("variant", QStringLiteral("text"));
    // Passing no entry asks for the adding form; a row's tap passes its entry instead.
    QObject::connect(add, &QPushButton::clicked, add, [c] { c->openEdit(std::nullopt); });
    bar->addWidget(add);
    col->addWidget(top);
    AdminPagedListArgs args;
    args.emptyText = zk::tr(QStringLiteral("admin_word_empty"));
    args.emptyIcon = AppIcon::checkCircle;
    auto* list = new AdminPagedListView(std::move(args));
    list->setObjectName(QStringLiteral("admin_words_list"));
    bindAdminPagedList<SensitiveWord>(
        list, controller.paged(), [c](const SensitiveWord& w) { return d::wordRow(c, w); },
        &AdminWordsController::keyOf);
    col->addWidget(list, 1);
}

// Without an entry the sheet adds a word. With one, the word is filled in and locked, and only the
// level can be changed.
AppFormSheet* makeAdminWordSheet(const std::optional<SensitiveWord>& entry) {
    auto* input = new QLineEdit;
    input->setObjectName(QStringLiteral("word-input"));
    input->setPlaceholderText(zk::tr(QStringLiteral("admin_word_hint")));
    input->setMaxLength(64);
    input->setText(entry ? entry->word : QString());
    input->setEnabled(!entry);
    // The level buttons and the save handler both use this value after the function has returned,
    // so it lives in a shared pointer. A new word starts at kBlock; an entry's level is narrowed
    // to int first.
    auto level = std::make_shared<int>(entry ? saturatedInt(entry->level) : SensitiveWord::kBlock);
    // A level outside kBlock to kReview falls back to kReview. Without this no button would be
    // checked, and saving would hand the unknown level on.
    if (*level < SensitiveWord::kBlock || *level > SensitiveWord::kReview) *level = SensitiveWord::kReview;
    auto* levels = new QWidget;
    levels->setObjectName(QStringLiteral("word_level"));
    auto* lrow = new QHBoxLayout(levels);
    lrow->setContentsMargins(0, 0, 0, 0);
    auto* group = new QButtonGroup(levels);
    for (int l = SensitiveWord::kBlock; l <= SensitiveWord::kReview; ++l) {
        auto* b = new QPushButton(zk::tr(sensitiveWordLevelKey(l)));
        b->setObjectName(QStringLiteral("word_level_") + QString::number(l));
        b->setCheckable(true);
        b->setChecked(l == *level);
        b->setProperty("variant", QStringLiteral("tonal"));
        // The level itself serves as the button's id, so idClicked below delivers the new level
        // directly. The group is exclusive by default, which keeps one level checked at a time.
        group->addButton(b, l);
        lrow->addWidget(b);
    }
    QObject::connect(group, &QButtonGroup::idClicked, levels, [level](int id) { *level = id; });
    auto* hint = new QLabel;
    hint->setTextFormat(Qt::PlainText);
    hint->setText(zk::tr(QStringLiteral("admin_word_level_hint")));
    hint->setWordWrap(true);
    hint->setFont(KitTextScale::sized(hint, 12));
    QPalette hp = hint->palette();
    hp.setColor(QPalette::WindowText, admin_words_view_detail::muted());
    hint->setPalette(hp);
    auto* save = new QPushButton(zk::tr(QStringLiteral("save")));
    save->setObjectName(QStringLiteral("word-save"));
    save->setProperty("variant", QStringLiteral("filled"));
    save->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The text was set before textChanged is connected, so the starting state is worked out here:
    // off for a new word, on for an entry whose word is not blank.
    save->setEnabled(!input->text().trimmed().isEmpty());
    QObject::connect(input, &QLineEdit::textChanged, save,
                     [save](const QString& t) { save->setEnabled(!t.trimmed().isEmpty()); });
    AppFormSheetArgs sa;
    sa.title = zk::tr(entry ? QStringLiteral("admin_word_edit") : QStringLiteral("admin_word_add"));
    sa.children = {input, levels, hint};
    sa.footer = save;
    auto* sheet = new AppFormSheet(std::move(sa));
    sheet->setObjectName(QStringLiteral("admin_word_sheet"));
    QObject::connect(save, &QPushButton::clicked, sheet, [sheet, input, level] {
        // Surrounding spaces are dropped before the word leaves the sheet, so "  abc " is returned
        // as "abc".
        const QString word = input->text().trimmed();
        if (word.isEmpty()) return;
        // The result travels as std::any, so the receiver has to cast it to exactly AdminWordEdit.
        sheet->finish(std::any(AdminWordEdit{word, *level}));
    });
    return sheet;
}

}  // namespace zk

/*
 * Shows the state of two owner controls as widgets and offers a sheet to choose a rant reason. The
 * controls hold the truth: a click goes to the control, the control's change notices lead to sync,
 * and sync copies the state back into the widgets. While a control is busy its widget is disabled
 * and a spinner shows. pickUgcRantReason stands apart and only returns the choice.
 */
#include "services/content/ugc/ui/ugc_owner_tiles.h"

#include "core/translator.h"
#include "core/uncaught_error.h"
#include "services/content/ugc/ugc_owner_controls.h"
#include "services/content/ugc/ugc_texts.h"
#include "themes/themes.h"
#include "widgets/dict_service.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_select_sheet.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_switch.h"
#include "widgets/ui/clamped_label.h"
#include "widgets/ui/plain_button_text.h"
#include "widgets/ui/text_scale.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace zk {

UgcSwitchTile::UgcSwitchTile(UgcSwitchControl* control, TimeSource time, QWidget* parent)
    : QWidget(parent), m_control(control) {
    // Taking the control as a child ties its life to the tile, so m_control stays valid for the
    // handlers below.
    control->setParent(this);
    setObjectName(QStringLiteral("ugc-switch-") + control->kind());
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 10, 0, 10);
    row->setSpacing(12);
    m_spinner = new AppInlineSpinner(std::move(time));
    m_spinner->setObjectName(QStringLiteral("ugc_busy"));
    row->addWidget(m_spinner, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* title = new QLabel(ugcSwitchText(control->kind()));
    title->setTextFormat(Qt::PlainText);
    QFont f = KitTextScale::sized(title->font(), 14);
    f.setWeight(QFont::DemiBold);
    title->setFont(f);
    texts->addWidget(title);
    auto* hint = new ClampedLabel(zk::tr(QStringLiteral("ugc_switch_hint")), 2);
    hint->setProperty("textRole", QStringLiteral("soft"));
    texts->addWidget(hint);
    row->addLayout(texts, 1);
    m_switch = new AppSwitch(control->on().get());
    m_switch->setAccessibleName(title->text());
    row->addWidget(m_switch, 0, Qt::AlignVCenter);
    connect(m_switch, &AppSwitch::clicked, this, [this](bool on) {
        m_control->set(on);
        sync();  // a flip while a call runs is not taken
    });
    // Both values are watched because sync draws from both: the end of a call may change the busy
    // state alone.
    control->on().changes(this, [this](bool) { sync(); });
    control->busy().changes(this, [this](bool) { sync(); });
    sync();
}

void UgcSwitchTile::sync() {
    const bool busy = m_control->busy().get();
    m_spinner->setVisible(busy);
    m_switch->setEnabled(!busy);
    if (m_switch->isChecked() != m_control->on().get()) {
        // Putting the switch back to the control's value is not a user's flip, so its signals are
        // held while it is set.
        const QSignalBlocker quiet(m_switch);
        m_switch->setChecked(m_control->on().get());
    }
}

UgcRantButton::UgcRantButton(UgcRantControl* control, TimeSource time, QWidget* parent)
    : QPushButton(parent), m_control(control) {
    control->setParent(this);
    // While a call runs the spinner stands where the icon was.
    m_spinner = new AppInlineSpinner(std::move(time), this);
    m_spinner->setObjectName(QStringLiteral("ugc_busy"));
    m_spinner->hide();
    setObjectName(QStringLiteral("ugc-rant"));
    setFlat(true);
    setCursor(Qt::PointingHandCursor);
    // tap returns a task that a click handler cannot await; runDetached runs it under a name.
    connect(this, &QPushButton::clicked, this, [this] { runDetached(m_control->tap(), QStringLiteral("UgcRantButton")); });
    control->busy().changes(this, [this](bool) { sync(); });
    sync();
}

void UgcRantButton::sync() {
    setVisible(m_control->visible());
    const ThemeColor& theme = presentThemeColor();
    const bool ranted = m_control->ranted();
    const QColor ink = ranted ? theme.primary() : theme.soft();
    const bool busy = m_control->busy().get();
    setEnabled(!busy);
    setText(plainButtonText(m_control->label()));
    // While busy the icon is drawn transparent rather than removed, so the label keeps its place
    // beside the spinner. An existing rant gets a thicker pen as well as the primary colour.
    setIcon(AppIcons::icon(AppIcon::feedback, busy ? Qt::transparent : ink, 18, ranted ? 2.4 : AppIcons::kPenWidth));
    m_spinner->setVisible(busy);
    m_spinner->raise();
    QPalette p = palette();
    p.setColor(QPalette::ButtonText, ink);
    setPalette(p);
}

QCoro::Task<std::optional<int>> pickUgcRantReason(int mine, QString reasonDict) {
    DictService* dicts = dictService();
    std::shared_ptr<const DictTree> tree;
    if (dicts && !reasonDict.isEmpty()) {
        try {
            tree = co_await dicts->load(reasonDict);
        } catch (const std::exception&) {
            tree.reset();  // a dictionary that cannot be loaded offers nothing
        }
    }
    // One exit for no dictionary service, an empty dictionary name, a failed load and a dictionary
    // without entries.
    if (!tree || tree->items.isEmpty()) co_return std::nullopt;
    std::vector<AppSelectRowView> rows;
    for (const DictItem& item : tree->items) rows.push_back({item.id, item.name});
    // Withdrawing is offered only when there is a rant to withdraw; its id "0" parses to the 0
    // that means so.
    if (mine != 0) rows.push_back({QStringLiteral("0"), zk::tr(QStringLiteral("ugc_rant_cancel"))});
    AppSelectSheetArgs args;
    args.title = zk::tr(QStringLiteral("ugc_rant_title"));
    args.keyPrefix = QStringLiteral("ugc-rant-");
    args.source = [rows] { return rows; };
    if (mine != 0) args.selectedId = QString::number(mine);
    const std::optional<QString> picked = co_await AppSelectSheet::open(std::move(args));
    // None means no choice was made and must stay distinct from 0, which withdraws.
    if (!picked) co_return std::nullopt;
    bool number = false;
    const int reason = picked->toInt(&number);
    co_return number ? reason : 0;
}

void UgcRantButton::resizeEvent(QResizeEvent* event) {
    QPushButton::resizeEvent(event);
    const QSize s = m_spinner->sizeHint();
    // Placed by hand at the left edge, centred in height: a spinner 16 high in a button of 40 sits
    // at y = 12.
    m_spinner->setGeometry(6, (height() - s.height()) / 2, s.width(), s.height());
}

}  // namespace zk

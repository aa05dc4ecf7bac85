/*
 * Shows one of four faces, worked out from the tag source and the current arguments, by dropping
 * the body widget and building a new one. A change in the source, new arguments and a choice in
 * the field all end in rebuild(), which asks face() what to show. A choice goes from the field to
 * choose(), which stores the cut list, tells the page and then redraws. The body's callbacks hold
 * a guarded pointer to the picker.
 */
#include "page_parts/content/ugc/ui/ugc_tag_picker.h"

#include "core/snackbar_util.h"
#include "core/text/count_text.h"
#include "core/translator.h"
#include "page_parts/content/ugc/ugc_tag_choice.h"
#include "page_parts/content/ugc/ugc_tag_source.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_select_field.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace zk {

// The source is declared before m_args in the class, so args.type is read before args is moved
// from.
UgcTagPicker::UgcTagPicker(UgcRepository* repository, UgcTagPickerArgs args, QWidget* parent)
    : QWidget(parent), m_source(new UgcTagSource(repository, args.type, this)), m_args(std::move(args)) {
    setObjectName(QStringLiteral("ugc_tags"));
    connect(m_source, &UgcTagSource::changed, this, [this] { rebuild(); });
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    rebuild();
    reload();
}

UgcTagPicker::~UgcTagPicker() = default;

const std::optional<QList<UgcTag>>& UgcTagPicker::tags() const {
    return m_source->tags();
}

UgcTagPicker::Face UgcTagPicker::face() const {
    // Failure is tested first and so wins over tags still held from an earlier load. The missing
    // list comes next, because the last test reads through the optional.
    if (m_source->failed()) return Face::failed;
    if (!m_source->tags()) return Face::loading;
    if (m_source->tags()->isEmpty() || m_args.max <= 0) return Face::none;
    return Face::field;
}

void UgcTagPicker::setArgs(UgcTagPickerArgs args) {
    m_args = std::move(args);
    rebuild();
}

void UgcTagPicker::reload() {
    m_source->reload();
}

void UgcTagPicker::choose(const QStringList& ids) {
    const UgcTagChoice c = ugcTagChoice(ids, m_args.max);
    if (c.cut)
        SnackbarUtil::say(zk::trCount(QStringLiteral("ugc_tags_max"), m_args.max),
                          MessageType::fail);
    m_args.selected = c.ids;
    // Calls a copy: the page may call setArgs() from inside the callback, which replaces m_args
    // and the function stored in it. The rebuild afterwards then uses whatever arguments the page
    // left.
    if (const auto onChanged = m_args.onChanged) onChanged(c.ids);
    rebuild();
}

void UgcTagPicker::rebuild() {
    auto* column = static_cast<QVBoxLayout*>(layout());
    // Later: the old body may be what is running this (its retry button or field).
    if (m_body) {
        // Hidden at once, because deleteLater() leaves the old body a child of the picker until
        // the event loop runs, and it would show beside the new one.
        m_body->hide();
        column->removeWidget(m_body);
        m_body->deleteLater();
    }
    m_body = nullptr;
    QPointer<UgcTagPicker> self(this);
    switch (face()) {
        case Face::failed: {
            AppErrorStateArgs a;
            a.message = zk::tr(QStringLiteral("ugc_tags_failed"));
            a.compact = true;
            a.retryKey = QStringLiteral("ugc_tags_retry");
            a.onRetry = [self] {
                if (self) self->reload();
            };
            m_body = new AppErrorState(std::move(a), this);
            break;
        }
        case Face::loading: {
            m_body = new QWidget(this);
            auto* row = new QHBoxLayout(m_body);
            row->setContentsMargins(0, 8, 0, 8);
            row->addStretch();
            row->addWidget(new AppInlineSpinner({}, m_body));
            row->addStretch();
            break;
        }
        case Face::none:
            break;
        case Face::field: {
            AppSelectFieldArgs<QString> a;
            for (const UgcTag& t : *m_source->tags()) a.options.push_back(AppSelectOption<QString>{t.id, t.name});
            a.multi = true;
            a.values = m_args.selected;
            a.onChangedMulti = [self](const QList<QString>& ids) {
                if (self) self->choose(ids);
            };
            a.label = zk::tr(QStringLiteral("ugc_tags_label"), {{QStringLiteral("n"), QString::number(m_args.max)}});
            a.icon = AppIcon::localOffer;
            a.enabled = m_args.enabled;
            a.sheetTitle = zk::tr(QStringLiteral("ugc_tags_title"));
            a.keyPrefix = QStringLiteral("ugc_tag_");
            a.key = QStringLiteral("ugc_tags_field");
            m_body = new AppSelectField<QString>(std::move(a), this);
            break;
        }
    }
    if (m_body) column->addWidget(m_body);
    // With no body the picker hides itself, so the page's layout gives it no room; a later rebuild
    // that makes a body shows it again.
    setVisible(m_body != nullptr);
}

}  // namespace zk

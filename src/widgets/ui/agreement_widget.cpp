#include "widgets/ui/agreement_widget.h"
#include "core/text/lang_marks.h"
#include "widgets/ui/text_scale.h"

#include "core/controller/ui/form_scope.h"
#include "core/net/constants.h"
#include "core/net/helper_util.h"
#include "core/translator.h"
#include "themes/themes.h"
#include "widgets/ui/wrap_layout.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace zk {

namespace agreement_widget_detail {

struct Link {
    const char* key;
    const char* path;
};
constexpr Link kLinks[] = {
    {"user_agreement", "/protocol/agreement/"},
    {"privacy_policy", "/protocol/privacy/"},
    {"service_terms", "/protocol/terms/"},
};

QLabel* span(const QString& text, const QString& name, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setCursor(Qt::PointingHandCursor);
    QFont f = label->font();
    f.setPointSizeF(KitTextScale::points(12));
    label->setFont(f);
    return label;
}

void colour(QWidget* w, const QColor& c) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, c);
    w->setPalette(pal);
}

}  // namespace agreement_widget_detail

AgreementWidget::AgreementWidget(Rx<bool>& accepted, AgreementWidgetArgs args, QWidget* parent)
    : QWidget(parent), m_accepted(accepted), m_args(std::move(args)) {
    namespace d = agreement_widget_detail;
    setObjectName(QStringLiteral("agreement_widget"));
    setFixedWidth(m_args.width);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 15, 0, 15);
    row->setSpacing(4);
    m_check = new QCheckBox(this);
    m_check->setObjectName(QStringLiteral("agreement_check"));
    m_check->setCursor(Qt::PointingHandCursor);
    connect(m_check, &QCheckBox::clicked, this, [this](bool on) {
        m_accepted.set(on);
        validate();
    });
    row->addWidget(m_check, 0, Qt::AlignTop);

    // One paragraph: every span goes in word by word, so the line wraps between
    // words as running text does instead of moving whole links to new lines.
    auto* text = new QWidget(this);
    QFont small = text->font();
    small.setPointSizeF(KitTextScale::points(12));
    // The words stand apart by the language's own space: none after "、" in Chinese.
    auto* wrap = new WrapLayout(text, QFontMetrics(small).horizontalAdvance(wordSpace()), 2);
    wrap->setContentsMargins(0, 3, 0, 0);
    const ThemeColor& tc = presentThemeColor();
    // Adds the words of one span; the first word carries the span's name.
    auto addSpan = [&](const QString& spanText, const QString& name) {
        QList<QLabel*> words;
        for (const QString& word : spanText.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            QLabel* l = d::span(word, words.isEmpty() ? name : name + QStringLiteral("_") + QString::number(words.size()),
                                text);
            l->installEventFilter(this);
            wrap->addWidget(l);
            words << l;
        }
        return words;
    };
    m_plain << addSpan(zk::tr(QStringLiteral("read_agreement")), QStringLiteral("agreement_read"));
    for (const d::Link& link : d::kLinks) {
        const QString key = QString::fromLatin1(link.key);
        const bool last = &link == &d::kLinks[std::size(d::kLinks) - 1];
        // The list's mark ends the link's last word: as a word of its own it would stand after a gap.
        const QString spanText = QStringLiteral(" [") + zk::tr(key) + QLatin1Char(']') + (last ? QString() : listMark());
        for (QLabel* l : addSpan(spanText, QStringLiteral("agreement_") + key)) {
            d::colour(l, tc.link());
            l->setProperty("zkLinkPath", QString::fromLatin1(link.path));
        }
    }
    m_plain << addSpan(zk::tr(QStringLiteral("login_used")), QStringLiteral("agreement_login_used"));
    row->addWidget(text, 1);

    m_accepted.subscribe(this, [this](const bool&) { refresh(); });
}

QUrl AgreementWidget::linkUrl(const QString& path) {
    return HelperUtil::buildApiUri(Constants::secure() ? QStringLiteral("https") : QStringLiteral("http"), path, true);
}

void AgreementWidget::openUrl(const QString& path) const {
    const QUrl url = linkUrl(path);
    if (m_args.openUrl) {
        m_args.openUrl(url);
    } else {
        QDesktopServices::openUrl(url);
    }
}

bool AgreementWidget::validate() {
    m_error = !m_accepted.get();
    refresh();
    return !m_error;
}

void AgreementWidget::toggle() {
    m_accepted.set(!m_accepted.get());
    validate();
}

void AgreementWidget::refresh() {
    const ThemeColor& tc = presentThemeColor();
    if (m_check->isChecked() != m_accepted.get()) m_check->setChecked(m_accepted.get());
    // The danger colour is the error display: the box's border and the plain texts.
    QPalette pal = m_check->palette();
    pal.setColor(QPalette::Window, m_error ? tc.dangerAction() : tc.primary());
    pal.setColor(QPalette::Highlight, m_error ? tc.dangerAction() : tc.primary());
    m_check->setPalette(pal);
    m_check->setProperty("error", m_error);
    for (QLabel* l : m_plain) {
        agreement_widget_detail::colour(l, m_error ? tc.dangerAction() : palette().color(QPalette::WindowText));
    }
}

bool AgreementWidget::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
        const QVariant path = watched->property("zkLinkPath");
        if (path.isValid()) {
            openUrl(path.toString());
        } else {
            toggle();
        }
        return true;
    }
    return QWidget::eventFilter(watched, e);
}

bool AgreementWidget::event(QEvent* e) {
    if (e->type() == QEvent::ParentChange || e->type() == QEvent::Show) findScope();
    return QWidget::event(e);
}

void AgreementWidget::findScope() {
    FormScope* scope = nullptr;
    for (QWidget* w = parentWidget(); w && !scope; w = w->parentWidget()) scope = qobject_cast<FormScope*>(w);
    if (!scope || scope == m_scope) return;
    m_scope = scope;
    QPointer<AgreementWidget> self = this;
    scope->addValidator(this, [self] { return !self || self->validate(); });
}

AuthFieldBox::AuthFieldBox(QWidget* field, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("auth_field_box"));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 10, 0, 10);
    field->setParent(this);
    field->setFixedWidth(kWidth);
    box->addWidget(field, 0, Qt::AlignHCenter);
}

}  // namespace zk

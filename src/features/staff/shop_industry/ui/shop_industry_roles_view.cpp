/*
 * Paints the whole form anew from the controller's state each time the controller reports a
 * change. The constructor builds the fixed frame, an app bar over a scroll area, and rebuild fills
 * the column inside it. Edits go straight to the controller by the role's position in its list, so
 * the widgets hold no role data of their own beyond the text controllers behind the name fields.
 * Those are owned by the view and replaced at each rebuild, while the one for a new code lives as
 * long as the view.
 */
#include "features/staff/shop_industry/ui/shop_industry_roles_view.h"

#include "core/controller/ui/view_scope.h"
#include "core/translator.h"
#include "layout/ui/appbar_widget.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_lang_field.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/layout_clear.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zk {

namespace shop_industry_roles_view_detail {

// One list drives both the text controllers made per role and the languages handed to the field
// group, so the keys of the two agree.
const QStringList kLangs = {QStringLiteral("zh"), QStringLiteral("en"), QStringLiteral("ms")};

// The format is set to plain text because role names are typed by people: with QLabel's automatic
// detection a name holding tags would be drawn as rich text.
QLabel* plain(const QString& text, QWidget* parent, const QString& style = {}) {
    auto* l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
    l->setWordWrap(true);
    if (!style.isEmpty()) l->setStyleSheet(style);
    return l;
}

// Cuts the region off the language code, so "zh_CN" gives "zh" and "EN" gives "en". An empty code
// falls back to "zh".
QString lang() {
    const QString code = presentLanguageCode().section(QLatin1Char('_'), 0, 0).toLower();
    return code.isEmpty() ? QStringLiteral("zh") : code;
}

}  // namespace shop_industry_roles_view_detail

ShopIndustryRolesView::ShopIndustryRolesView(ShopIndustryRolesController* controller, QWidget* parent)
    : QWidget(parent), m_controller(controller) {
    setObjectName(QStringLiteral("shoplib_roles_view"));
    controller->updateTitle(zk::tr(QStringLiteral("shoplib_ind_roles_title")));
    auto* page = new QWidget;
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    AppbarArgs bar;
    bar.title = &controller->title();
    // Back goes through the controller's own leave task rather than closing the page here, so the
    // controller decides what happens on leaving.
    bar.backAction = [controller] { controller->launch(controller->leave()); };
    col->addWidget(new AppbarWidget(std::move(bar)));
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("shoplib_roles_form"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    m_body = new QVBoxLayout(content);
    m_body->setContentsMargins(16, 16, 16, 32);
    m_body->setSpacing(8);
    scroll->setWidget(content);
    col->addWidget(scroll, 1);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(new ViewScope(controller, page, this));
    controller->changes().changes(this, [this](const int&) { rebuild(); });
    // Paints the first state at once instead of waiting for a change to be reported.
    rebuild();
}

// Runs in full on every change and keeps nothing from the last run except m_newCode. The positions
// caught by the handlers below are those of this run, so a change to the order or number of roles
// must be followed by another run before the next tap.
void ShopIndustryRolesView::rebuild() {
    namespace d = shop_industry_roles_view_detail;
    ShopIndustryRolesController* c = m_controller;
    // A rebuild can be set off by a click on a widget in this same layout, such as a delete
    // button, so the old rows must not be destroyed on the spot.
    clearLayoutLater(m_body);
    QWidget* host = m_body->parentWidget();
    {
        AppNoticeArgs a;
        a.message = zk::tr(QStringLiteral("shoplib_roles_hint"));
        m_body->addWidget(new AppNotice(std::move(a), host));
    }
    // Collects the new text controllers apart from m_names, which is swapped only after all the
    // cards are built.
    std::vector<std::unique_ptr<TextController>> names;
    const QList<ShopTplRole>& roles = c->roles();
    for (int i = 0; i < roles.size(); ++i) {
        const ShopTplRole& role = roles[i];
        auto* head = new QWidget(host);
        auto* line = new QHBoxLayout(head);
        line->setContentsMargins(0, 8, 0, 0);
        line->addWidget(d::plain(shopTplPresetName(role, d::lang()) + QStringLiteral(" · ") + role.preset, head,
                                 QStringLiteral("font-weight:600")),
                        1);
        // A fixed preset gets no delete button, but its names and permission boxes stay open to
        // edits. The same test adds the explaining line inside the card below.
        if (!ShopIndustryRolesController::fixed(role.preset)) {
            auto* del = new QPushButton(QStringLiteral("\u00d7"), head);
            del->setObjectName(QStringLiteral("shoplib_role_del_") + role.preset);
            del->setToolTip(zk::tr(QStringLiteral("delete")));
            // The controller is the context object, so Qt drops the connection if the controller
            // is destroyed before the button.
            QObject::connect(del, &QPushButton::clicked, c, [c, i] { c->remove(i); });
            line->addWidget(del);
        }
        m_body->addWidget(head);
        auto* card = new AppFormCard({}, QMargins(12, 12, 12, 12), host);
        // The card is named by position while the boxes and name fields inside it are named by
        // preset code, so after a deletion the card names shift and the inner ones do not.
        card->setObjectName(QStringLiteral("shoplib_role_") + QString::number(i));
        QMap<QString, TextController*> fields;
        for (const QString& lang : d::kLangs) {
            // A role without a name starts with three empty fields.
            auto field = std::make_unique<TextController>(role.name ? role.name->of(lang) : QString());
            fields.insert(lang, field.get());
            names.push_back(std::move(field));
        }
        AppLangNameFieldsArgs a;
        a.langs = d::kLangs;
        a.controllers = fields;
        a.keyPrefix = QStringLiteral("shoplib_role_name_") + role.preset + QLatin1Char('_');
        a.maxLength = 32;
        a.requiredLang.clear();
        // Sends the texts of all languages together, trimmed, since setName takes the full set of
        // labels: typing in the "en" field also sends the present "zh" and "ms" texts. The map is
        // caught by copy, but its pointers are owned by the view's list, so this handler must not
        // run after that list is replaced.
        a.onChanged = [c, i, fields](const QString&) {
            QMap<QString, QString> texts;
            for (auto it = fields.cbegin(); it != fields.cend(); ++it) texts.insert(it.key(), it.value()->value().trimmed());
            c->setName(i, ShopLabels(std::move(texts)));
        };
        card->addChild(new AppLangNameFields(std::move(a), card));
        if (ShopIndustryRolesController::fixed(role.preset))
            card->addChild(d::plain(zk::tr(QStringLiteral("shoplib_role_fixed")), card, QStringLiteral("color:gray;font-size:12px")));
        for (const QString& perm : shopTplPerms()) {
            auto* check = new QCheckBox(zk::tr(QStringLiteral("shopm_perm_") + perm), card);
            check->setObjectName(QStringLiteral("shoplib_role_") + role.preset + QLatin1Char('_') + perm);
            // Set before the signal is connected, so painting the stored state does not reach the
            // controller as a tick.
            check->setChecked(role.perms.contains(perm));
            QObject::connect(check, &QCheckBox::toggled, c, [c, i, perm](bool on) { c->tick(i, perm, on); });
            card->addChild(check);
        }
        m_body->addWidget(card);
    }
    // Moving the vector hands over the owning pointers without moving the controllers themselves,
    // so the addresses held by the fields and their handlers stay valid.
    m_names = std::move(names);

    auto* addRow = new QWidget(host);
    auto* addLine = new QHBoxLayout(addRow);
    addLine->setContentsMargins(0, 8, 0, 0);
    {
        AppTextFieldArgs a;
        // Bound to a member and not to a controller made here, so a code half typed survives a
        // rebuild set off by some other edit.
        a.controller = &m_newCode;
        a.label = zk::tr(QStringLiteral("shoplib_role_key"));
        a.helperText = zk::tr(QStringLiteral("shoplib_role_key_hint"));
        a.maxLength = 32;
        a.fieldKey = QStringLiteral("shoplib_role_add_key");
        addLine->addWidget(new AppTextField(std::move(a), addRow), 1);
    }
    auto* add = new QPushButton(zk::tr(QStringLiteral("shoplib_role_add")), addRow);
    add->setObjectName(QStringLiteral("shoplib_role_add"));
    QObject::connect(add, &QPushButton::clicked, c, [this, c] {
        // The text is copied and the field emptied before add runs, since add may lead to a
        // rebuild. The field is thus empty afterwards even if the code was refused.
        const QString typed = m_newCode.value();
        m_newCode.clear();
        c->add(typed);
    });
    addLine->addWidget(add, 0, Qt::AlignTop);
    m_body->addWidget(addRow);
    if (!c->error().isEmpty()) {
        AppNoticeArgs a;
        a.message = c->error();
        a.danger = true;
        auto* n = new AppNotice(std::move(a), host);
        n->setObjectName(QStringLiteral("shoplib_role_err"));
        m_body->addWidget(n);
    }
    auto* save = new QPushButton(c->busy() ? zk::tr(QStringLiteral("loading")) : zk::tr(QStringLiteral("shoplib_role_save")), host);
    save->setObjectName(QStringLiteral("shoplib_role_save"));
    // Busy locks only this button and changes its label; the fields and boxes above can still be
    // edited while a save is out.
    save->setEnabled(!c->busy());
    QObject::connect(save, &QPushButton::clicked, c, [c] { c->launch(c->save()); });
    m_body->addWidget(save);
    QLabel* hint = d::plain(zk::tr(QStringLiteral("shoplib_ind_totp_hint")), host, QStringLiteral("font-size:12px;color:gray"));
    hint->setAlignment(Qt::AlignHCenter);
    m_body->addWidget(hint);
    m_body->addStretch(1);
}

}  // namespace zk

#include "features/home/apps/app_edit_state.h"

#include "core/diag/app_diag.h"
#include "core/snackbar_util.h"
#include "core/translator.h"
#include "core/uncaught_error.h"

#include <QPointer>
#include <QtDebug>

namespace zk {

void EditMineState::remove(qint64 id) {
    m_rows.update([id](QList<EditMineRow>& rows) {
        rows.removeIf([id](const EditMineRow& r) { return r.id == id; });
    });
}

void EditMineState::move(int from, int to) {
    const int n = int(m_rows.get().size());
    if (from < 0 || from >= n || to < 0 || to >= n || from == to) return;
    m_rows.update([from, to](QList<EditMineRow>& rows) { rows.move(from, to); });
}

QList<qint64> EditMineState::done() const {
    QList<qint64> ids;
    for (const EditMineRow& r : m_rows.get()) ids << r.id;
    return ids;
}

EditAppState::EditAppState(std::optional<MiniApp> app, AppsActions actions, PickIcon pick, QObject* parent)
    : QObject(parent), m_app(std::move(app)), m_actions(std::move(actions)), m_pick(std::move(pick)) {
    if (!m_pick) m_pick = m_actions.pickIcon;
    if (m_app) {
        m_url.setText(m_app->url);
        m_name.setText(m_app->name);
        m_remark.setText(m_app->remark);
        m_displayUrl.set(m_app->icon);
    }
}

void EditAppState::pickIcon() {
    if (m_uploading.get()) return;
    runDetached(runPickIcon(), QStringLiteral("EditAppState.pickIcon"));
}

QCoro::Task<> EditAppState::runPickIcon() {
    if (m_uploading.get() || !m_pick) co_return;
    QPointer<EditAppState> guard(this);
    auto pick = m_pick;
    const std::optional<QByteArray> bytes = co_await pick();
    if (!guard || !bytes || m_uploading.get()) co_return;
    m_uploading.set(true);
    Result result;
    try {
        auto upload = m_actions.uploadIcon;
        if (!upload) throw std::runtime_error("no icon upload");
        result = co_await upload(*bytes);
    } catch (const std::exception& e) {
        qWarning().noquote() << "apps: icon upload failed:" << AppDiag::scrub(QString::fromUtf8(e.what()));
        result = Result::fromError(zk::tr(QStringLiteral("apps_icon_upload_failed")));
    }
    if (!guard) co_return;
    m_uploading.set(false);
    if (result.isFailure()) {
        SnackbarUtil::show(result);
        co_return;
    }
    const std::optional<Json>& value = result.value();
    if (value && value->is_object()) {
        m_icon = record_read::text(*value, "icon");
        m_displayUrl.set(record_read::text(*value, "url"));
        co_return;
    }
    SnackbarUtil::show(result);
}

std::optional<AppEditAnswer> EditAppState::save() const {
    const QString url = m_url.value().trimmed();
    const QString name = m_name.value().trimmed();
    if (url.isEmpty() || name.isEmpty()) return std::nullopt;
    return AppEditAnswer{m_icon, name, false, m_remark.value().trimmed(), url};
}

}  // namespace zk

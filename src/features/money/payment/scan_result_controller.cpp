/*
 * Holds the text a route carried and copies it on request; the constructor fills in a missing
 * toast and chrome, so onInit() and copy() use both unchecked.
 */
#include "features/money/payment/scan_result_controller.h"

#include "core/snackbar_util.h"
#include "core/translator.h"
#include "layout/page_chrome.h"
#include "layout/shell_controller.h"
#include "widgets/secure_clipboard.h"

namespace zk {

ScanResultController::ScanResultController(ScanResultDeps deps, const std::any& argument, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)) {
    // The pointer form of any_cast yields null on a type mismatch instead of throwing.
    if (const QString* t = std::any_cast<QString>(&argument)) m_text = *t;
    if (!m_deps.toast)
        m_deps.toast = [](QString key, MessageType type) { SnackbarUtil::say(zk::tr(key), type); };
    if (!m_deps.chrome) {
        // m_deps.chrome only borrows; m_ownChrome keeps a chrome made here alive as long as the
        // controller.
        m_ownChrome = m_deps.shell ? m_deps.shell->pageChrome() : std::make_unique<ShellChrome>();
        m_deps.chrome = m_ownChrome.get();
    }
}

// Defined here because the header only forward-declares ShellChrome, and unique_ptr needs the full
// type to delete it.
ScanResultController::~ScanResultController() = default;

void ScanResultController::onInit() {
    BaseController::onInit();
    m_deps.chrome->enterPage();
    m_deps.chrome->setTitle(zk::tr(QStringLiteral("scan_result_title")));
}

void ScanResultController::copy() {
    if (m_text.isEmpty()) return;
    if (!m_deps.clipboard) {
        m_deps.toast(QStringLiteral("copy_unavailable"), MessageType::fail);
        return;
    }
    m_deps.clipboard->copy(m_text, std::nullopt, std::nullopt);
    m_deps.toast(QStringLiteral("copied"), MessageType::success);
}

}  // namespace zk

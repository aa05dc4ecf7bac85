// "/main/entity_doc": the document form of an entity application. Images
// upload when the form is saved, live only in memory (zero-filled once
// removed or when the page closes), and an upload left unsaved is deleted on
// the server. The page holds the secure screen while it is open.
#pragma once

#include "core/controller/base_controller.h"
#include "core/rx.h"
#include "features/account/entity/entity_deps.h"
#include "services/account/verification/entity_flow.h"
#include "services/account/verification/entity_doc_rules.h"
#include "services/account/verification/entity_records.h"
#include "services/account/verification/verify_doc_files.h"
#include "widgets/dict_service.h"
#include "widgets/text_controller.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

class PageChrome;

// One picked image.
struct EntityImage {
    QByteArray bytes;
    QString name;
    QString ext;      // without the dot; may be empty
    QString filekey;  // "" until uploaded
    bool failed = false;
    int id = 0;  // stable within a visit, for the view's tiles
    bool operator==(const EntityImage&) const = default;
};

enum class EntityDocText { name, regno, rep, addr };

class EntityDocController : public BaseController {
    Q_OBJECT
public:
    EntityDocController(EntityDeps deps, EntityDocArgs args, QObject* parent = nullptr);
    ~EntityDocController() override;

    void onInit() override;
    void onClose() override;
    // The dictionary is per language: a new one loads its kinds again.
    void retranslate() override;

    const EntityDocArgs& args() const { return m_args; }
    const Rx<int>& etype() const { return m_etype; }
    const Rx<QString>& doctype() const { return m_doctype; }
    const Rx<QString>& country() const { return m_country; }
    // The four texts the form's fields edit; every change marks the form changed.
    TextController& text(EntityDocText t) const;
    // The application's masked registration number, shown read-only.
    TextController& regnoMaskText() const { return m_regnoMask; }
    const Rx<bool>& repSelf() const { return m_repSelf; }
    const Rx<QString>& expire() const { return m_expire; }
    const Rx<bool>& noExpire() const { return m_noExpire; }
    const Rx<QList<EntityImage>>& files(bool auth = false) const { return auth ? m_authFiles : m_files; }
    const Rx<bool>& picking() const { return m_picking; }
    const Rx<bool>& saving() const { return m_saving; }
    const Rx<bool>& showErrors() const { return m_showErrors; }
    const Rx<QString>& error() const { return m_error; }
    const Rx<bool>& dirty() const { return m_dirty; }
    const Rx<bool>& dictLoading() const { return m_dictLoading; }
    const Rx<bool>& dictFailed() const { return m_dictFailed; }
    const QSet<QString>& uploaded() const { return m_uploads.uploaded(); }

    // Getters over the state.
    std::shared_ptr<const DictTree> tree() const;
    const DictItem* kindNode(const DictTree* tree) const;
    const DictItem* docNode(const DictTree* tree) const;
    bool canNoExpire() const;
    bool longTerm() const { return m_noExpire.get() && canNoExpire(); }
    bool registryLocked() const { return m_args.app.has_value(); }
    bool kindLocked() const { return m_args.app || m_args.line; }
    bool keepFiles() const { return form().keepFiles(); }
    bool keepAuth() const { return form().keepAuth(); }
    int maxOf(bool auth) const { return auth ? EntityDocForm::authLimit : form().filesLimit(); }
    // The stored images count the card speaks of (documents, or authorisation).
    int storedOf(bool auth) const;
    std::optional<QDate> expireDate() const;
    QDate tomorrow() const;
    std::optional<QString> fieldError(const QString& key) const { return form().fieldError(key); }
    QString lineidForSave() const { return form().lineidForSave(); }
    Json payload() const { return form().payload(); }
    EntityDocForm form() const;

    // Intents.
    void loadDict();
    void onPickKind(int kind);
    void onPickDocType(const QString& code);
    void onPickCountry(const QString& code);
    void setText(EntityDocText t, const QString& text);
    void onRepSelf(bool on);
    void onNoExpire(bool on);
    void onExpire(const QDate& date);
    // Opens the date wheel from expireDate (else tomorrow), tomorrow to 1 January fifty years on.
    void onPickExpire();
    void onLockedTap();
    void onAddImage(bool auth);
    void onRemoveImage(int id, bool auth);
    void onSave();

    QCoro::Task<> loadDictTask();
    QCoro::Task<> addImageTask(bool auth);
    QCoro::Task<> saveTask();
    QCoro::Task<> pickExpireTask();
    // Whether the page may be left now (the shell's back guard).
    QCoro::Task<bool> confirmLeave();

private:
    void prefill();
    QCoro::Task<bool> uploadAll();
    void say(const QString& text, MessageType type) const;
    void touch();
    Rx<QList<EntityImage>>& list(bool auth) { return auth ? m_authFiles : m_files; }

    EntityDeps m_deps;
    EntityDocArgs m_args;
    std::unique_ptr<PageChrome> m_chrome;
    Rx<int> m_etype{0};
    Rx<QString> m_doctype;
    Rx<QString> m_country;
    mutable TextController m_name, m_regno, m_rep, m_addr, m_regnoMask;
    Rx<bool> m_repSelf{true};
    Rx<QString> m_expire;
    Rx<bool> m_noExpire{false};
    Rx<QList<EntityImage>> m_files, m_authFiles;
    Rx<bool> m_picking{false};
    Rx<bool> m_saving{false};
    Rx<bool> m_showErrors{false};
    Rx<QString> m_error;
    Rx<bool> m_dirty{false};
    Rx<bool> m_dictLoading{false};
    Rx<bool> m_dictFailed{false};
    VerifyDocFiles m_uploads;
    // The keys a save in flight sent: never deleted by this page.
    QSet<QString> m_sending;
    std::function<void()> m_release;  // the secure-screen hold
    std::shared_ptr<const std::function<QCoro::Task<bool>()>> m_guard;
    int m_nextImage = 1;
};

}  // namespace zk

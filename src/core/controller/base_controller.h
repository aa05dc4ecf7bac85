// Base of every page and shell controller: the busy flag and title that views
// show, the shared services it was built with, clean-up tied to the views and
// forms that show the controller, and the small operations every page needs.
#pragma once

#include "core/translator.h"

#include "core/registry.h"
#include "core/rx.h"
#include "core/snackbar_util.h"

#include <QObject>
#include <QString>
#include <QVariant>

#include <qcoro/qcorotask.h>

#include <functional>
#include <vector>

namespace zk {

class AuthLogout;
class HttpProvider;
class KvBox;
class Themes;

// The state of the form a FormScope shows.
class FormState {
public:
    virtual ~FormState() = default;
    // Validates every field, showing the fields' error texts; true when all pass.
    virtual bool validate() = 0;
};

// What a FormScope registers on its controller: its own identity and a callback
// answering the present state of its form (null while there is none).
struct FormProvider {
    const void* scope = nullptr;
    std::function<FormState*()> state;

    bool isSet() const { return static_cast<bool>(state); }
};

// The shared services a controller may be built with. The themes service lives
// on a floor above this one, so it comes in here by pointer.
struct ControllerServices {
    Themes* themes = nullptr;
    HttpProvider* httpProvider = nullptr;
    KvBox* storage = nullptr;  // the default box
};

class BaseController : public QObject, public Lifecycle {
    Q_OBJECT
public:
    explicit BaseController(QObject* parent = nullptr);
    // With the shared services; throws std::logic_error naming the one missing.
    explicit BaseController(const ControllerServices& services, QObject* parent = nullptr);
    ~BaseController() override;

    // Subclasses call the base first.
    void onInit() override;
    // Notes the close, marks the controller closed and runs the release check.
    void onClose() override;

    Rx<bool>& loading() { return m_loading; }
    // The page title; shell controllers answer their shell's title.
    virtual Rx<QString>& title() { return m_title; }
    // Sets whatever title() answers, after the frame being built.
    virtual void updateTitle(const QString& text);

    // The services it was built with; throw std::logic_error without them.
    Themes& themes() const;
    HttpProvider& httpProvider() const;
    KvBox& storage() const;

    // Clean-up actions, run once, in order, when the controller is both closed
    // and shown by no view.
    std::vector<std::function<void()>>& disposers() { return m_disposers; }
    void addDisposer(std::function<void()> action) { m_disposers.push_back(std::move(action)); }

    // Called by the view scope that shows this controller.
    virtual void attachView();
    // Makes the texts the controller keeps again (retranslate) when the
    // language changed since they were made; a view built over the controller
    // asks first, and so does the window before it builds its pages anew.
    void followLanguage();
    void detachView();

    // Called by the form scope that shows this controller's form.
    void setFormProvider(FormProvider provider) { m_formProvider = std::move(provider); }
    const FormProvider& formProvider() const { return m_formProvider; }
    // Forgets the provider when it is the one of the same scope.
    void detachForm(const FormProvider& provider);
    // True without a form; otherwise the form's validation (which shows its errors).
    bool validateForm() const;

    static void afterFrame(std::function<void()> action);
    // Runs a task the controller started for an intent and that nobody awaits
    // (views call void intents; the controller launches the work). The task
    // checks its own guard after every co_await; an error it lets escape is
    // reported as uncaught (UncaughtError) instead of being lost.
    void launch(QCoro::Task<> task);
    void showSnackBar(const QString& text, MessageType mt = MessageType::fail) const;
    void closeGetDialog(const QVariant& result = {}) const;
    // Asks the logout confirmation and signs session out when confirmed.
    QCoro::Task<> onLogout(AuthLogout* session);

    bool isClosed() const { return m_closed; }
    int viewCount() const { return m_views; }
    bool isScoped() const { return m_scoped; }

protected:
    // Texts the controller keeps for its views (a default name, a field's
    // label) are made again in the present language. Runs when a view is built
    // over the controller in another language than its texts were made in:
    // the window builds its pages anew when the language changes.
    virtual void retranslate() {}

private:
    // Runs the disposers once the controller is closed and no view shows it.
    void releaseIfIdle();

    Rx<bool> m_loading{false};
    Rx<QString> m_title;
    FormProvider m_formProvider;
    Themes* m_themes = nullptr;
    HttpProvider* m_httpProvider = nullptr;
    KvBox* m_storage = nullptr;
    std::vector<std::function<void()>> m_disposers;
    bool m_closed = false;
    int m_views = 0;
    bool m_scoped = false;
    QString m_language = presentLanguageCode();  // of the texts the controller keeps
};

}  // namespace zk

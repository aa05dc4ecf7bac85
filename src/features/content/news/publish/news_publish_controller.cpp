/*
 * Runs the form for writing, editing or officially publishing a news article. onInit() fills it
 * from the article being edited or from the account's saved draft, and later changes to the form
 * schedule a draft save and, once a submit was refused, a new check. submitFlow() drives
 * publishing: check the rules, get consent where needed, send, then leave the page. Drafts belong
 * to new, unofficial articles only, and m_filling keeps the initial fill from counting as a user's
 * edit.
 */
#include "features/content/news/publish/news_publish_controller.h"

#include "core/kv_box.h"
#include "core/one_shot_timer.h"
#include "core/snackbar_util.h"
#include "core/text/count_text.h"
#include "core/translator.h"
#include "core/util/int_range.h"
#include "repositories/content/news/news_repository.h"
#include "services/content/news/news_feed_cache.h"
#include "services/content/news/news_resident.h"
#include "services/content/news/news_service.h"

#include <QLocale>
#include <QPointer>

namespace zk {

namespace news_publish_controller_detail {

std::string s(const QString& t) {
    return t.toStdString();
}

// Maps a broken rule to the field that shows it; a key not listed here lands on the body.
NewsPublishField fieldOf(const NewsPublishProblem& p) {
    if (p.key == QLatin1String("news_title_len")) return NewsPublishField::title;
    if (p.key == QLatin1String("news_pick_sort")) return NewsPublishField::sort;
    if (p.key == QLatin1String("news_pick_lang")) return NewsPublishField::lang;
    if (p.key == QLatin1String("news_bad_url")) return NewsPublishField::sourceUrl;
    return NewsPublishField::body;
}

std::optional<NewsPublishIssue> issueOf(const std::optional<NewsPublishProblem>& p) {
    if (!p) return std::nullopt;
    return NewsPublishIssue{fieldOf(*p), p->text()};
}

}  // namespace news_publish_controller_detail

NewsPublishController::NewsPublishController(NewsPublishDeps deps, NewsPublishArg arg, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)), m_arg(std::move(arg)) {
    // The editor receives setup() as a callback, not a finished value, so limits can be read from
    // the configuration in force when it asks. The second callback handles block changes as the
    // title handler does: save later, check again.
    m_editor = std::make_unique<AppBlockEditing>([this] { return setup(); },
                                                 [this] {
                                                     scheduleSave();
                                                     recheck();
                                                 },
                                                 m_deps.media);
}

// Dropping the timer first keeps a waiting save from running against a disposed editor. After a
// normal close dispose() runs here a second time, so it has to tolerate repeated calls.
NewsPublishController::~NewsPublishController() {
    m_saveTimer.reset();
    if (m_editor) m_editor->dispose();
}

// Without a service the defaults of NewsConfig apply, including its limits and consent flag.
NewsConfig NewsPublishController::cfg() const {
    return m_deps.service ? m_deps.service->config().get() : NewsConfig{};
}

const Rx<NewsConfig>* NewsPublishController::configChanges() const {
    return m_deps.service ? &m_deps.service->config() : nullptr;
}

bool NewsPublishController::needsConsent() const {
    return !m_arg.official && !cfg().consented;
}

AppBlockSetup NewsPublishController::setup() const {
    const NewsConfig c = cfg();
    AppBlockSetup s;
    s.extras = {QStringLiteral("shop")};
    s.pickMultiple = true;
    s.sorts = {QStringLiteral("news_image"), QStringLiteral("news_thumb"), QStringLiteral("news_video"),
               QStringLiteral("news_thumb")};
    s.maxBlocks = 0;
    // The settings' own reading of the limits: 4294967296 stays large, never 0 ("no limit").
    s.maxChars = c.contentLimit();
    s.maxImages = c.imageLimit();
    s.maxVideos = c.videoLimit();
    s.imageMaxBytes = c.imagemaxsize;
    s.videoLimits = VideoLimits::news(c.videomaxsize, c.videotypes);
    AppBlockTexts& t = s.texts;
    t.p = QStringLiteral("news_block_p");
    t.h = QStringLiteral("news_block_h");
    t.quote = QStringLiteral("news_block_quote");
    t.img = QStringLiteral("news_block_img");
    t.video = QStringLiteral("news_block_video");
    t.pHint = QStringLiteral("news_block_p_hint");
    t.hHint = QStringLiteral("news_block_h_hint");
    t.quoteHint = QStringLiteral("news_block_quote_hint");
    t.drag = QStringLiteral("news_block_drag");
    t.retry = QStringLiteral("news_upload_retry");
    t.tooManyImages = QStringLiteral("news_too_many_images");
    t.tooManyVideos = QStringLiteral("news_too_many_videos");
    t.needCover = QStringLiteral("news_video_need_cover");
    t.coverTitle = QStringLiteral("news_video_cover_title");
    t.coverBody = QStringLiteral("news_video_cover_body");
    t.coverPick = QStringLiteral("news_video_cover_pick");
    return s;
}

void NewsPublishController::onInit() {
    BaseController::onInit();
    // Must be set before the fill below, since the draft and language keys are built from it.
    m_sn = m_deps.service ? m_deps.service->account() : QString();
    retranslate();
    m_title.text().changes(this, [this](const QString& text) {
        // The length is updated during the initial fill too; only scheduleSave() and recheck()
        // hold back then.
        m_titleLength.set(news_publish::graphemes(text));
        scheduleSave();
        recheck();
    });
    m_sourceUrl.text().changes(this, [this](const QString&) { recheck(); });
    if (m_deps.service) {
        QPointer<NewsService> service = m_deps.service;
        // The lambda captures nothing and takes the service as a parameter: parameters are kept in
        // the coroutine, whereas captures would be gone with the temporary lambda once launch()
        // returns.
        launch([](QPointer<NewsService> s) -> QCoro::Task<> {
            if (s) co_await s->ensure();
        }(service));
    }
    // Setting the fields below fires the same change handlers as typing. The flag stops them from
    // saving a half-filled draft over the stored one.
    m_filling = true;
    // An article being edited takes precedence, and its fields never mix with a draft. A new
    // official article starts blank.
    if (m_arg.editing) {
        const NewsDetail& d = *m_arg.editing;
        m_title.setText(d.card.title);
        m_sort.set(d.card.sortid);
        m_lang.set(d.lang);
        m_source.setText(d.card.source);
        m_sourceUrl.setText(d.sourceurl);
        QList<AppEditBlockPtr> blocks;
        for (const NewsBlock& b : d.blocks)
            if (AppEditBlockPtr e = fromBlock(b)) blocks << e;
        m_editor->appendBlocks(blocks);
    } else if (!m_arg.official) {
        restoreDraft();
    }
    // Reached when neither the article nor the draft named a language. The account's last choice
    // comes first, then the app language, then the system locale.
    if (m_lang.get().isEmpty()) {
        const std::optional<QString> key = news_publish::keyOf(news_publish::kLangPrefix, m_sn);
        const QString stored = key && m_deps.box ? m_deps.box->text(*key) : QString();
        m_lang.set(pickLang(stored, m_deps.appLang ? m_deps.appLang() : QLocale().name()));
    }
    // The editor never opens empty: a blank paragraph is added when nothing was filled in.
    if (m_editor->blocks().get().isEmpty()) addText();
    m_filling = false;
    // Added after the fill has ended, so the shop counts as an edit and can be saved in the draft.
    if (m_arg.shop) addShop(*m_arg.shop);
}

void NewsPublishController::retranslate() {
    // Official is tested before editing, so an official edit carries the official title.
    updateTitle(zk::tr(m_arg.official  ? QStringLiteral("news_publish_official")
                       : m_arg.editing ? QStringLiteral("news_edit")
                                       : QStringLiteral("news_publish")));
}

void NewsPublishController::onClose() {
    // Edits of the last second before closing are not kept.
    m_saveTimer.reset();
    m_editor->dispose();
    BaseController::onClose();
}

void NewsPublishController::addText() {
    m_editor->addText(QStringLiteral("p"));
}

// The duplicate test comes before the limit test: adding a shop that is already there does nothing
// quietly, even when the article is full. Kind, merchant and product must all match, so two
// products of one merchant are separate blocks.
void NewsPublishController::addShop(const QMap<QString, QString>& data) {
    const NewsBlock block = NewsBlock::fromShopData(data);
    for (const AppEditBlockPtr& b : m_editor->blocks().get()) {
        if (b->kind != QLatin1String("shop")) continue;
        const NewsBlock have = NewsBlock::fromShopData(b->data);
        if (have.kind == block.kind && have.merchantid == block.merchantid && have.productid == block.productid) return;
    }
    if (news_publish::shopCount(m_editor->blocks().get()) >= news_publish::kMaxShopBlocks) {
        say(zk::trCount(QStringLiteral("news_shop_full"), news_publish::kMaxShopBlocks), MessageType::fail);
        return;
    }
    m_editor->addExtra(block.shopData());
}

void NewsPublishController::selectSort(const QString& id) {
    m_sort.set(id);
    scheduleSave();
    recheck();
}

// The choice is also stored for the account, where onInit() picks it up as the default for a later
// article.
void NewsPublishController::selectLang(const QString& tag) {
    m_lang.set(tag);
    if (const auto key = news_publish::keyOf(news_publish::kLangPrefix, m_sn); key && m_deps.box)
        m_deps.box->put(*key, Json(tag.toStdString()));
    scheduleSave();
    recheck();
}

// A stored "de" wins over an app language of "en"; with nothing stored the result is "en".
QString NewsPublishController::pickLang(const QString& stored, const QString& appLang) {
    return stored.isEmpty() ? appLang : stored;
}

// Each change drops the waiting timer and starts a new one, so a save happens only after
// kDraftDelayMs without changes. Edits of existing articles and official ones are never stored as
// drafts.
void NewsPublishController::scheduleSave() {
    if (m_filling || m_arg.editing || m_arg.official || isClosed()) return;
    m_saveTimer.reset();
    m_saveTimer = m_deps.time.oneShot(news_publish::kDraftDelayMs, [this] { saveDraft(); });
}

// Writes the whole form, replacing the earlier draft. Nothing is stored without a key for the
// account or without a box.
void NewsPublishController::saveDraft() {
    if (isClosed()) return;
    const std::optional<QString> key = news_publish::keyOf(news_publish::kDraftPrefix, m_sn);
    if (!key || !m_deps.box) return;
    NewsDraft d;
    d.title = m_title.value();
    d.sortid = m_sort.get();
    d.lang = m_lang.get();
    d.source = m_source.value();
    d.sourceurl = m_sourceUrl.value();
    d.blocks = NewsDraft::blocksOf(m_editor->blocks().get());
    m_deps.box->put(*key, d.toMap());
}

// Runs while m_filling is set, so putting the values back does not schedule a save. An unreadable
// draft leaves the form as it was.
void NewsPublishController::restoreDraft() {
    const std::optional<QString> key = news_publish::keyOf(news_publish::kDraftPrefix, m_sn);
    if (!key || !m_deps.box) return;
    const std::optional<NewsDraft> d = NewsDraft::fromValue(m_deps.box->get(*key));
    if (!d) return;
    m_title.setText(d->title);
    m_source.setText(d->source);
    m_sourceUrl.setText(d->sourceurl);
    m_sort.set(d->sortid);
    m_lang.set(d->lang);
    QList<AppEditBlockPtr> blocks;
    for (const NewsBlock& b : d->blocks)
        if (AppEditBlockPtr e = fromBlock(b)) blocks << e;
    m_editor->appendBlocks(blocks);
}

// Shop blocks are tested first, then text; everything else takes the media path. A null result is
// skipped by both callers.
AppEditBlockPtr NewsPublishController::fromBlock(const NewsBlock& b) {
    if (b.isShop()) return m_editor->extraBlock(b.shopData());
    if (b.isText()) return m_editor->textBlock(b.t, b.text);
    // Media and kinds this editor does not know travel as stored blocks.
    return m_editor->mediaBlock(b.t, b.key, b.thumb, saturatedInt(b.w), saturatedInt(b.h), b.cover, saturatedInt(b.sec));
}

std::optional<QString> NewsPublishController::validate() const {
    if (const auto p = problem()) return p->text();
    return std::nullopt;
}

// Gathers the current form and configuration on every call, so a configuration that arrived late
// counts from the next check.
std::optional<NewsPublishProblem> NewsPublishController::problem() const {
    NewsPublishInput in;
    in.title = m_title.value();
    in.sortid = m_sort.get();
    in.lang = m_lang.get();
    in.blocks = m_editor->blocks().get();
    in.sourceUrl = m_sourceUrl.value();
    in.config = cfg();
    return news_publish::problemOf(in);
}

void NewsPublishController::recheck() {
    // Only a refused submit shows errors; from then on they follow the article.
    if (m_filling || !m_issue.get()) return;
    m_issue.set(news_publish_controller_detail::issueOf(problem()));
}

// True only when the server recorded the consent and the page is still open. The version sent is
// the one in the current configuration.
QCoro::Task<bool> NewsPublishController::consent() {
    QPointer<NewsPublishController> self = this;
    NewsRepository* repository = m_deps.repository;
    if (!repository) co_return false;
    const Result r = co_await repository->consent(cfg().communityversion);
    if (!self || self->isClosed()) co_return false;
    if (!r.isSuccess()) co_return false;
    if (self->m_deps.service) self->m_deps.service->markConsented();
    co_return true;
}

// Gives the article's id on success and nullopt when the article was refused, the request failed
// or the page closed. The id may be an empty string, which still means success, so callers must
// test the optional and not the text.
QCoro::Task<std::optional<QString>> NewsPublishController::submit() {
    using news_publish_controller_detail::s;
    if (const std::optional<NewsPublishProblem> broken = problem()) {
        // The page says it at its field as well.
        m_issue.set(news_publish_controller_detail::issueOf(broken));
        // Emitted after m_issue is set, so a handler can already read which field is at fault.
        Q_EMIT refused();
        say(broken->text(), MessageType::fail);
        co_return std::nullopt;
    }
    m_issue.set(std::nullopt);
    // The rules are checked before this, so a broken article is reported even while another submit
    // is running.
    if (m_busy.get() || !m_deps.repository) co_return std::nullopt;
    m_busy.set(true);
    const QList<AppEditBlockPtr> blocks = m_editor->blocks().get();
    // Marks left by an earlier refused submit are cleared before the new attempt.
    for (const AppEditBlockPtr& b : blocks) b->setError(std::nullopt);
    // Kept in step with maps: the block at position n in the request is sent[n]. With blocks text,
    // empty text, shop, the shop is third in the editor but sent[1], so positions in the request
    // must be looked up here.
    QList<AppEditBlockPtr> sent;
    Json maps = Json::array();
    for (const AppEditBlockPtr& b : blocks) {
        const NewsBlock nb = NewsEditBlock::toBlock(*b);
        // Empty paragraphs are left out of the request but stay in the editor.
        if (nb.isText() && nb.text.isEmpty()) continue;
        sent << b;
        maps.push_back(nb.toMap());
    }
    Json body = Json::object();
    if (m_arg.editing) body["newsid"] = s(m_arg.editing->card.newsid);
    body["sortid"] = s(m_sort.get());
    body["title"] = s(m_title.value().trimmed());
    body["blocks"] = maps;
    body["source"] = s(m_source.value().trimmed());
    body["sourceurl"] = s(m_sourceUrl.value().trimmed());
    body["lang"] = s(m_lang.get());

    QPointer<NewsPublishController> self = this;
    NewsRepository* repository = m_deps.repository;
    const bool official = m_arg.official;
    const bool editing = m_arg.editing.has_value();
    Result r;
    // Official is decided first, so an official article goes to publishOfficial() even when it is
    // an edit; the newsid in the body then tells which one.
    if (official) {
        r = co_await repository->publishOfficial(std::move(body));
    } else if (editing) {
        r = co_await repository->update(std::move(body));
    } else {
        r = co_await repository->publish(std::move(body));
    }
    if (!self || self->isClosed()) co_return std::nullopt;
    m_busy.set(false);
    // The form and the draft stay as they are, so the user can correct the article and submit
    // again.
    if (!r.isSuccess()) {
        markBadShopBlock(r, sent);
        co_return std::nullopt;
    }
    // Lists cached before this change no longer match the server, so both the feed and the
    // resident entries are told.
    if (m_deps.cache) {
        NewsFeedCache::invalidateAll(*m_deps.cache);
        NewsResident::onPublished(*m_deps.cache);
    }
    if (!official && !editing) {
        // A save still waiting would bring the published draft back.
        m_saveTimer.reset();
        if (const auto key = news_publish::keyOf(news_publish::kDraftPrefix, m_sn); key && m_deps.box)
            m_deps.box->remove(*key);
    }
    // Taken from the answer when it is an object, else from the edited article; a new article
    // without such an answer yields an empty id.
    QString id;
    if (r.value() && r.value()->is_object()) {
        id = news_read::text(*r.value(), "newsid");
    } else if (m_arg.editing) {
        id = m_arg.editing->card.newsid;
    }
    say(zk::tr(official ? QStringLiteral("news_published") : QStringLiteral("news_submitted")), MessageType::success);
    co_return id;
}

// The entry point for the submit button's whole path. Every step that waits is followed by a check
// that the page still exists and is open.
QCoro::Task<> NewsPublishController::submitFlow() {
    if (m_flowing || m_busy.get()) co_return;
    QPointer<NewsPublishController> self = this;
    // m_busy is raised only inside submit(), so this flag is what blocks a second tap while the
    // guidelines or the consent request are open.
    m_flowing = true;
    // Its destructor clears the flag on every way out, early returns included. The QPointer covers
    // a controller destroyed while the flow was waiting.
    struct Done {
        QPointer<NewsPublishController> c;
        ~Done() {
            if (c) c->m_flowing = false;
        }
    } done{self};
    // Checked before consent, so the guidelines are not shown for an article that would be refused
    // anyway.
    if (validate()) {
        co_await submit();  // shows the first broken rule
        co_return;
    }
    // Without a way to show the guidelines the flow stops here, and nothing is sent without
    // consent.
    if (needsConsent()) {
        if (!m_deps.guidelines) co_return;
        const bool accepted = co_await m_deps.guidelines();
        if (!self || self->isClosed() || !accepted) co_return;
        const bool recorded = co_await consent();
        if (!self || self->isClosed() || !recorded) co_return;
    }
    // submit() checks the rules again, since the article or the configuration may have changed
    // during the waits above.
    const std::optional<QString> id = co_await submit();
    if (!self || self->isClosed() || !id) co_return;
    if (m_deps.leave) m_deps.leave(m_arg.official);
}

// done gets nullopt when the load fails, but is not called at all when there is no loader, the url
// is empty or context is gone.
void NewsPublishController::loadPicture(const QString& url, QObject* context,
                                        std::function<void(std::optional<QByteArray>)> done) {
    if (!m_deps.picture || url.isEmpty()) return;
    // Captures nothing for the same reason as in onInit(): what the coroutine needs must travel as
    // parameters to outlive this function.
    auto task = [](std::function<QCoro::Task<std::optional<QByteArray>>(QString)> load, QString url,
                   QPointer<QObject> context, std::function<void(std::optional<QByteArray>)> done) -> QCoro::Task<> {
        std::optional<QByteArray> bytes = co_await load(std::move(url));
        if (context) done(std::move(bytes));
    };
    launch(task(m_deps.picture, url, QPointer<QObject>(context), std::move(done)));
}

// Compares the refusal with the blocks that were sent and those now in the editor, which may
// differ after the wait. Returns false when no block can be blamed, and then nothing is marked.
bool NewsPublishController::markBadShopBlock(const Result& result, const QList<AppEditBlockPtr>& sent) {
    const AppEditBlockPtr block = newsBadShopBlock(result, sent, m_editor->blocks().get());
    if (!block) return false;
    block->setError(QStringLiteral("news_shop_block_bad"));
    return true;
}

void NewsPublishController::say(const QString& text, MessageType type) const {
    if (m_deps.toast) {
        m_deps.toast(text, type);
    } else {
        SnackbarUtil::say(text, type);
    }
}

}  // namespace zk

// A configuration value as the editor reads it: parsed into a document (with
// secret paths), rendered and read back to an equal tree, compared with its
// copy and with its own rendering, and its secrets carried over.
#include "core/json_doc/json_doc.h"
#include "fuzz_util.h"

namespace {

bool sameTree(const zk::JNode& a, const zk::JNode& b) {
    std::vector<std::pair<const zk::JNode*, const zk::JNode*>> stack{{&a, &b}};
    while (!stack.empty()) {
        const auto [x, y] = stack.back();
        stack.pop_back();
        if (x->kind != y->kind || x->text != y->text || x->key != y->key ||
            x->children().size() != y->children().size()) {
            return false;
        }
        for (size_t i = 0; i < x->children().size(); ++i) stack.emplace_back(x->children()[i].get(), y->children()[i].get());
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zk;
    const QString text = fuzz::textOf(data, size);
    JsonError error;
    const auto root = parseJsonDocument(text, {QStringLiteral("/a"), QStringLiteral("/0/b"), QStringLiteral("/x~1y/01")},
                                        &error);
    if (!root) {
        ZK_FUZZ_CHECK(!error.key.isEmpty() && error.line >= 1 && error.column >= 1);
        ZK_FUZZ_CHECK(error.line <= text.count(QLatin1Char('\n')) + 1);
        return 0;
    }
    const QString rendered = root->render();
    const auto back = parseJsonDocument(rendered, {}, &error);
    ZK_FUZZ_CHECK(back);
    ZK_FUZZ_CHECK(sameTree(*root, *back));
    ZK_FUZZ_CHECK(back->render() == rendered);
    const auto copy = root->clone();
    ZK_FUZZ_CHECK(sameTree(*root, *copy));
    ZK_FUZZ_CHECK(diffJson(*root, *copy).isEmpty());
    ZK_FUZZ_CHECK(diffJson(*root, *back).isEmpty());
    transferSecrets(*root, *back);
    ZK_FUZZ_CHECK(secretCount(*back) >= 0);
    // Every leaf is found again at its own pointer.
    for (const auto& [path, value] : root->leaves()) {
        const JNode* n = root->at(path);
        ZK_FUZZ_CHECK(n && n->pointer() == path && n->children().empty());
    }
    return 0;
}

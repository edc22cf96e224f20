/*
 * Turns JSON text into trees of game objects: a file is read under size and nesting limits,
 * parsed, built object by object through the type registry, and then has its references resolved.
 * Finished templates go into a store kept with the engine's state and are cloned wherever an
 * object names them; a finished scene is activated in the world. References wait in the load
 * context until the whole tree exists, so resolveObject must be set before the deferred steps run.
 * Unusable content travels up as ContentError, which loadTemplate and buildScene turn into a
 * logged error and a null or false result.
 */
#include "platform/core/content.h"
#include "platform/core/content_root.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <unordered_map>

#include "platform/core/context.h"
#include "platform/core/log.h"
#include "platform/core/json_codecs.h"
#include "platform/core/world.h"

namespace hr::content {

namespace {

// Counts levels of children within one file, with the outermost object at 0; a template named
// inside starts again at 0. A scene object at depth 64 sits inside 3 + 2 * 64 = 131 brackets, so
// this limit is met before kMostNesting.
constexpr int kMaxDepth = 64;

// The default is worked out once, when this state is constructed; a later change to the
// environment is not noticed.
struct ContentRoot {
    std::string dir = defaultRoot();
};
std::string& rootDir() { return engineState<ContentRoot>().dir; }

// A path is held in at most one of the two maps. A missing file enters neither, so the next
// request looks on disk again.
struct TemplateStore {
    std::map<std::string, std::unique_ptr<GameObject>> templates;
    std::map<std::string, std::string> failed; // path -> error
    long long failures = 0;                    // loads that found no template or a broken one
    // Paths being built right now, outermost first; a template that names another pushes the inner
    // path on top of its own.
    std::vector<std::string> loading;          // cycle detection
};

TemplateStore& store() { return engineState<TemplateStore>(); }

// Starts as an empty object, so sceneSettings() can be queried before a scene has been built.
struct SceneSettings {
    nlohmann::json json = nlohmann::json::object();
};
nlohmann::json& settings() { return engineState<SceneSettings>().json; }

// A content file is a regular file (through links) of at most kMostFileBytes: a FIFO put there
// would hang the read, a link to a device would be read without end.
enum class Read { ok, missing, refused };

// The checks are made on the open descriptor, not on the path, so the file that was checked is the
// file that gets read. `why` is filled in for refused but left alone for missing, and after a
// refusal `text` may hold part of the file.
Read readFile(const std::string& path, std::string& text, std::string& why)
{
    // O_NONBLOCK: opening a FIFO does not wait for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        // Absence is kept apart from other failures because requireTemplate answers it with null,
        // whereas a file that exists but cannot be opened is an error with a reason.
        if (errno == ENOENT)
            return Read::missing;
        why = std::string("cannot be read (") + std::strerror(errno) + ")";
        return Read::refused;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        why = S_ISDIR(st.st_mode) ? "is a folder, not a file" : "is not a regular file";
        return Read::refused;
    }
    // A file of exactly 8388608 bytes is accepted; one byte more is refused before anything is
    // read.
    if (st.st_size > kMostFileBytes) {
        ::close(fd);
        why = "is larger than a content file may be (" + std::to_string(st.st_size) + " bytes; at most " +
              std::to_string(kMostFileBytes) + ")";
        return Read::refused;
    }
    text.clear();
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        // A signal interrupted the call before any data arrived; the read is simply repeated.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            // The message is made before close(), which may change errno.
            why = std::string("cannot be read (") + std::strerror(errno) + ")";
            ::close(fd);
            return Read::refused;
        }
        if (n == 0)
            break;
        text.append(chunk, static_cast<std::size_t>(n));
        // Checked after each chunk, so at most one chunk (65536 bytes) beyond the limit is ever
        // held.
        if (text.size() > std::size_t(kMostFileBytes)) { // it grew while being read
            ::close(fd);
            why = "is larger than a content file may be (at most " + std::to_string(kMostFileBytes) + " bytes)";
            return Read::refused;
        }
    }
    ::close(fd);
    return Read::ok;
}

// Where the nesting of arrays and objects first passes kMostNesting, or npos. The parser
// itself would go on as deep as the text does.
std::size_t tooDeep(std::string_view text)
{
    // A stray closing bracket can take this below zero; the parser rejects such text at that
    // bracket, so deeper nesting after it is not reached.
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Skips the escaped character, so the quote in "a\"[" does not end the string and the
            // bracket after it is not counted. A backslash at the very end just ends the loop.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // The 200th open bracket passes; the 201st is the one whose index is returned.
            if (++depth > kMostNesting)
                return i;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return std::string_view::npos;
}

// The depth check has to come first, since the parser has no such limit. Parser exceptions leave
// here as ContentError, the one type that callers catch.
json parse(std::string_view text, const std::string& fileName)
{
    // The index counts from 0, while the parser's own byte positions count from 1; adding 1 makes
    // both messages agree.
    if (const std::size_t at = tooDeep(text); at != std::string_view::npos)
        throw ContentError(fileName + ": nested more than " + std::to_string(kMostNesting) + " deep at byte " +
                           std::to_string(at + 1));
    try {
        return json::parse(text.begin(), text.end());
    } catch (const json::parse_error& e) {
        // Drops the library's prefix up to the first colon, as the file and byte are already
        // given. Without a colon, npos + 1 wraps to 0 and the whole text is kept.
        throw ContentError(fileName + ": syntax error at byte " + std::to_string(e.byte) + ": " +
                           std::string(e.what()).substr(std::string(e.what()).find(':') + 1));
    } catch (const json::exception& e) {
        // Numbers too large for the parser, and the like.
        throw ContentError(fileName + ": syntax error: " + e.what());
    }
}

// Builds objects of one file; references resolve once every object of the file exists.
class Builder {
public:
    // Both are kept by reference and must outlive the builder. The context needs its loadTemplate
    // set before an object that names a template is built.
    Builder(World& world, LoadContext& ctx) : world_(world), ctx_(ctx) {}

    // The order matters: the template copy comes first, then the object's own fields, components
    // and children, and overrides last so that they can reach all of these. The code relies on
    // ctx_.fail not returning; the unique_ptr then frees the partly built object.
    std::unique_ptr<GameObject> object(const json& j, int depth)
    {
        if (depth > kMaxDepth)
            ctx_.fail("objects nested too deeply");
        if (!j.is_object())
            ctx_.fail("expected an object");
        std::unique_ptr<GameObject> o;
        if (j.contains("template")) {
            LoadContext::Scope s(ctx_, "template");
            const json& t = j["template"];
            if (!t.is_string())
                ctx_.fail("expected a template resource path");
            GameObject* proto = ctx_.loadTemplate(t.get<std::string>());
            // Null stands for a missing file alone. A broken template throws from the call above,
            // with a message that names the template's own file.
            if (!proto)
                ctx_.fail("no template \"" + t.get<std::string>() + "\"");
            o = world_.cloneDetached(*proto);
        } else {
            o = std::make_unique<GameObject>();
        }
        // Fields that are absent keep the value from the template or the new object. The keys
        // skipped here are structural and are handled below in a fixed order, whatever order the
        // file gives them.
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& key = it.key();
            const json& v = it.value();
            LoadContext::Scope s(ctx_, key);
            if (key == "template" || key == "components" || key == "children" || key == "overrides")
                continue;
            if (key == "name") {
                Codec<std::string>::read(o->name, v, ctx_);
            } else if (key == "tag") {
                Codec<std::string>::read(o->tag, v, ctx_);
            } else if (key == "active") {
                bool a = true;
                Codec<bool>::read(a, v, ctx_);
                o->setActive(a);
            } else if (key == "layer") {
                Codec<int>::read(o->layer, v, ctx_);
                if (o->layer < 0 || o->layer > 31)
                    ctx_.fail("layer must be 0 to 31");
            } else if (key == "position") {
                glm::vec3 p;
                Codec<glm::vec3>::read(p, v, ctx_);
                o->setLocalPosition(p);
            } else if (key == "rotation") {
                glm::vec3 e;
                Codec<glm::vec3>::read(e, v, ctx_);
                o->setLocalEulerAngles(e);
            } else if (key == "scale") {
                glm::vec3 sc;
                // A single number scales all axes alike: 2 becomes (2, 2, 2).
                if (v.is_number())
                    sc = glm::vec3(readFloat(v, ctx_));
                else
                    Codec<glm::vec3>::read(sc, v, ctx_);
                o->setLocalScale(sc);
            } else {
                // A misspelt key stops the load instead of being ignored, so "postion" is reported
                // with its place.
                ctx_.fail("unknown object field \"" + key + "\"");
            }
        }
        // On a template instance these are added to the components that came with the copy; to
        // change an existing one, the file uses "overrides".
        if (j.contains("components")) {
            LoadContext::Scope s(ctx_, "components");
            const json& list = j["components"];
            if (!list.is_array())
                ctx_.fail("expected a list of components");
            for (std::size_t i = 0; i < list.size(); ++i) {
                LoadContext::Scope si(ctx_, std::to_string(i));
                component(*o, list[i]);
            }
        }
        if (j.contains("children")) {
            LoadContext::Scope s(ctx_, "children");
            const json& list = j["children"];
            if (!list.is_array())
                ctx_.fail("expected a list of objects");
            for (std::size_t i = 0; i < list.size(); ++i) {
                LoadContext::Scope si(ctx_, std::to_string(i));
                // The recursion passes the depth on, so the limit applies along one line of
                // descent and not to the number of siblings.
                std::unique_ptr<GameObject> c = object(list[i], depth + 1);
                c.release()->setParent(o.get(), false);
            }
        }
        if (j.contains("overrides")) {
            LoadContext::Scope s(ctx_, "overrides");
            overrides(*o, j["overrides"]);
        }
        return o;
    }

private:
    void component(GameObject& o, const json& j)
    {
        if (!j.is_object())
            ctx_.fail("expected a component object");
        if (!j.contains("type") || !j["type"].is_string())
            ctx_.fail("a component needs a \"type\"");
        const std::string typeName = j["type"].get<std::string>();
        const TypeInfo* t = TypeRegistry::instance().find(typeName);
        if (!t)
            ctx_.fail("unknown component type \"" + typeName + "\"");
        std::unique_ptr<Component> c = t->create();
        // Fields are written while the component has no owner yet, so code that reads them must
        // not call gameObject(). onLoaded runs after the component has been added and can use its
        // object.
        fields(*c, *t, j, true);
        o.addComponent(std::move(c)).onLoaded();
    }

    // skipType is true where "type" names the component itself. In an override the type stands
    // outside "fields", so there "type" is looked up like any other field.
    void fields(Component& c, const TypeInfo& t, const json& j, bool skipType)
    {
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& key = it.key();
            if (skipType && key == "type")
                continue;
            LoadContext::Scope s(ctx_, key);
            // Behaviours accept "enabled" without registering it. If a type registers a field of
            // that name, the registered one is used instead.
            if (key == "enabled" && t.isBehaviour && !t.field("enabled")) {
                bool e = true;
                Codec<bool>::read(e, it.value(), ctx_);
                static_cast<Behaviour&>(c).setEnabled(e);
                continue;
            }
            const FieldInfo* f = t.field(key);
            if (!f)
                ctx_.fail("unknown field \"" + key + "\" of " + t.name);
            // A field that refers to another object cannot be resolved yet, as that object may
            // come later in the file; such work waits in ctx_.deferred.
            f->read(c, ContentValue{it.value()}, ctx_);
        }
    }

    // [{"object": "head", "type": "Animator", "fields": {...}}, ...] on a template instance.
    void overrides(GameObject& o, const json& list)
    {
        if (!list.is_array())
            ctx_.fail("expected a list of overrides");
        for (std::size_t i = 0; i < list.size(); ++i) {
            LoadContext::Scope si(ctx_, std::to_string(i));
            const json& e = list[i];
            if (!e.is_object() || !e.contains("type") || !e["type"].is_string())
                ctx_.fail("an override needs \"object\", \"type\" and \"fields\"");
            const std::string path = e.value("object", std::string("."));
            GameObject* target = o.find(path).get();
            if (!target)
                ctx_.fail("no object at path \"" + path + "\" in the template");
            const TypeInfo* t = TypeRegistry::instance().find(e["type"].get<std::string>());
            if (!t)
                ctx_.fail("unknown component type \"" + e["type"].get<std::string>() + "\"");
            Component* c = nullptr;
            // Compares registered types exactly, so a component of a derived type does not match.
            // The loop runs on after a match: with two components of the type, the later one is
            // changed.
            for (const auto& comp : target->components())
                if (comp->type() == t)
                    c = comp.get();
            if (!c)
                ctx_.fail("object \"" + path + "\" has no " + t->name);
            if (!e.contains("fields") || !e["fields"].is_object())
                ctx_.fail("an override needs \"fields\"");
            LoadContext::Scope sf(ctx_, "fields");
            fields(*c, *t, e["fields"], false);
        }
    }

    World& world_;
    LoadContext& ctx_;
};

// Needs resolveObject to be set and the built objects to be still alive, because the deferred
// steps look objects up and write into components.
void runDeferred(LoadContext& ctx)
{
    for (auto& d : ctx.deferred)
        d();
    ctx.deferred.clear();
}

std::unique_ptr<GameObject> buildTemplate(World& world, const json& j, const std::string& fileName)
{
    // Each template gets its own context, so a nested template has its references resolved within
    // its own tree before it is cloned into this one.
    LoadContext ctx;
    ctx.file = fileName;
    // Uses the throwing form, so a broken inner template makes the outer one fail too instead of
    // leaving a gap.
    ctx.loadTemplate = [](const std::string& p) { return requireTemplate(p); };
    Builder b(world, ctx);
    std::unique_ptr<GameObject> root = b.object(j, 0);
    GameObject* r = root.get();
    // Paths are searched from the template's root. The plain pointer is enough, since `root` owns
    // the tree until after the deferred steps have run.
    ctx.resolveObject = [r](std::string_view path) { return r->find(path).get(); };
    runDeferred(ctx);
    return root;
}

} // namespace

std::string root() { return rootDir(); }
// Templates already stored or recorded as failed stay as they are; call clearTemplates() as well
// to have them read from the new folder.
void setRoot(const std::string& dir) { rootDir() = dir; }

// Checks one segment between slashes at a time: "FX/coin" gives "FX" and "coin" and passes, "a//b"
// fails on its empty segment and "../x" on its first. Dots within a name are allowed, but
// backslashes and colons are not.
bool isSafeResourcePath(std::string_view path)
{
    if (path.empty() || path.size() > 200 || path.front() == '/' || path.back() == '/')
        return false;
    std::size_t start = 0;
    while (start <= path.size()) {
        const auto slash = path.find('/', start);
        const std::string_view seg = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (seg.empty() || seg == "." || seg == "..")
            return false;
        for (char c : seg)
            if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == ' ' || c == '(' || c == ')' || c == '.'))
                return false;
        if (slash == std::string_view::npos)
            break;
        start = slash + 1;
    }
    return true;
}

// The store is consulted before the path is checked, so a template registered by code may have a
// name that no file could have. The store owns the result: the pointer holds until
// clearTemplates() or until the path is registered again.
GameObject* requireTemplate(const std::string& path)
{
    TemplateStore& s = store();
    if (auto it = s.templates.find(path); it != s.templates.end())
        return it->second.get();
    // A broken template is not read again on each request; a corrected file is picked up after
    // clearTemplates().
    if (auto it = s.failed.find(path); it != s.failed.end())
        throw ContentError(it->second);
    if (!isSafeResourcePath(path))
        throw ContentError("\"" + path + "\" is not a resource path");
    // If A names B and B names A, `loading` holds A, B when A is asked for again, and this throws.
    // The error passes through both builds, so both paths are recorded as failed.
    for (const auto& l : s.loading)
        if (l == path)
            throw ContentError("template \"" + path + "\" contains itself");
    const std::string file = "templates/" + path + ".json";
    std::string text, why;
    switch (readFile(root() + "/" + file, text, why)) {
    case Read::ok:
        break;
    case Read::missing:
        ++s.failures;
        return nullptr;
    case Read::refused:
        ++s.failures;
        s.failed[path] = file + ": " + why;
        throw ContentError(s.failed[path]);
    }
    s.loading.push_back(path);
    try {
        // Cloning nested templates takes a world even when none is current. A scratch world is
        // destroyed on return while the template stays in the store, so the template must not hold
        // on to it.
        World* w = World::hasCurrent() ? &World::current() : nullptr;
        std::unique_ptr<World> scratch;
        if (!w) {
            scratch = std::make_unique<World>();
            w = scratch.get();
        }
        std::unique_ptr<GameObject> t = buildTemplate(*w, parse(text, file), file);
        s.loading.pop_back();
        GameObject* raw = t.get();
        s.templates[path] = std::move(t);
        return raw;
    } catch (const ContentError& e) {
        // The inner builds have already removed their own entries, so the last one is this path.
        // Without the removal, a later request after clearTemplates() would be taken for a cycle.
        s.loading.pop_back();
        s.failed[path] = e.what();
        ++s.failures;
        throw;
    }
}

long long failedTemplateLoads() { return store().failures; }

// When a nested template is the broken one, the logged message names that inner file, since the
// text is passed up unchanged.
GameObject* loadTemplate(const std::string& path)
{
    try {
        GameObject* t = requireTemplate(path);
        if (!t)
            log::error("templates/" + path + ".json: no such template");
        return t;
    } catch (const ContentError& e) {
        log::error(e.what());
        return nullptr;
    }
}

// Replaces and destroys a template already stored under the path, so earlier pointers to it must
// no longer be used. Any recorded failure is dropped.
GameObject* registerTemplate(const std::string& path, std::unique_ptr<GameObject> rootObject)
{
    GameObject* raw = rootObject.get();
    store().templates[path] = std::move(rootObject);
    store().failed.erase(path);
    return raw;
}

// Destroys the stored templates, so pointers obtained from loadTemplate or requireTemplate end
// here. The failure count is kept, as it runs from the start.
void clearTemplates()
{
    store().templates.clear();
    store().failed.clear();
}

const nlohmann::json& sceneSettings() { return settings(); }

void buildSceneFromText(World& world, std::string_view text, const std::string& fileName)
{
    const json j = parse(text, fileName);
    LoadContext ctx;
    ctx.file = fileName;
    ctx.loadTemplate = [](const std::string& p) { return requireTemplate(p); };
    if (!j.is_object())
        ctx.fail("expected {\"objects\": [...]}");
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "objects" && it.key() != "settings") {
            LoadContext::Scope s(ctx, it.key());
            ctx.fail("unknown scene field \"" + it.key() + "\"");
        }
    if (!j.contains("objects") || !j["objects"].is_array()) {
        LoadContext::Scope s(ctx, "objects");
        ctx.fail("expected a list of objects");
    }
    // Holds all top-level objects until the whole file has been built; if anything throws before
    // then, they are freed and none has been activated.
    std::vector<std::unique_ptr<GameObject>> roots;
    Builder b(world, ctx);
    {
        LoadContext::Scope s(ctx, "objects");
        const json& list = j["objects"];
        for (std::size_t i = 0; i < list.size(); ++i) {
            LoadContext::Scope si(ctx, std::to_string(i));
            roots.push_back(b.object(list[i], 0));
        }
    }
    std::vector<GameObject*> raw;
    for (auto& r : roots)
        raw.push_back(r.get());
    // Unlike in a template, a path here is searched among all the scene's top-level objects.
    ctx.resolveObject = [&raw](std::string_view path) { return findPathIn(raw, path).get(); };
    runDeferred(ctx);
    // Set before activation, so code that runs as objects go live sees the new scene's settings. A
    // scene without the block resets them to an empty object instead of keeping those of the
    // previous scene.
    settings() = j.value("settings", json::object());
    // Every object exists and every reference is resolved: the scene goes live.
    for (auto& r : roots)
        world.activateSubtree(r.release());
}

std::unique_ptr<GameObject> buildTemplateFromText(World& world, std::string_view text, const std::string& fileName)
{
    return buildTemplate(world, parse(text, fileName), fileName);
}

bool buildScene(World& world, const std::string& name)
{
    if (!isSafeResourcePath(name)) {
        log::error("\"" + name + "\" is not a scene name");
        return false;
    }
    const std::string file = "scenes/" + name + ".json";
    std::string text, why;
    // readFile gives no reason for a missing file, so the wording for that case is supplied here.
    if (const Read r = readFile(root() + "/" + file, text, why); r != Read::ok) {
        log::error(file + ": " + (r == Read::missing ? std::string("cannot be read") : why));
        return false;
    }
    try {
        buildSceneFromText(world, text, file);
        return true;
    } catch (const ContentError& e) {
        log::error(e.what());
        return false;
    }
}

// Failures reach the world as false, because buildScene has already caught and logged the
// ContentError.
void install(World& world) { world.setSceneBuilder([](World& w, const std::string& n) { return buildScene(w, n); }); }

} // namespace hr::content


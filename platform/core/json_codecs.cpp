/*
 * Turns JSON values from content files into colours, gradients, resource references and object
 * references, and prints some of them back as text. Each reader checks the JSON shape first and
 * reports a mismatch through the LoadContext, which throws a ContentError naming the file and the
 * place in it, so code after a failed check never runs. Colours, gradients and resource paths are
 * complete when their reader returns. Object references are only queued in the context's deferred
 * list, and stay empty until that work is run with every object in existence.
 */
#include "platform/core/json_codecs.h"

#include <cstdio>

#include "platform/core/content.h"

namespace hr {

std::string LoadContext::where() const
{
    std::string s = file + ": /";
    // The separator goes only between segments: pointer {"a", "0"} gives "file: /a/0", and an
    // empty pointer gives "file: /".
    for (std::size_t i = 0; i < pointer.size(); ++i)
        s += (i ? "/" : "") + pointer[i];
    return s;
}

void LoadContext::fail(const std::string& what) const { failAt(where(), what); }

void LoadContext::failAt(const std::string& where, const std::string& what) { throw ContentError(where + ": " + what); }

void Codec<glm::vec4>::read(glm::vec4& v, const json& j, LoadContext& c)
{
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        unsigned r = 0, g = 0, b = 0, a = 255;
        // The length is tested first because sscanf ignores text after its last conversion.
        // "#ff8000" gives r 255, g 128, b 0 and leaves a at 255, so it is opaque.
        if ((s.size() == 7 && std::sscanf(s.c_str(), "#%2x%2x%2x", &r, &g, &b) == 3) ||
            (s.size() == 9 && std::sscanf(s.c_str(), "#%2x%2x%2x%2x", &r, &g, &b, &a) == 4)) {
            v = glm::vec4(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f);
            return;
        }
        c.fail("expected a colour \"#rrggbb\" or \"#rrggbbaa\"");
    }
    if (!j.is_array() || (j.size() != 3 && j.size() != 4))
        c.fail("expected a colour [r, g, b] or [r, g, b, a]");
    // Starting from ones leaves alpha at 1 when the array has three numbers.
    v = glm::vec4(1.0f);
    for (std::size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number())
            c.fail("expected a colour [r, g, b] or [r, g, b, a]");
        v[int(i)] = readFloat(j[i], c);
    }
}

void Codec<Gradient>::read(Gradient& v, const json& j, LoadContext& c)
{
    if (!j.is_object())
        c.fail("expected a gradient {\"colors\": [...], \"alphas\": [...]}");
    // Filled aside and assigned at the end, so a failure leaves v unchanged. A list absent from
    // the JSON keeps the keys a new Gradient has.
    Gradient g;
    if (j.contains("colors")) {
        LoadContext::Scope s(c, "colors");
        const json& keys = j["colors"];
        if (!keys.is_array())
            c.fail("expected a list of [time, [r, g, b]]");
        g.colorKeys.clear();
        for (const json& k : keys) {
            if (!k.is_array() || k.size() != 2 || !k[0].is_number())
                c.fail("expected a list of [time, [r, g, b]]");
            glm::vec4 col;
            Codec<glm::vec4>::read(col, k[1], c);
            // JSON puts the time first, the key structure puts it last. The colour may also be a
            // hex string, and its alpha is dropped here.
            g.colorKeys.push_back({glm::vec3(col), readFloat(k[0], c)});
        }
    }
    if (j.contains("alphas")) {
        LoadContext::Scope s(c, "alphas");
        const json& keys = j["alphas"];
        if (!keys.is_array())
            c.fail("expected a list of [time, alpha]");
        g.alphaKeys.clear();
        for (const json& k : keys) {
            if (!k.is_array() || k.size() != 2 || !k[0].is_number() || !k[1].is_number())
                c.fail("expected a list of [time, alpha]");
            g.alphaKeys.push_back({readFloat(k[1], c), readFloat(k[0], c)});
        }
    }
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "colors" && it.key() != "alphas")
            c.fail("unknown gradient field \"" + it.key() + "\"");
    v = g;
}

std::string Codec<Gradient>::print(const Gradient& v, const PrintContext&)
{
    std::string s = "gradient(";
    for (std::size_t i = 0; i < v.colorKeys.size(); ++i) {
        const auto& k = v.colorKeys[i];
        s.append(i ? " " : "").append(formatFloat(k.time)).append(":").append(formatFloat(k.color.r));
        s.append(",").append(formatFloat(k.color.g)).append(",").append(formatFloat(k.color.b));
    }
    // Alpha keys bring their own leading space, so a gradient without keys prints as "gradient(
    // |)".
    s += " |";
    for (const auto& k : v.alphaKeys)
        s.append(" ").append(formatFloat(k.time)).append(":").append(formatFloat(k.alpha));
    return s + ")";
}

void Codec<SpriteRef>::read(SpriteRef& v, const json& j, LoadContext& c)
{
    if (j.is_null()) {
        v = {};
        return;
    }
    if (!j.is_string())
        c.fail("expected a sprite resource path");
    v.path = j.get<std::string>();
}

void Codec<ClipRef>::read(ClipRef& v, const json& j, LoadContext& c)
{
    if (j.is_null()) {
        v = {};
        return;
    }
    if (!j.is_string())
        c.fail("expected a sound clip resource path");
    v.path = j.get<std::string>();
}

void Codec<TemplateRef>::read(TemplateRef& v, const json& j, LoadContext& c)
{
    // Cleared first, so null and "" both mean no template. Otherwise the template is loaded
    // immediately, not deferred.
    v = {};
    if (j.is_null())
        return;
    if (!j.is_string())
        c.fail("expected a template resource path");
    v.path = j.get<std::string>();
    if (v.path.empty())
        return;
    GameObject* t = c.loadTemplate ? c.loadTemplate(v.path) : nullptr;
    if (!t)
        c.fail("no template \"" + v.path + "\"");
    v.object = Handle<GameObject>(t);
}

void deferObjectPath(const json& j, LoadContext& c,
                     std::function<void(GameObject&, const std::string& where, const std::string& path)> use)
{
    if (j.is_null())
        return;
    if (!j.is_string())
        c.fail("expected an object path");
    const std::string path = j.get<std::string>();
    if (path.empty())
        return;
    // Saved now because the enclosing Scopes will have popped their segments when the deferred
    // work runs. The lambda holds c by reference, so the context must stay at its address until
    // then.
    const std::string where = c.where();
    c.deferred.push_back([use = std::move(use), path, where, &c] {
        GameObject* o = c.resolveObject(path);
        if (!o)
            LoadContext::failAt(where, "no object at path \"" + path + "\"");
        use(*o, where, path);
    });
}

void Codec<Handle<GameObject>>::read(Handle<GameObject>& v, const json& j, LoadContext& c)
{
    v.reset();
    // The deferred work writes through this address, so v must not move or be destroyed before it
    // runs.
    auto* target = &v;
    deferObjectPath(j, c, [target](GameObject& o, const std::string&, const std::string&) { *target = Handle<GameObject>(&o); });
}

std::string Codec<Handle<GameObject>>::print(const Handle<GameObject>& v, const PrintContext& p)
{
    GameObject* o = v.get();
    return o && !o->removalPending() && p.pathOf ? p.pathOf(o) : "none";
}

} // namespace hr

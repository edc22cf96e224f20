// The JSON codecs of content files: how each field type is read from a content file (and
// printed and remapped), the reading context, and the builders that describe a type's fields and
// operations. Only content loading and the type registration files include this; behaviours see
// the registry through platform/core/registry.h alone.
#pragma once
#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "platform/core/registry.h"

namespace hr {

using json = nlohmann::json;

struct ContentValue {
    const json& value;
};

// Reading context of one content file.
class LoadContext {
public:
    std::string file;
    std::vector<std::string> pointer; // where in the file, for messages
    // Resolves an object path of this file (set by the loader).
    std::function<GameObject*(std::string_view)> resolveObject;
    // Loads a stored template by resource path (set by the loader).
    std::function<GameObject*(const std::string&)> loadTemplate;
    // Work that needs every object of the file to exist (references).
    std::vector<std::function<void()>> deferred;

    std::string where() const;
    [[noreturn]] void fail(const std::string& what) const;
    [[noreturn]] static void failAt(const std::string& where, const std::string& what);

    struct Scope {
        LoadContext& ctx;
        Scope(LoadContext& c, std::string seg) : ctx(c) { ctx.pointer.push_back(std::move(seg)); }
        ~Scope() { ctx.pointer.pop_back(); }
    };
};

// ---- field codecs -------------------------------------------------------------------------
template <class T, class = void>
struct Codec;

template <class T>
struct RecordBuilder;

// A JSON number as a float, failing (instead of becoming infinite, or undefined in the
// conversion) when a float cannot hold it.
inline float readFloat(const json& j, LoadContext& c)
{
    const double d = j.get<double>();
    if (!fitsFloat(d))
        c.fail("number out of range");
    return static_cast<float>(d);
}

template <>
struct Codec<int> {
    static void read(int& v, const json& j, LoadContext& c)
    {
        if (!j.is_number_integer())
            c.fail("expected a whole number");
        // Read unsigned beyond the largest long long, it would wrap round into range.
        if (j.is_number_unsigned() && j.get<unsigned long long>() > unsigned(INT32_MAX))
            c.fail("whole number out of range");
        const auto x = j.get<long long>();
        if (x < INT32_MIN || x > INT32_MAX)
            c.fail("whole number out of range");
        v = static_cast<int>(x);
    }
    static std::string print(const int& v, const PrintContext&) { return std::to_string(v); }
    static void remap(int&, const RemapTable&) {}
};
template <>
struct Codec<float> {
    static void read(float& v, const json& j, LoadContext& c)
    {
        if (!j.is_number())
            c.fail("expected a number");
        v = readFloat(j, c);
    }
    static std::string print(const float& v, const PrintContext&) { return formatFloat(v); }
    static void remap(float&, const RemapTable&) {}
};
template <>
struct Codec<bool> {
    static void read(bool& v, const json& j, LoadContext& c)
    {
        if (!j.is_boolean())
            c.fail("expected true or false");
        v = j.get<bool>();
    }
    static std::string print(const bool& v, const PrintContext&) { return v ? "true" : "false"; }
    static void remap(bool&, const RemapTable&) {}
};
template <>
struct Codec<std::string> {
    static void read(std::string& v, const json& j, LoadContext& c)
    {
        if (!j.is_string())
            c.fail("expected a string");
        v = j.get<std::string>();
    }
    static std::string print(const std::string& v, const PrintContext&) { return quoteString(v); }
    static void remap(std::string&, const RemapTable&) {}
};
template <int N>
struct VecCodec {
    using V = glm::vec<N, float, glm::defaultp>;
    static void read(V& v, const json& j, LoadContext& c)
    {
        if (!j.is_array() || j.size() != std::size_t(N))
            c.fail("expected an array of " + std::to_string(N) + " numbers");
        for (int i = 0; i < N; ++i) {
            if (!j[std::size_t(i)].is_number())
                c.fail("expected an array of " + std::to_string(N) + " numbers");
            v[i] = readFloat(j[std::size_t(i)], c);
        }
    }
    static std::string print(const V& v, const PrintContext&)
    {
        std::string s = "(";
        for (int i = 0; i < N; ++i)
            s += (i ? ", " : "") + formatFloat(v[i]);
        return s + ")";
    }
    static void remap(V&, const RemapTable&) {}
};
template <>
struct Codec<glm::vec2> : VecCodec<2> {};
template <>
struct Codec<glm::vec3> : VecCodec<3> {};
template <>
struct Codec<glm::vec4> {
    // Colours: [r, g, b], [r, g, b, a] or "#rrggbb" / "#rrggbbaa".
    static void read(glm::vec4& v, const json& j, LoadContext& c);
    static std::string print(const glm::vec4& v, const PrintContext& p) { return VecCodec<4>::print(v, p); }
    static void remap(glm::vec4&, const RemapTable&) {}
};
template <>
struct Codec<Gradient> {
    static void read(Gradient& v, const json& j, LoadContext& c);
    static std::string print(const Gradient& v, const PrintContext&);
    static void remap(Gradient&, const RemapTable&) {}
};
template <>
struct Codec<SpriteRef> {
    static void read(SpriteRef& v, const json& j, LoadContext& c);
    static std::string print(const SpriteRef& v, const PrintContext&) { return v.path.empty() ? "none" : v.path; }
    static void remap(SpriteRef&, const RemapTable&) {}
};
template <>
struct Codec<ClipRef> {
    static void read(ClipRef& v, const json& j, LoadContext& c);
    static std::string print(const ClipRef& v, const PrintContext&) { return v.path.empty() ? "none" : v.path; }
    static void remap(ClipRef&, const RemapTable&) {}
};
template <>
struct Codec<TemplateRef> {
    static void read(TemplateRef& v, const json& j, LoadContext& c);
    static std::string print(const TemplateRef& v, const PrintContext&) { return v.path.empty() ? "none" : v.path; }
    static void remap(TemplateRef&, const RemapTable&) {}
};
// Reads an object path (null or "" for none) and resolves it once every object of the file
// exists, handing the object to `use`.
void deferObjectPath(const json& j, LoadContext& c,
                     std::function<void(GameObject&, const std::string& where, const std::string& path)> use);

template <>
struct Codec<Handle<GameObject>> {
    static void read(Handle<GameObject>& v, const json& j, LoadContext& c);
    static std::string print(const Handle<GameObject>& v, const PrintContext& p);
    static void remap(Handle<GameObject>& v, const RemapTable& t)
    {
        if (auto* e = t.find(v.get()))
            v = Handle<GameObject>(static_cast<GameObject*>(e));
    }
};
template <class C>
struct Codec<Handle<C>, std::enable_if_t<std::is_base_of_v<Component, C>>> {
    static void read(Handle<C>& v, const json& j, LoadContext& c)
    {
        v.reset();
        auto* target = &v;
        deferObjectPath(j, c, [target](GameObject& o, const std::string& where, const std::string& path) {
            Handle<C> h = o.get<C>();
            if (!h.get())
                LoadContext::failAt(where, "object \"" + path + "\" has no such component");
            *target = h;
        });
    }
    static std::string print(const Handle<C>& v, const PrintContext& p)
    {
        C* c = v.get();
        return c && !c->removalPending() && p.pathOf ? p.pathOf(&c->gameObject()) : "none";
    }
    static void remap(Handle<C>& v, const RemapTable& t)
    {
        if (auto* e = t.find(v.get()))
            v = Handle<C>(static_cast<C*>(e));
    }
};
template <class T>
struct Codec<List<T>> {
    static void read(List<T>& v, const json& j, LoadContext& c)
    {
        if (!j.is_array())
            c.fail("expected a list");
        v.clear();
        v.resize(j.size()); // sized first: deferred references keep stable element addresses
        for (std::size_t i = 0; i < j.size(); ++i) {
            LoadContext::Scope s(c, std::to_string(i));
            Codec<T>::read(v[static_cast<long long>(i)], j[i], c);
        }
    }
    static std::string print(const List<T>& v, const PrintContext& p)
    {
        std::string s = "[";
        for (std::size_t i = 0; i < v.size(); ++i)
            s += (i ? ", " : "") + Codec<T>::print(v[static_cast<long long>(i)], p);
        return s + "]";
    }
    static void remap(List<T>& v, const RemapTable& t)
    {
        for (auto& e : static_cast<std::vector<T>&>(v))
            Codec<T>::remap(e, t);
    }
};

// A field of an owner type (a component or a plain record).
template <class Owner>
struct FieldDesc {
    std::string name;
    std::function<void(Owner&, const json&, LoadContext&)> read;
    std::function<std::string(const Owner&, const PrintContext&)> print;
    std::function<void(Owner&, const RemapTable&)> remap;
};

template <class Owner, class M, class Base>
FieldDesc<Owner> makeField(const char* name, M Base::*member)
{
    return FieldDesc<Owner>{
        name,
        [member](Owner& o, const json& j, LoadContext& c) { Codec<M>::read(o.*member, j, c); },
        [member](const Owner& o, const PrintContext& p) { return Codec<M>::print(o.*member, p); },
        [member](Owner& o, const RemapTable& t) { Codec<M>::remap(o.*member, t); }};
}

// Plain records inside lists (an effect chain's entries): describe them with a free function
// `void describe(hr::RecordBuilder<T>&)` declared next to the record, found by argument lookup.
template <class T>
struct RecordBuilder {
    using Type = T;
    std::vector<FieldDesc<T>> fields;
    template <class M>
    RecordBuilder& field(const char* name, M T::*member)
    {
        fields.push_back(makeField<T>(name, member));
        return *this;
    }
    static const RecordBuilder& get()
    {
        static const RecordBuilder b = [] {
            RecordBuilder r;
            describe(r);
            return r;
        }();
        return b;
    }
};

template <class T>
concept Described = requires(RecordBuilder<T>& r) { describe(r); };

template <class T>
struct Codec<T, std::enable_if_t<Described<T>>> {
    static void read(T& v, const json& j, LoadContext& c)
    {
        if (!j.is_object())
            c.fail("expected an object");
        const auto& b = RecordBuilder<T>::get();
        for (auto it = j.begin(); it != j.end(); ++it) {
            LoadContext::Scope s(c, it.key());
            const FieldDesc<T>* f = nullptr;
            for (const auto& d : b.fields)
                if (d.name == it.key())
                    f = &d;
            if (!f)
                c.fail("unknown field \"" + it.key() + "\"");
            f->read(v, it.value(), c);
        }
    }
    static std::string print(const T& v, const PrintContext& p)
    {
        std::string s = "{";
        bool first = true;
        for (const auto& d : RecordBuilder<T>::get().fields) {
            s += (first ? "" : ", ") + d.name + ": " + d.print(v, p);
            first = false;
        }
        return s + "}";
    }
    static void remap(T& v, const RemapTable& t)
    {
        for (const auto& d : RecordBuilder<T>::get().fields)
            d.remap(v, t);
    }
};

// ---- describing a type -------------------------------------------------------------------
template <class T>
class TypeBuilder {
public:
    using Type = T;
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <class M, class Base>
    TypeBuilder& field(const char* name, M Base::*member) requires std::is_base_of_v<Base, T>
    {
        FieldDesc<T> d = makeField<T>(name, member);
        info_.fields.push_back(FieldInfo{
            d.name,
            [r = d.read](Component& c, const ContentValue& v, LoadContext& ctx) { r(static_cast<T&>(c), v.value, ctx); },
            [p = d.print](const Component& c, const PrintContext& ctx) { return p(static_cast<const T&>(c), ctx); },
            [m = d.remap](Component& c, const RemapTable& t) { m(static_cast<T&>(c), t); }});
        return *this;
    }
    template <class M>
    TypeBuilder& staticField(const char* name, M* variable)
    {
        info_.staticFields.push_back({name, [variable](const PrintContext& p) { return Codec<M>::print(*variable, p); }});
        return *this;
    }
    template <class Base>
    TypeBuilder& op(const char* name, void (Base::*fn)()) requires std::is_base_of_v<Base, T>
    {
        info_.operations.push_back({name, ParamType::none, [fn](Component& c, const Arg&) { (static_cast<T&>(c).*fn)(); }});
        return *this;
    }
    template <class A, class Base>
    TypeBuilder& op(const char* name, void (Base::*fn)(A)) requires std::is_base_of_v<Base, T>
    {
        using P = std::remove_cvref_t<A>;
        info_.operations.push_back({name, ArgTraits<P>::param,
                                    [fn](Component& c, const Arg& a) { (static_cast<T&>(c).*fn)(ArgTraits<P>::from(a)); }});
        return *this;
    }

private:
    TypeInfo& info_;
};

// Registers T under its content name; `describe` lists its fields and operations through the
// builder it is handed: addType<gun>(r, "gun", [](auto& t) { HR_FIELD(t, atkCD); HR_OP(t, mouseUp); });
template <class T, class Describe>
void addType(TypeRegistry& registry, const char* name, Describe&& describe)
{
    static_assert(std::is_copy_constructible_v<T>, "components are copied with their templates");
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    info->isBehaviour = std::is_base_of_v<Behaviour, T>;
    info->type = typeid(T);
    info->create = [] { return std::unique_ptr<Component>(new T()); };
    info->clone = [](const Component& c) { return std::unique_ptr<Component>(new T(static_cast<const T&>(c))); };
    TypeBuilder<T> b(*info);
    describe(b);
    registry.add(std::move(info));
}
template <class T>
void addType(TypeRegistry& registry, const char* name)
{
    addType<T>(registry, name, [](TypeBuilder<T>&) {});
}

} // namespace hr

// A field or an operation under its member's own name, so each is named once:
// HR_FIELD(t, coinCount) is t.field("coinCount", &T::coinCount).
#define HR_FIELD(t, member) (t).field(#member, &std::remove_cvref_t<decltype(t)>::Type::member)
#define HR_OP(t, member) (t).op(#member, &std::remove_cvref_t<decltype(t)>::Type::member)
#define HR_STATIC_FIELD(t, member) (t).staticField(#member, &std::remove_cvref_t<decltype(t)>::Type::member)

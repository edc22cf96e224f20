// The type registry: each component and behaviour type with its fields (set from content files,
// printed by the runner) and its public operations (bound to interface events, called by name).
//
// This is the public side that behaviours, the runner and the interface include. How fields are
// read from content files (the JSON codecs) and how types are described lives in
// platform/core/json_codecs.h, which only content loading and the type registration files include.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/component.h"
#include "platform/core/errors.h"
#include "platform/core/game_object.h"
#include "platform/core/numbers.h"
#include "platform/core/types.h"

namespace hr {

class LoadContext;
// One value of a content file; defined with the codecs, so this header stays free of the parser.
struct ContentValue;

// Plain records inside lists (an effect chain's entries) are described by a free function
// `void describe(hr::RecordBuilder<T>&)` declared next to the record and defined with the
// type registrations; see json_codecs.h.
template <class T>
struct RecordBuilder;

// How the runner names objects when printing references.
struct PrintContext {
    std::function<std::string(const GameObject*)> pathOf;
};

// Maps entities of a copied template to their copies, so references inside a copy point inside it.
struct RemapTable {
    std::unordered_map<const Entity*, Entity*> map;
    Entity* find(const Entity* e) const
    {
        auto it = map.find(e);
        return it == map.end() ? nullptr : it->second;
    }
};

std::string formatFloat(double v);
std::string quoteString(const std::string& s);

// ---- argument of an operation -------------------------------------------------------------
enum class ParamType { none, integer, number, boolean, string, object, component };

struct Arg {
    ParamType kind = ParamType::none;
    long long i = 0;
    double f = 0;
    bool b = false;
    std::string s;
    Handle<GameObject> object;
    Handle<Component> component;
    static Arg ofInt(long long v) { Arg a; a.kind = ParamType::integer; a.i = v; a.f = double(v); return a; }
    static Arg ofFloat(double v) { Arg a; a.kind = ParamType::number; a.f = v; a.i = clampToInt<long long>(v); return a; }
    static Arg ofString(std::string v) { Arg a; a.kind = ParamType::string; a.s = std::move(v); return a; }
    static Arg ofObject(GameObject* o) { Arg a; a.kind = ParamType::object; a.object = o; return a; }
};

template <class A, class = void>
struct ArgTraits;
template <>
struct ArgTraits<int> {
    static constexpr ParamType param = ParamType::integer;
    static int from(const Arg& a) { return a.kind == ParamType::number ? clampToInt<int>(a.f) : clampToInt<int>(double(a.i)); }
};
template <>
struct ArgTraits<float> {
    static constexpr ParamType param = ParamType::number;
    static float from(const Arg& a) { return a.kind == ParamType::integer ? float(a.i) : clampToFloat(a.f); }
};
template <>
struct ArgTraits<bool> {
    static constexpr ParamType param = ParamType::boolean;
    static bool from(const Arg& a) { return a.kind == ParamType::boolean ? a.b : a.i != 0; }
};
template <>
struct ArgTraits<std::string> {
    static constexpr ParamType param = ParamType::string;
    static std::string from(const Arg& a) { return a.s; }
};
template <>
struct ArgTraits<GameObject*> {
    static constexpr ParamType param = ParamType::object;
    static GameObject* from(const Arg& a) { return a.object.get(); }
};
template <>
struct ArgTraits<Handle<GameObject>> {
    static constexpr ParamType param = ParamType::object;
    static Handle<GameObject> from(const Arg& a) { return a.object; }
};
template <class C>
struct ArgTraits<Handle<C>, std::enable_if_t<std::is_base_of_v<Component, C>>> {
    static constexpr ParamType param = ParamType::component;
    static Handle<C> from(const Arg& a)
    {
        if (auto* c = dynamic_cast<C*>(a.component.get()))
            return Handle<C>(c);
        if (auto* o = a.object.get())
            return o->get<C>();
        return {};
    }
};

// ---- the registry -------------------------------------------------------------------------
// A field of a registered type: read from content, printed by the runner, and pointed into a
// copy when its template is copied.
struct FieldInfo {
    std::string name;
    std::function<void(Component&, const ContentValue&, LoadContext&)> read;
    std::function<std::string(const Component&, const PrintContext&)> print;
    std::function<void(Component&, const RemapTable&)> remap;
};

struct StaticFieldInfo {
    std::string name;
    std::function<std::string(const PrintContext&)> print;
};

struct OperationInfo {
    std::string name;
    ParamType param = ParamType::none;
    std::function<void(Component&, const Arg&)> call;
};

struct TypeInfo {
    std::string name;
    bool isBehaviour = false;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> create;
    std::function<std::unique_ptr<Component>(const Component&)> clone;
    std::vector<FieldInfo> fields;
    std::vector<StaticFieldInfo> staticFields;
    std::vector<OperationInfo> operations;
    const FieldInfo* field(std::string_view n) const;
    const StaticFieldInfo* staticField(std::string_view n) const;
    const OperationInfo* operation(std::string_view n) const;
};

class TypeRegistry;
// Fills a registry with a program's content types (the engine's and the game's).
using TypeRegistration = void (*)(TypeRegistry&);

class TypeRegistry {
public:
    // The program's registry, filled on first use by the registration the program set at start.
    static TypeRegistry& instance();
    // Set once at program start, before any content is read (see platform/app/engine_types.h).
    static void setRegistration(TypeRegistration fill);

    void add(std::unique_ptr<TypeInfo> info);
    // Content naming `oldName` gets the type registered as `name` (kept when a type is renamed,
    // so files written before still load). The type keeps its own name when printed.
    void alias(std::string oldName, std::string_view name);
    const TypeInfo* find(std::string_view name) const;
    const TypeInfo* find(std::type_index t) const;

private:
    std::unordered_map<std::string, std::unique_ptr<TypeInfo>> byName_;
    std::unordered_map<std::string, const TypeInfo*> aliases_;
    std::unordered_map<std::type_index, const TypeInfo*> byType_;
};

} // namespace hr

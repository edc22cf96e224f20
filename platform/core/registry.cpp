#include "platform/core/registry.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "platform/core/context.h"
#include "platform/core/world.h"

namespace hr {

const TypeInfo* Component::type() const { return TypeRegistry::instance().find(std::type_index(typeid(*this))); }

std::string Component::typeName() const
{
    const TypeInfo* t = type();
    return t ? t->name : "Component";
}

std::string formatFloat(double v)
{
    if (v == 0)
        return "0";
    char buf[64];
    // Floats print in their shortest round-trip form as floats.
    const float f = static_cast<float>(v);
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, f);
    if (ec != std::errc())
        return std::to_string(v);
    return std::string(buf, p);
}

std::string quoteString(const std::string& s)
{
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

const FieldInfo* TypeInfo::field(std::string_view n) const
{
    for (const auto& f : fields)
        if (f.name == n)
            return &f;
    return nullptr;
}

const StaticFieldInfo* TypeInfo::staticField(std::string_view n) const
{
    for (const auto& f : staticFields)
        if (f.name == n)
            return &f;
    return nullptr;
}

const OperationInfo* TypeInfo::operation(std::string_view n) const
{
    for (const auto& o : operations)
        if (o.name == n)
            return &o;
    return nullptr;
}

namespace {
// What fills the registry; set by the program's start, before the registry is first used.
constinit TypeRegistration registration = nullptr;
} // namespace

void TypeRegistry::setRegistration(TypeRegistration fill) { registration = fill; }

namespace {
// The registry of the host context: every engine of one host reads the same content types.
struct ContentTypes {
    TypeRegistry registry;
    ContentTypes()
    {
        if (!registration) {
            // A program that reads content without naming its types would fail on every file.
            std::fputs("no content types: the program must call TypeRegistry::setRegistration at start\n", stderr);
            std::abort();
        }
        registration(registry);
    }
};
} // namespace

TypeRegistry& TypeRegistry::instance() { return EngineContext::current().host().get<ContentTypes>().registry; }

void TypeRegistry::add(std::unique_ptr<TypeInfo> info)
{
    // Registered again under the same name: aliases follow the new entry.
    if (auto old = byName_.find(info->name); old != byName_.end())
        for (auto& [oldName, t] : aliases_)
            if (t == old->second.get())
                t = info.get();
    byType_[info->type] = info.get();
    byName_[info->name] = std::move(info);
}

void TypeRegistry::alias(std::string oldName, std::string_view name)
{
    const TypeInfo* t = find(name);
    if (!t)
        throw std::logic_error("alias \"" + oldName + "\" of an unregistered type \"" + std::string(name) + "\"");
    aliases_[std::move(oldName)] = t;
}

const TypeInfo* TypeRegistry::find(std::string_view name) const
{
    const std::string key(name);
    if (auto it = byName_.find(key); it != byName_.end())
        return it->second.get();
    auto a = aliases_.find(key);
    return a == aliases_.end() ? nullptr : a->second;
}

const TypeInfo* TypeRegistry::find(std::type_index t) const
{
    auto it = byType_.find(t);
    return it == byType_.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::all() const
{
    std::vector<const TypeInfo*> out;
    for (const auto& [n, t] : byName_)
        out.push_back(t.get());
    return out;
}

} // namespace hr

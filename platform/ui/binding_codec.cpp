/*
 * Reads a binding from JSON, prints it and remaps its object handles. Reading checks the type and
 * operation names against TypeRegistry, so a wrong name fails at load, inside the scope of its
 * field.
 */
#include "platform/ui/binding_codec.h"

namespace hr {

void Codec<Binding>::read(Binding& b, const json& j, LoadContext& c)
{
    if (!j.is_object() || !j.contains("target") || !j.contains("type") || !j.contains("op"))
        c.fail("a binding needs \"target\", \"type\" and \"op\"");
    {
        LoadContext::Scope s(c, "target");
        Codec<Handle<GameObject>>::read(b.target, j["target"], c);
    }
    {
        LoadContext::Scope s(c, "type");
        Codec<std::string>::read(b.type, j["type"], c);
        if (!TypeRegistry::instance().find(b.type))
            c.fail("unknown type \"" + b.type + "\"");
    }
    {
        LoadContext::Scope s(c, "op");
        Codec<std::string>::read(b.operation, j["op"], c);
        // Has to come after the type check, since the operation is looked up in the type found by
        // that name.
        if (!TypeRegistry::instance().find(b.type)->operation(b.operation))
            c.fail(b.type + " has no operation \"" + b.operation + "\"");
    }
    // Clears what an earlier read left in b, as "arg" may be absent.
    b.arg = Arg{};
    if (j.contains("arg")) {
        LoadContext::Scope s(c, "arg");
        const json& a = j["arg"];
        // Tested before is_number, which is true for integers too: 3 becomes an int argument, 3.0
        // a float.
        if (a.is_number_integer()) {
            // Operations take 32-bit integers: a larger one would arrive wrapped round.
            int v = 0;
            Codec<int>::read(v, a, c);
            b.arg = Arg::ofInt(v);
        } else if (a.is_number())
            b.arg = Arg::ofFloat(readFloat(a, c));
        else if (a.is_boolean()) {
            b.arg.kind = ParamType::boolean;
            b.arg.b = a.get<bool>();
        } else if (a.is_string())
            b.arg = Arg::ofString(a.get<std::string>());
        else if (a.is_object() && a.contains("object")) {
            b.arg.kind = ParamType::object;
            LoadContext::Scope so(c, "object");
            Codec<Handle<GameObject>>::read(b.arg.object, a["object"], c);
        } else
            c.fail("expected a number, string, true/false or {\"object\": path}");
    }
    // A misspelt "arg" would otherwise be ignored and the binding would load without its argument.
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "target" && it.key() != "type" && it.key() != "op" && it.key() != "arg") {
            LoadContext::Scope s(c, it.key());
            c.fail("unknown binding field \"" + it.key() + "\"");
        }
}
std::string Codec<Binding>::print(const Binding& b, const PrintContext& p)
{
    // The argument is left out of the printed form.
    return Codec<Handle<GameObject>>::print(b.target, p) + ":" + b.type + "." + b.operation;
}
void Codec<Binding>::remap(Binding& b, const RemapTable& t)
{
    Codec<Handle<GameObject>>::remap(b.target, t);
    // Runs whatever the argument's kind; without it an object argument would keep its old handle
    // while the target got a new one.
    Codec<Handle<GameObject>>::remap(b.arg.object, t);
}

} // namespace hr

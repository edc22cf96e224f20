// How interface bindings are read from content files.
#pragma once
#include "platform/core/json_codecs.h"
#include "platform/ui/ui.h"

namespace hr {

// Bindings in content files: {"target": "path", "type": "T", "op": "name", "arg": ...}.
template <>
struct Codec<Binding> {
    static void read(Binding& b, const json& j, LoadContext& c);
    static std::string print(const Binding& b, const PrintContext& p);
    static void remap(Binding& b, const RemapTable& t);
};

} // namespace hr

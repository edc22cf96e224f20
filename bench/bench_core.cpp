// Engine core costs: a per-frame hook over many behaviours, copying and removing a template.
#include <benchmark/benchmark.h>

#include "platform/app/engine.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/core/json_codecs.h"
#include "game/game_types.h"
#include "platform/app/engine_types.h"

void registerBenchCoreTypes(hr::TypeRegistry& r);

namespace {

struct Ticker : hr::Behaviour {
    int ticks = 0;
    void onFrame() override { ++ticks; }
};

struct Spinner : hr::Behaviour {
    float speed = 1;
    void onFixedStep() override {}
};

} // namespace

// One frame with 10,000 enabled behaviours on 10,000 objects; reported per hook call.
static void BM_FrameHookCall(benchmark::State& state)
{
    hr::EngineOptions o;
    o.physics = false;
    hr::Engine engine(o);
    hr::World& w = engine.world();
    const int n = 10000;
    for (int i = 0; i < n; ++i)
        w.createObject("o")->add<Ticker>();
    w.frame(0.001); // starts them
    for (auto _ : state) {
        w.forEachActiveBehaviour([&](hr::Behaviour& b) { w.guarded(b, "onFrame", [&] { b.onFrame(); }); });
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["ns_per_call"] = benchmark::Counter(double(state.iterations()) * n,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameHookCall)->Unit(benchmark::kMicrosecond);

// Copy of a 10-object template (with a behaviour on each) and its removal at frame end.
static void BM_TemplateCopyAndRemove(benchmark::State& state)
{
    hr::EngineOptions o;
    o.physics = false;
    hr::Engine engine(o);
    hr::World& w = engine.world();
    auto proto = std::make_unique<hr::GameObject>("proto");
    hr::GameObject* parent = proto.get();
    for (int i = 0; i < 9; ++i) {
        auto* c = new hr::GameObject("child");
        c->add<Spinner>();
        c->setParent(i % 3 == 0 ? proto.get() : parent, false);
        parent = c;
    }
    proto->add<Spinner>();
    for (auto _ : state) {
        hr::GameObject* copy = w.instantiate(*proto, glm::vec3(1, 0, 0), glm::quat(1, 0, 0, 0));
        w.destroy(copy);
        w.frame(0); // the removal completes at the end of a frame
    }
}
BENCHMARK(BM_TemplateCopyAndRemove)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    hr::useContentTypes([](hr::TypeRegistry& r) {
        registerGameTypes(r);
        registerBenchCoreTypes(r);
    });
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

void registerBenchCoreTypes(hr::TypeRegistry& r)
{
    hr::addType<Ticker>(r, "Ticker");
    hr::addType<Spinner>(r, "Spinner", [](auto& t) {
        HR_FIELD(t, speed);
    });
}
